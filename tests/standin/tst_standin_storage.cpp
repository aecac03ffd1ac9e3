#include "support/StandinFixture.h"

#include "demo/DemoData.h"
#include "demo/DemoProducts.h"
#include "demo/Ean13.h"
#include "demo/PictureDrawer.h"
#include "platform/table/SearchFold.h"
#include "storage/CatalogueStore.h"
#include "storage/DatabaseUrl.h"
#include "storage/Pricing.h"
#include "storage/Schema.h"
#include "storage/SearchText.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"
#include "util/ParaBicimi.h"

#include <QHash>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Storage pieces that do not need the method layer: addresses, folding, prices, schema versions,
// demo data.
class TestStandinStorage : public QObject
{
    Q_OBJECT

private slots:
    void databaseUrl_data();
    void databaseUrl();
    void fold_data();
    void fold();
    void discountChain_data();
    void discountChain();
    void lineAmounts_data();
    void lineAmounts();
    void rounding_data();
    void rounding();
    void roundingAgreesWithTheClient();
    void newerSchemaIsRefused();
    void migrationIsIdempotent();
    void wordBitsAgreeBetweenProgramAndDatabase();
    void numberPartsReachOlderIndexRows();
    void demoProductsAreDeterministicAndValid();
    void demoCodesAreUnique();
    void demoDistrictsBelongToTheirCities();
    void demoPicturesAreJpeg();
    void demoOrdersAddUp();
};

void TestStandinStorage::databaseUrl_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    QTest::addColumn<bool>("postgres");
    QTest::addColumn<QString>("host");
    QTest::addColumn<int>("port");
    QTest::addColumn<QString>("database");

    QTest::newRow("sqlite file") << u"/tmp/x.sqlite"_s << true << false << QString() << -1 << QString();
    QTest::newRow("socket folder") << u"postgresql://postgres@/orvane?host=/tmp/pg&port=5999"_s << true << true
                                   << u"/tmp/pg"_s << 5999 << u"orvane"_s;
    QTest::newRow("host and port") << u"postgresql://app:secret@db.local:6543/orvane"_s << true << true << u"db.local"_s
                                   << 6543 << u"orvane"_s;
    QTest::newRow("no database name") << u"postgresql://app@db.local/"_s << false << true << QString() << -1
                                      << QString();
    QTest::newRow("bad port") << u"postgresql://app@/orvane?port=abc"_s << false << true << QString() << -1
                              << QString();
    QTest::newRow("empty") << u"  "_s << false << false << QString() << -1 << QString();
}

void TestStandinStorage::databaseUrl()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(bool, postgres);
    QFETCH(QString, host);
    QFETCH(int, port);
    QFETCH(QString, database);
    QString error;
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(text, &error);
    QCOMPARE(url.has_value(), valid);
    if (!valid) {
        QVERIFY(!error.isEmpty());
        return;
    }
    QCOMPARE(url->kind == DatabaseUrl::Kind::Postgres, postgres);
    if (postgres) {
        QCOMPARE(url->host, host);
        QCOMPARE(url->port, port);
        QCOMPARE(url->database, database);
        QVERIFY(!url->describe().contains(u"secret"_s));
    }
}

void TestStandinStorage::fold_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("folded");
    QTest::newRow("dotted and dotless i") << u"İıiI"_s << u"IIII"_s;
    QTest::newRow("turkish letters") << u"şŞğĞüÜöÖçÇ"_s << u"SSGGUUOOCC"_s;
    QTest::newRow("words and separators") << u"  yağ-filtresi / 1.3 "_s << u"YAG FILTRESI 1 3"_s;
    QTest::newRow("other accents") << u"Citroën Škoda"_s << u"CITROEN SKODA"_s;
    QTest::newRow("sql text") << u"'; DROP TABLE x; --"_s << u"DROP TABLE X"_s;
}

void TestStandinStorage::fold()
{
    QFETCH(QString, text);
    QFETCH(QString, folded);
    QCOMPARE(searchFold(text), folded);
    QCOMPARE(SearchText::compact(text), QString(folded).remove(u' '));
}

void TestStandinStorage::discountChain_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("d1");
    QTest::addColumn<double>("d2");
    QTest::addColumn<double>("net");
    QTest::addColumn<QString>("text");
    QTest::newRow("10 then 5") << 300.0 << 10.0 << 5.0 << 256.5 << u"10+5"_s;
    QTest::newRow("first zero") << 100.0 << 0.0 << 10.0 << 90.0 << u"10"_s;
    QTest::newRow("negative skipped") << 100.0 << -5.0 << 0.0 << 100.0 << u"0"_s;
    QTest::newRow("fraction") << 80.0 << 12.5 << 0.0 << 70.0 << u"12,5"_s;
}

void TestStandinStorage::discountChain()
{
    QFETCH(double, price);
    QFETCH(double, d1);
    QFETCH(double, d2);
    QFETCH(double, net);
    QFETCH(QString, text);
    const Pricing::Rates rates{d1, d2, 0, 0};
    QCOMPARE(Pricing::netPrice(price, rates), net);
    QCOMPARE(Pricing::discountText(rates), text);
}

void TestStandinStorage::lineAmounts_data()
{
    QTest::addColumn<double>("price");
    QTest::addColumn<double>("quantity");
    QTest::addColumn<int>("vat");
    QTest::addColumn<double>("d1");
    QTest::addColumn<double>("d2");
    // gross, discount, net, net unit, VAT-inclusive unit, total, VAT
    QTest::addColumn<QList<double>>("expected");
    // The stock detail preview's own example: 10 % then 5 % off 3 × 100, 18 % VAT.
    QTest::newRow("preview example") << 100.0 << 3.0 << 18 << 10.0 << 5.0
                                     << QList<double>{300, 43.5, 256.5, 85.5, 100.89, 302.67, 46.17};
    // 89.99 / 3 rounds up to 30.00 a unit: the line is 90.00 net, as three units at the shown price.
    QTest::newRow("net unit rounds up") << 33.33 << 3.0 << 20 << 10.0 << 0.0
                                        << QList<double>{99.99, 9.99, 90, 30, 36, 108, 18};
    // 26.66 / 3 rounds to 8.89; without VAT the VAT amount stays 0, never negative.
    QTest::newRow("no VAT") << 11.11 << 3.0 << 0 << 20.0 << 0.0
                            << QList<double>{33.33, 6.66, 26.67, 8.89, 8.89, 26.67, 0};
    QTest::newRow("no discount") << 99.99 << 1.0 << 10 << 0.0 << 0.0
                                 << QList<double>{99.99, 0, 99.99, 99.99, 109.99, 109.99, 10};
    QTest::newRow("quantity 0") << 100.0 << 0.0 << 20 << 10.0 << 0.0 << QList<double>{0, 0, 0, 0, 0, 0, 0};
    // The VAT is the line's, on its net, as an invoice line's: 20 % of 70.21, not 7 × 12.04 − 70.21.
    QTest::newRow("VAT on the line's net")
        << 10.03 << 7.0 << 20 << 0.0 << 0.0 << QList<double>{70.21, 0, 70.21, 10.03, 12.04, 84.25, 14.04};
}

void TestStandinStorage::lineAmounts()
{
    QFETCH(double, price);
    QFETCH(double, quantity);
    QFETCH(int, vat);
    QFETCH(double, d1);
    QFETCH(double, d2);
    QFETCH(QList<double>, expected);
    const Pricing::LineAmounts a = Pricing::line(price, quantity, vat, {d1, d2, 0, 0});
    const QList<double> got{a.gross, a.discount, a.net, a.netUnit, a.vatUnit, a.total, a.vat};
    QCOMPARE(got, expected);
    QCOMPARE(Pricing::round2(a.net + a.vat), a.total);
    QCOMPARE(Pricing::round2(a.gross - a.discount), a.net);
}

void TestStandinStorage::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<double>("rounded");
    QTest::newRow("half up") << 2.125 << 2.13;
    QTest::newRow("negative half") << -2.125 << -2.13;
    QTest::newRow("below one") << 0.5 << 0.5;
    QTest::newRow("grouped") << 1234567.891 << 1234567.89;
    // 1.005 is stored as 1.00499…, so value × 100 would round it down; by its decimal text, as the
    // client rounds, it goes up.
    QTest::newRow("decimal half") << 1.005 << 1.01;
    QTest::newRow("decimal half 2") << 2.675 << 2.68;
    QTest::newRow("negative decimal half") << -1234.565 << -1234.57;
    QTest::newRow("large half") << 10000000.005 << 10000000.01;
    QTest::newRow("tiny negative") << -0.004 << 0.0;
    QTest::newRow("three decimals") << 85.4949 << 85.49;
    QTest::newRow("huge") << 123456789012345.67 << 123456789012345.67;
}

void TestStandinStorage::rounding()
{
    QFETCH(double, value);
    QFETCH(double, rounded);
    QCOMPARE(Pricing::round2(value), rounded);
    // Bit for bit what the client's rounding gives.
    QCOMPARE(Pricing::round2(value), Yuvarla2(value, QLocale::c()));
}

void TestStandinStorage::roundingAgreesWithTheClient()
{
    // Prices and amounts as the server computes them: cents, thirds, VAT and discount factors.
    for (int cents = -200000; cents <= 200000; cents += 13) {
        for (const double factor : {1.0, 1.0 / 3.0, 1.18, 1.2, 0.855, 0.875, 7.0}) {
            const double value = cents / 100.0 * factor;
            if (Pricing::round2(value) != Yuvarla2(value, QLocale::c()))
                QFAIL(qPrintable(QString::number(value, 'g', 17)));
        }
    }
}

void TestStandinStorage::newerSchemaIsRefused()
{
    QTemporaryDir dir;
    DatabaseUrl url;
    url.path = dir.filePath(u"newer.sqlite"_s);
    {
        std::unique_ptr<Storage> storage = Storage::open(url);
        Sql::run(storage->database().connection(),
                 u"INSERT INTO schema_version (version) VALUES (%1)"_s.arg(Schema::knownVersion() + 1));
    }
    QVERIFY_THROWS_EXCEPTION(StorageError, Storage::open(url));
}

void TestStandinStorage::migrationIsIdempotent()
{
    for (const QString &backend : StandinFixture::backends()) {
        StandinFixture fixture(backend);
        QCOMPARE(Schema::migrate(fixture.storage().database()), Schema::knownVersion());
        QVERIFY(fixture.storage().users().counts().products > 300);
    }
}

// The bits are written by the program and, for rows older than them, computed by the database in
// the migration; a product whose two sides disagree would vanish from searches.
void TestStandinStorage::wordBitsAgreeBetweenProgramAndDatabase()
{
    for (const QString &backend : StandinFixture::backends()) {
        StandinFixture fixture(backend);
        const QSqlDatabase db = fixture.storage().database().connection();
        const Database::Dialect dialect = fixture.storage().database().dialect();

        Sql tokens(db, Schema::forDialect(u"SELECT DISTINCT token, "_s + Schema::wordBitSql(u"token"_s) +
                                              u" FROM search_words"_s,
                                          dialect));
        tokens.exec();
        int checked = 0, shortWords = 0;
        while (tokens.next()) {
            const QString token = tokens.value(0).toString();
            QCOMPARE(tokens.value(1).toLongLong(), SearchText::wordBits({token}));
            shortWords += SearchText::prefixBit(token) < 0 ? 1 : 0;
            ++checked;
        }
        QVERIFY(checked > 100);
        QVERIFY(shortWords > 0); // words of two letters, which have no bit, are among them

        // The migration's sum of distinct bits per product is the program's bits of its words (read
        // as a whole number: PostgreSQL's sum is a numeric, which the driver would hand over as a
        // double).
        Sql products(db, Schema::forDialect(u"SELECT w.product_id, w.word_bits, b.bits FROM search_words w JOIN "
                                            "(SELECT product_id, CAST(SUM(DISTINCT "_s +
                                                Schema::wordBitSql(u"token"_s) +
                                                u") AS {INT64}) AS bits FROM search_words GROUP BY product_id) b "
                                                "ON b.product_id = w.product_id"_s,
                                            dialect));
        products.exec();
        checked = 0;
        while (products.next()) {
            QCOMPARE(products.value(1).toLongLong(), products.value(2).toLongLong());
            ++checked;
        }
        QVERIFY(checked > 1000);
    }
}

// Codes indexed before their numbers were get them from the migration, which the database computes
// as the program does: code by code, and in all (it finds nothing the program left out).
void TestStandinStorage::numberPartsReachOlderIndexRows()
{
    for (const QString &backend : StandinFixture::backends()) {
        StandinFixture fixture(backend);
        Database &database = fixture.storage().database();
        const QSqlDatabase db = database.connection();
        Sql codes(db,
                  Schema::forDialect(u"SELECT code, "_s + Schema::numberPartSql(u"code"_s) + u" FROM search_codes"_s,
                                     database.dialect()));
        codes.exec();
        int checked = 0, numbers = 0;
        while (codes.next()) {
            const QString number = codes.value(1).toString();
            QCOMPARE(number, SearchText::numberPart(codes.value(0).toString()));
            numbers += number.isEmpty() ? 0 : 1;
            ++checked;
        }
        QVERIFY(checked > 1000);
        QVERIFY(numbers > 300);

        Product p;
        p.id = 960002;
        p.code = u"BSH-0 986 489 333"_s;
        p.name = u"HAVA FİLTRESİ"_s;
        p.vat = 20;
        p.listPrice = 10;
        {
            Transaction transaction(database);
            CatalogueStore::insertProducts(transaction.db(), {p});
            transaction.commit();
        }
        const auto total = [&db] {
            Sql all(db, u"SELECT COUNT(*) FROM search_codes"_s);
            return Sql::scalar(all).toLongLong();
        };
        const qint64 written = total();
        // The index as the schema before the number parts left it; the versions after it run again
        // over their own result.
        constexpr int numberPartsVersion = 14;
        Sql::run(db, u"DELETE FROM search_codes WHERE code = '0986489333'"_s);
        Sql back(db, u"DELETE FROM schema_version WHERE version >= ?"_s);
        back.bind(numberPartsVersion).exec();
        QVERIFY(fixture.storage().catalogue().search(u"0986489333"_s).isEmpty());

        QCOMPARE(Schema::migrate(database), numberPartsVersion - 1);
        QCOMPARE(total(), written);
        const QList<Product> found = fixture.storage().catalogue().search(u"0986489333"_s);
        QCOMPARE(found.value(0).id, p.id);
    }
}

void TestStandinStorage::demoProductsAreDeterministicAndValid()
{
    for (int id : {1, 2, 77, 19999}) {
        const Product a = DemoProducts::make(id, 42);
        const Product b = DemoProducts::make(id, 42);
        QCOMPARE(a.name, b.name);
        QCOMPARE(a.code, b.code);
        QCOMPARE(a.listPrice, b.listPrice);
        QVERIFY2(Ean13::isValid(a.barcode), qPrintable(a.barcode));
        QVERIFY(a.vat == 20 || a.vat == 10);
        QVERIFY(a.listPrice > 0);
        QVERIFY(!a.campaign || (a.campaignPrice > 0 && a.campaignPrice < a.listPrice));
        QVERIFY(a.state >= 0 && a.state <= 5);
    }
    QVERIFY(DemoProducts::make(5, 42).code != DemoProducts::make(5, 43).code ||
            DemoProducts::make(5, 42).name != DemoProducts::make(5, 43).name);
    QVERIFY(Ean13::isValid(u"4006381333931"_s));
    QVERIFY(!Ean13::isValid(u"4006381333932"_s));
}

// A code names one product, written in any way: the default catalogue, and past the point where a
// brand's numbers run out of digits.
void TestStandinStorage::demoCodesAreUnique()
{
    QHash<QString, int> codes, compact;
    QStringList repeated;
    const auto check = [&](int id) {
        const Product p = DemoProducts::make(id, DemoData::defaultSeed);
        for (auto [seen, key] : {std::pair{&codes, p.code}, std::pair{&compact, SearchText::compact(p.code)}}) {
            if (seen->contains(key))
                repeated.append(u"%1 of %2 and %3"_s.arg(key).arg(seen->value(key)).arg(id));
            seen->insert(key, id);
        }
    };
    for (int id = 1; id <= 20000; ++id)
        check(id);
    for (int id = 99000; id <= 101000; ++id)
        check(id);
    QVERIFY2(repeated.isEmpty(), qPrintable(repeated.mid(0, 5).join(u", "_s)));
}

void TestStandinStorage::demoDistrictsBelongToTheirCities()
{
    const QHash<QString, QString> cityOf = {
        {u"Başakşehir"_s, u"İSTANBUL"_s},  {u"Bağcılar"_s, u"İSTANBUL"_s},  {u"Ümraniye"_s, u"İSTANBUL"_s},
        {u"Kadıköy"_s, u"İSTANBUL"_s},     {u"Çankaya"_s, u"ANKARA"_s},     {u"Yenimahalle"_s, u"ANKARA"_s},
        {u"Etimesgut"_s, u"ANKARA"_s},     {u"Bornova"_s, u"İZMİR"_s},      {u"Karşıyaka"_s, u"İZMİR"_s},
        {u"Çiğli"_s, u"İZMİR"_s},          {u"Osmangazi"_s, u"BURSA"_s},    {u"Nilüfer"_s, u"BURSA"_s},
        {u"Yıldırım"_s, u"BURSA"_s},       {u"Selçuklu"_s, u"KONYA"_s},     {u"Karatay"_s, u"KONYA"_s},
        {u"Meram"_s, u"KONYA"_s},          {u"Melikgazi"_s, u"KAYSERİ"_s},  {u"Kocasinan"_s, u"KAYSERİ"_s},
        {u"Talas"_s, u"KAYSERİ"_s},        {u"Atakum"_s, u"SAMSUN"_s},      {u"İlkadım"_s, u"SAMSUN"_s},
        {u"Canik"_s, u"SAMSUN"_s},         {u"Ortahisar"_s, u"TRABZON"_s},  {u"Akçaabat"_s, u"TRABZON"_s},
        {u"Yomra"_s, u"TRABZON"_s},        {u"Bağlar"_s, u"DİYARBAKIR"_s},  {u"Kayapınar"_s, u"DİYARBAKIR"_s},
        {u"Yenişehir"_s, u"DİYARBAKIR"_s}, {u"Tepebaşı"_s, u"ESKİŞEHİR"_s}, {u"Odunpazarı"_s, u"ESKİŞEHİR"_s},
    };
    StandinFixture fixture(u"sqlite"_s);
    Sql accounts(fixture.storage().database().connection(),
                 u"SELECT code, district, city, address FROM accounts WHERE district <> '' ORDER BY id"_s);
    accounts.exec();
    QSet<QString> cities;
    while (accounts.next()) {
        const QString where =
            accounts.value(0).toString() + u": "_s + accounts.value(1).toString() + u'/' + accounts.value(2).toString();
        QVERIFY2(cityOf.value(accounts.value(1).toString()) == accounts.value(2).toString(), qPrintable(where));
        QVERIFY2(accounts.value(3).toString().endsWith(accounts.value(2).toString()) ||
                     accounts.value(0).toString() == u"120.00.001"_s,
                 qPrintable(where));
        cities.insert(accounts.value(2).toString());
    }
    QVERIFY(cities.size() > 3);
}

void TestStandinStorage::demoPicturesAreJpeg()
{
    for (auto shape : {PictureDrawer::Shape::Disc, PictureDrawer::Shape::Pad, PictureDrawer::Shape::Cylinder,
                       PictureDrawer::Shape::Ring, PictureDrawer::Shape::Box}) {
        const QByteArray jpeg = PictureDrawer::productPicture(shape, 7, 240, 180);
        QVERIFY(jpeg.size() >= 1200);
        QVERIFY(jpeg.startsWith("\xFF\xD8"));
        QVERIFY(jpeg.endsWith("\xFF\xD9"));
        QCOMPARE(PictureDrawer::productPicture(shape, 7, 240, 180), jpeg);
    }
}

QTEST_GUILESS_MAIN(TestStandinStorage)
// An order's header carries the sums of its lines: the previous orders list shows them as they are.
void TestStandinStorage::demoOrdersAddUp()
{
    for (const QString &backend : StandinFixture::backends()) {
        StandinFixture fixture(backend);
        const QSqlDatabase db = fixture.storage().database().connection();
        Sql orders(db, u"SELECT COUNT(*) FROM orders"_s);
        QVERIFY(Sql::scalar(orders).toInt() > 12);
        Sql differing(db, u"SELECT COUNT(*) FROM orders o WHERE ABS(o.net - (SELECT COALESCE(SUM(l.net), 0) FROM "
                          "order_lines l WHERE l.order_id = o.id)) > 0.01 OR ABS(o.vat_amount - (SELECT "
                          "COALESCE(SUM(l.vat_amount), 0) FROM order_lines l WHERE l.order_id = o.id)) > 0.01 OR "
                          "ABS(o.gross - (SELECT COALESCE(SUM(l.gross), 0) FROM order_lines l WHERE l.order_id = "
                          "o.id)) > 0.01"_s);
        QCOMPARE(Sql::scalar(differing).toInt(), 0);
    }
}

#include "tst_standin_storage.moc"
