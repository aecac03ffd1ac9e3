/*
 * Exercises the server's import and export paths against a live database, and the whole test class
 * runs once for each backend that StandinFixture::backends() yields. Before each test function,
 * init builds a fresh StandinFixture and a temporary folder. Helpers write CSV text into that
 * folder, pass it to Importer::run through load, and read the outcome back with single-value SQL,
 * catalogue searches or the fixture's RPC calls. Refused files are checked by the problem row and
 * column they name, and by table counts taken before and after the load. Export and command-line
 * runs go through Exporter::run and ProgramRun::server.
 */
#include "support/ProgramRun.h"
#include "support/StandinFixture.h"

#include "demo/PictureDrawer.h"
#include "exchange/Exporter.h"
#include "exchange/Importer.h"
#include "platform/import/DelimitedReader.h"
#include "storage/CatalogueStore.h"
#include "storage/OrderHistoryStore.h"
#include "storage/Sql.h"
#include "storage/StatementStore.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringEncoder>
#include <QTemporaryDir>
#include <QTest>

using namespace Qt::StringLiterals;

// Loading the distributor's books and handing the orders back, on both databases: all or nothing,
// idempotent, the search index kept in step, orders exported once.
class TestStandinExchange : public QObject
{
    Q_OBJECT

public:
    // main creates one instance per backend name and hands that name to a fresh StandinFixture
    // before every test function.
    explicit TestStandinExchange(QString backend) : m_backend(std::move(backend)) {}

private slots:
    // Gives each test function its own fixture and temporary folder, so rows loaded by one test
    // are never seen by the next.
    void init();
    void cleanup();
    void catalogueLoadsSearchablePricedAndOrderable();
    void badFileChangesNothing_data();
    void badFileChangesNothing();
    void sameFileAgainChangesNothing();
    void fullLoadRetiresWhatTheFileLacks();
    void cutShortFullFileIsRefusedUnlessForced();
    void fullLoadsRemoveOnlyWhatNothingNames();
    void renamedProductIsFoundByItsNewWordsOnly();
    void encodingsSeparatorsAndDecimalSigns_data();
    void encodingsSeparatorsAndDecimalSigns();
    void stockKeepsStatesOfProductsWithoutStock();
    void orderStatesMoveOrdersAllOrNothing();
    void picturesAreCheckedByTheirBytes();
    void statementLoadsInvoicesCollectionsAndEntries();
    void badStatementChangesNothing_data();
    void badStatementChangesNothing();
    void ordersAreHandedOverOnce();
    void sampleBusinessLoadsIntoAnEmptyDatabase();
    void commandLineNamesTheBadRow();

private:
    // Writes the bytes unchanged into the temporary folder and returns the full path; a short or
    // failed write stops the whole run.
    QString write(const QString &name, const QByteArray &bytes);
    QString writeText(const QString &name, const QString &text) { return write(name, text.toUtf8()); }
    // Passing full makes the importer retire whatever the file does not name; force lets a full
    // load through even when it would retire much of the table.
    ImportReport load(const QString &kind, const QString &path, bool full = false, bool force = false);
    // Runs the query on the fixture's connection and returns the first value read as a 64-bit
    // integer.
    qint64 scalar(const QString &sql) const;
    // The word counts agree with the index rows they count.
    void verifyWordCounts() const;
    // Product codes found by a search, sorted.
    QStringList found(const QString &text) const;

    // Backend name, fixed at construction and reused by init to rebuild the fixture.
    QString m_backend;
    // Rebuilt in init and dropped in cleanup, so its database is fresh for each test function.
    std::unique_ptr<StandinFixture> m_fixture;
    // Folder that holds the files written by write; it is removed in cleanup after the fixture.
    std::unique_ptr<QTemporaryDir> m_dir;
};

namespace {

// Nine semicolon-separated columns with CRLF line ends, the layout that productRow fills.
const QString productHeader = u"STOKKODU;ADI;MARKA;ANAGRUP;OEM1;KDV;LISTEFIYAT;KAMPFIYAT;STOK\r\n"_s;

// Builds one catalogue row from its number. For i = 1000 it gives code IMP-1000, brand MARKA6
// (1000 % 7), group GRUP0 (1000 % 5), list price "110,5" (100 + 1000 % 90 = 110, written with a
// decimal comma) and stock 0 (1000 % 4).
QString productRow(int i)
{
    // The code also appears in the name and in the OEM cell, so a search for "2718" or "OEM1234X"
    // can only match one product.
    return u"IMP-%1;ZORVIK PARCA %1 KAPAK;MARKA%2;GRUP%3;OEM%1X;20;%4;0;%5\r\n"_s.arg(i)
        .arg(i % 7)
        .arg(i % 5)
        .arg(QString::number(100 + i % 90) + u",5"_s)
        .arg(i % 4);
}

// Header followed by rows 1 to count; count 0 gives the header alone.
QString catalogue(int count)
{
    QString text = productHeader;
    for (int i = 1; i <= count; ++i)
        text += productRow(i);
    return text;
}

} // namespace

void TestStandinExchange::init()
{
    // The fixture is created before the folder, and cleanup tears them down in the same order.
    m_fixture = std::make_unique<StandinFixture>(m_backend);
    m_dir = std::make_unique<QTemporaryDir>();
}

void TestStandinExchange::cleanup()
{
    // The fixture goes first so that its database is closed before the temporary folder and its
    // files are deleted.
    m_fixture.reset();
    m_dir.reset();
}

QString TestStandinExchange::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir->filePath(name);
    QFile file(path);
    // Comparing the written size with the buffer size catches a partial write as well as a failed
    // open.
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        qFatal("cannot write %s", qPrintable(path));
    return path;
}

ImportReport TestStandinExchange::load(const QString &kind, const QString &path, bool full, bool force)
{
    Importer::Request request;
    request.kind = kind;
    request.path = path;
    request.full = full;
    request.force = force;
    // Every load targets the fixture's own database, so the test sees the results through the same
    // storage objects.
    return Importer::run(m_fixture->storage().database(), request);
}

qint64 TestStandinExchange::scalar(const QString &sql) const
{
    Sql query(m_fixture->storage().database().connection(), sql);
    // Sql::scalar reads the first column of the first row; queries here are written so that they
    // return exactly one value.
    return Sql::scalar(query).toLongLong();
}

void TestStandinExchange::verifyWordCounts() const
{
    // Groups search_words by token and joins the stored count. A token that has no count row, or
    // whose count differs from its word rows, adds one to the result, so the result must be zero.
    QCOMPARE(
        scalar(u"SELECT COUNT(*) FROM (SELECT token, COUNT(*) AS n FROM search_words GROUP BY token) w "
               "LEFT JOIN search_word_counts c ON c.token = w.token WHERE c.products IS NULL OR c.products <> w.n"_s),
        0);
    // The opposite direction: a count row left behind for a token that no longer has any word
    // rows.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM search_word_counts c WHERE NOT EXISTS "
                    "(SELECT 1 FROM search_words w WHERE w.token = c.token)"_s),
             0);
}

QStringList TestStandinExchange::found(const QString &text) const
{
    QStringList codes;
    for (const Product &p : m_fixture->storage().catalogue().search(text))
        codes.append(p.code);
    // Sorting lets the tests compare against fixed lists whatever order the search returns.
    codes.sort();
    return codes;
}

void TestStandinExchange::catalogueLoadsSearchablePricedAndOrderable()
{
    // 3000 rows make a load large enough for search and word counts to be checked on a realistic
    // catalogue.
    const ImportReport report = load(u"products"_s, writeText(u"urunler.csv"_s, catalogue(3000)));
    QVERIFY2(report.ok(), qPrintable(report.text()));
    QVERIFY(report.committed);
    QCOMPARE(report.added, 3000);
    // A search for all three words returns only IMP-2718, since "2718" appears only in that
    // product's name and the OEM cell holds the different token OEM2718X.
    QCOMPARE(found(u"zorvik parca 2718"_s), QStringList{u"IMP-2718"_s});
    QCOMPARE(found(u"OEM1234X"_s), QStringList{u"IMP-1234"_s});
    verifyWordCounts();

    // Through the client's own calls: found, priced with the account's discounts, put in the basket.
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // The search result comes back as the last returned value, and StandinFixture::rows turns it
    // into one map per row.
    const QList<QVariantMap> rows =
        StandinFixture::rows(m_fixture
                                 ->call(u"StokAraGetir"_s, {RpcValue::fromText(u"IMP-1000"_s),
                                                            StandinFixture::record(session), RpcValue::null()})
                                 .last());
    QCOMPARE(rows.size(), 1);
    // productRow(1000) wrote "110,5", so the decimal comma has been read as 110.5.
    QCOMPARE(rows.first().value(u"LISTEFIYAT1"_s).toDouble(), 110.5);
    const int productId = rows.first().value(u"STOK_STOKNO"_s).toInt();
    // The argument order follows the client's call: session record, account number, product id,
    // code, name, then numeric fields. The last argument goes in as null and comes back filled.
    const QList<RpcValue> added =
        m_fixture->call(u"SepetEkle2"_s,
                        {StandinFixture::record(session), RpcValue::int32(session.CARINO()), RpcValue::int32(productId),
                         RpcValue::fromText(u"IMP-1000"_s), RpcValue::fromText(u"ZORVIK PARCA 1000 KAPAK"_s),
                         RpcValue::fromDouble(2), RpcValue::fromDouble(20), RpcValue::fromDouble(110.5),
                         RpcValue::fromDouble(0), RpcValue::int32(1), RpcValue::int32(0), RpcValue::fromDouble(0),
                         RpcValue::fromDouble(0), RpcValue::fromDouble(0), RpcValue::null()});
    // The fifteenth returned value, which went in as null, must come back positive for the basket
    // add to count as accepted.
    QVERIFY(added.at(14).number > 0);
    // One basket row for the product proves that the imported product id can be ordered.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM basket_lines WHERE product_id = %1"_s.arg(productId)), 1);
    // The clients are told the catalogue changed.
    QVERIFY(scalar(u"SELECT COUNT(*) FROM callback_notices WHERE value LIKE '%aktarim%'"_s) >= 1);
}

void TestStandinExchange::badFileChangesNothing_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<QString>("text");
    QTest::addColumn<qint64>("line");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("reason");

    const QString good = productHeader + productRow(1);
    // In every case the first data row is good, so the checks that IMP-1 is absent prove the whole
    // file was dropped and not just the bad row.
    QTest::newRow("price not a number") << u"products"_s << good + u"IMP-2;AD;M;G;O;20;on iki;0;1\r\n"_s << 3LL
                                        << u"LISTEFIYAT"_s << u"Sayı değil"_s;
    QTest::newRow("VAT outside 0-100") << u"products"_s << good + u"IMP-2;AD;M;G;O;118;10;0;1\r\n"_s << 3LL << u"KDV"_s
                                       << u"0 ile 100 arasında"_s;
    QTest::newRow("duplicate code") << u"products"_s << good + productRow(2) + productRow(1) << 4LL << u"STOKKODU"_s
                                    << u"ilki satır 2"_s;
    // A 41-character code is refused, so code length is capped below 41 characters.
    QTest::newRow("code too long") << u"products"_s << good + u"%1;AD;M;G;O;20;10;0;1\r\n"_s.arg(QString(41, u'X'))
                                   << 3LL << u"STOKKODU"_s << u"Çok uzun"_s;
    QTest::newRow("unknown column") << u"products"_s << u"STOKKODU;ADI;FIYATI\r\nA;B;1\r\n"_s << 1LL << u"FIYATI"_s
                                    << u"Bilinmeyen sütun"_s;
    // A stock file with no code column can't be matched to products, so the header line is
    // refused.
    QTest::newRow("key column missing") << u"stock"_s << u"STOK\r\n5\r\n"_s << 1LL << u"STOKKODU"_s << u"gerekli"_s;
    // A file without a price is allowed for products that already exist, but a product that is new
    // needs one.
    QTest::newRow("new product without a price")
        << u"products"_s << u"STOKKODU;ADI\r\nYENI-1;YENI\r\n"_s << 2LL << u"LISTEFIYAT"_s << u"Yeni kayıt"_s;
    QTest::newRow("unknown product in stock")
        << u"stock"_s << u"STOKKODU;STOK\r\nYOK-BOYLE;5\r\n"_s << 2LL << u"STOKKODU"_s << u"Bilinmeyen ürün kodu"_s;
    QTest::newRow("unknown account in discounts")
        << u"discounts"_s << u"CARIKOD;MARKA;ANAGRUP;IND1\r\nYOK.01;BOSCH;;10\r\n"_s << 2LL << u"CARIKOD"_s
        << u"Bilinmeyen cari kod"_s;
    QTest::newRow("unknown representative") << u"accounts"_s << u"CARIKOD;CARIADI;TEMSILCI\r\nX.1;X;999\r\n"_s << 2LL
                                            << u"TEMSILCI"_s << u"Bu numarada kayıt yok"_s;
    QTest::newRow("flag not a flag") << u"products"_s << u"STOKKODU;ADI;LISTEFIYAT;YENI\r\nA;B;1;belki\r\n"_s << 2LL
                                     << u"YENI"_s << u"1 (evet)"_s;
    // The code cell holds SQL-like text; the row fails only because its price "x" is not a number,
    // and the later count queries on products still run.
    QTest::newRow("SQL-looking text is only text")
        << u"products"_s << good + u"'; DROP TABLE products; --;AD;M;G;O;20;x;0;1\r\n"_s << 3LL << u"LISTEFIYAT"_s
        << u"Sayı değil"_s;
    QTest::newRow("empty file") << u"products"_s << QString() << 0LL << QString() << u"başlık satırı yok"_s;
}

void TestStandinExchange::badFileChangesNothing()
{
    QFETCH(QString, kind);
    QFETCH(QString, text);
    QFETCH(qint64, line);
    QFETCH(QString, column);
    QFETCH(QString, reason);
    // Counts taken before the load; the asserts after it require them to be unchanged.
    const qint64 products = scalar(u"SELECT COUNT(*) FROM products"_s);
    const qint64 notices = scalar(u"SELECT COUNT(*) FROM callback_notices"_s);
    const ImportReport report = load(kind, writeText(u"bad.csv"_s, text));
    QVERIFY(!report.ok());
    QVERIFY(!report.committed);
    bool named = false;
    for (const ImportReport::Problem &p : report.problems)
        named = named || (p.line == line && p.column == column && p.reason.contains(reason));
    QVERIFY2(named, qPrintable(report.text()));
    // The report text must say that nothing was changed, as well as nothing actually changing.
    QVERIFY(report.text().contains(u"hiçbir şey değiştirilmedi"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM products"_s), products);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM products WHERE code = 'IMP-1'"_s), 0);
    // A refused load must not notify clients either.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM callback_notices"_s), notices);
}

void TestStandinExchange::sameFileAgainChangesNothing()
{
    // Account rows with Turkish capital letters and one empty city cell; both rows name
    // representative 1.
    const QString accounts =
        writeText(u"cariler.csv"_s,
                  u"CARIKOD;CARIADI;IL;TEMSILCI;VADE\r\nIMP.001;İTHAL OTO;İZMİR;1;60\r\nIMP.002;ÇAĞ OTO;;1;0\r\n"_s);
    const QString products = writeText(u"urunler.csv"_s, catalogue(50));
    // The second rule's "7,5" uses a decimal comma, and IND2 is given for both rules.
    const QString discounts = writeText(u"iskonto.csv"_s, u"CARIKOD;MARKA;ANAGRUP;IND1;IND2\r\nIMP.001;MARKA1;;10;5\r\n"
                                                          "IMP.001;;GRUP2;7,5;0\r\n"_s);
    // Each kind is loaded twice in turn. The second load must report every row as unchanged and
    // must send no client notice.
    for (const auto &[kind, path, rows] :
         {std::tuple{u"accounts"_s, accounts, 2}, std::tuple{u"products"_s, products, 50},
          std::tuple{u"discounts"_s, discounts, 2}}) {
        const ImportReport first = load(kind, path);
        QVERIFY2(first.ok(), qPrintable(first.text()));
        QCOMPARE(first.added, rows);
        const qint64 notices = scalar(u"SELECT COUNT(*) FROM callback_notices"_s);
        const ImportReport again = load(kind, path);
        QVERIFY2(again.ok(), qPrintable(again.text()));
        // added, changed and deactivated must all be zero on the repeat; only unchanged counts the
        // rows.
        QCOMPARE(again.added + again.changed + again.deactivated, 0);
        QCOMPARE(again.unchanged, rows);
        QCOMPARE(scalar(u"SELECT COUNT(*) FROM callback_notices"_s), notices);
    }
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM accounts WHERE code LIKE 'IMP.%'"_s), 2);
    // The discount chain the client computes takes the loaded rules.
    Sql id(m_fixture->storage().database().connection(), u"SELECT id FROM accounts WHERE code = 'IMP.001'"_s);
    // Rules are fetched for account IMP.001, whose id is read from the table because the import
    // assigned it.
    const CatalogueStore::DiscountTable table = m_fixture->storage().catalogue().discounts(Sql::scalar(id).toInt());
    Product product;
    product.brand = u"MARKA1"_s;
    // A brand rule applies to a product with no group: MARKA1 gives rates 10 and 5 from IND1 and
    // IND2.
    QCOMPARE(table.ratesFor(product).at(0), 10.0);
    QCOMPARE(table.ratesFor(product).at(1), 5.0);
    // MARKA3 has no rule of its own, so the group rule for GRUP2 applies and IND1 is read as 7.5.
    product.brand = u"MARKA3"_s;
    product.mainGroup = u"GRUP2"_s;
    QCOMPARE(table.ratesFor(product).at(0), 7.5);
}

void TestStandinExchange::fullLoadRetiresWhatTheFileLacks()
{
    QVERIFY(load(u"products"_s, writeText(u"a.csv"_s, catalogue(3))).ok());
    // The id is kept so that the product can still be looked up after the full load retires it.
    const int retiredId = int(scalar(u"SELECT id FROM products WHERE code = 'IMP-3'"_s));
    // An old order names the product that goes.
    m_fixture->exec(u"INSERT INTO orders (account_id, created_at, state) VALUES (%1, '2026-01-05T10:00:00', 2)"_s.arg(
        StandinFixture::account));
    // The order just inserted is taken as the highest id.
    const qint64 orderId = scalar(u"SELECT MAX(id) FROM orders"_s);
    m_fixture->exec(
        u"INSERT INTO order_lines (order_id, line_no, product_id, name, quantity, vat, unit_price, gross, "
        "discount, vat_amount, net) VALUES (%1, 1, %2, 'ZORVIK PARCA 3 KAPAK', 2, 20, 10, 20, 0, 4, 24)"_s.arg(orderId)
            .arg(retiredId));

    // The whole catalogue of the books: everything but IMP-3.
    QString whole = productHeader;
    // The file is built from every code in products except IMP-3, fixture products included, so
    // the full load retires only IMP-3.
    Sql all(m_fixture->storage().database().connection(), u"SELECT code FROM products WHERE code <> 'IMP-3'"_s);
    all.exec();
    int i = 0;
    while (all.next())
        whole += u"%1;PARCA %2;M;G;;20;10;0;1\r\n"_s.arg(all.value(0).toString()).arg(++i);
    // The statement is finished before the import runs on the same connection.
    all.finish();
    const ImportReport report = load(u"products"_s, writeText(u"full.csv"_s, whole), true);
    QVERIFY2(report.ok(), qPrintable(report.text()));
    QCOMPARE(report.deactivated, 1);
    // The product is kept with active = 0, not deleted, so old order lines still point at it.
    QCOMPARE(scalar(u"SELECT active FROM products WHERE id = %1"_s.arg(retiredId)), 0);
    QVERIFY(!found(u"IMP-3"_s).contains(u"IMP-3"_s));
    QVERIFY(found(u"zorvik"_s).isEmpty());
    // The retired product must also be gone from the new-products and campaign lists, not only
    // from search.
    for (const QList<Product> &list :
         {m_fixture->storage().catalogue().newProducts(), m_fixture->storage().catalogue().campaignProducts()}) {
        for (const Product &p : list)
            QVERIFY(p.id != retiredId);
    }
    verifyWordCounts();
    // The order still shows its line.
    const QList<OrderLineRow> lines = m_fixture->storage().orderHistory().lines(StandinFixture::account, int(orderId));
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().product.code, u"IMP-3"_s);

    // Listed again, it is carried again.
    QVERIFY(load(u"products"_s, writeText(u"back.csv"_s, productHeader + productRow(3))).ok());
    QVERIFY(found(u"IMP-3"_s).contains(u"IMP-3"_s));
    QCOMPARE(found(u"zorvik"_s), QStringList{u"IMP-3"_s});
    verifyWordCounts();
}

void TestStandinExchange::cutShortFullFileIsRefusedUnlessForced()
{
    QVERIFY(load(u"products"_s, writeText(u"a.csv"_s, catalogue(30))).ok());
    // Counts all active products, fixture products included, so before can be more than 30.
    const QString carried = u"SELECT COUNT(*) FROM products WHERE active = 1"_s;
    const qint64 before = scalar(carried);
    // Only two rows, far fewer than the active count, so a full load would retire almost
    // everything.
    const QString cut = writeText(u"cut.csv"_s, productHeader + productRow(1) + productRow(2));
    const ImportReport refused = load(u"products"_s, cut, true);
    QVERIFY(!refused.ok());
    // The refusal text must point to the --force option.
    QVERIFY2(refused.text().contains(u"--force"_s), qPrintable(refused.text()));
    QCOMPARE(scalar(carried), before);

    const ImportReport forced = load(u"products"_s, cut, true, true);
    QVERIFY2(forced.ok(), qPrintable(forced.text()));
    // Forcing retires every active product except the two in the file.
    QCOMPARE(forced.deactivated, before - 2);
    QCOMPARE(scalar(carried), 2);
    QCOMPARE(found(u"zorvik"_s), (QStringList{u"IMP-1"_s, u"IMP-2"_s}));
    verifyWordCounts();

    // A full stock file runs out what it lacks; a product on the way stays on the way.
    m_fixture->exec(u"UPDATE products SET state = 3, stock_qty = 4 WHERE code = 'IMP-2'"_s);
    // A full stock file that names only IMP-1, taken after IMP-2 was given state 3 and stock 4.
    const ImportReport stock = load(u"stock"_s, writeText(u"stok.csv"_s, u"STOKKODU;STOK\r\nIMP-1;9\r\n"_s), true);
    QVERIFY2(stock.ok(), qPrintable(stock.text()));
    QCOMPARE(stock.deactivated, 1);
    // stock_qty * 10 + state packs both into one number: 91 means quantity 9 with state 1.
    QCOMPARE(scalar(u"SELECT stock_qty * 10 + state FROM products WHERE code = 'IMP-1'"_s), 91);
    // 3 means quantity 0 with state 3: the stock left but the state was kept. That single zeroed
    // row is the one deactivated.
    QCOMPARE(scalar(u"SELECT stock_qty * 10 + state FROM products WHERE code = 'IMP-2'"_s), 3);
}

void TestStandinExchange::fullLoadsRemoveOnlyWhatNothingNames()
{
    // Representatives 71 and 72 are loaded first, so the account that names 71 can be loaded next.
    QVERIFY(load(u"representatives"_s, writeText(u"t.csv"_s, u"TEMSILCINO;ADI\r\n71;ALİ\r\n72;VELİ\r\n"_s)).ok());
    QVERIFY(load(u"accounts"_s, writeText(u"c.csv"_s, u"CARIKOD;CARIADI;TEMSILCI\r\nIMP.001;İTHAL OTO;71\r\n"_s)).ok());
    QVERIFY(load(u"discounts"_s, writeText(u"i.csv"_s, u"CARIKOD;MARKA;ANAGRUP;IND1\r\nIMP.001;BOSCH;;10\r\n"
                                                       "IMP.001;MANN;;5\r\n"_s))
                .ok());

    // Representatives: the file names 72 alone; 71 stays for the account that names it.
    const qint64 unnamed = scalar(u"SELECT COUNT(*) FROM representatives r WHERE r.id NOT IN (71, 72) AND NOT EXISTS "
                                  "(SELECT 1 FROM accounts a WHERE a.representative_id = r.id) AND NOT EXISTS "
                                  "(SELECT 1 FROM users u WHERE u.representative_id = r.id)"_s);
    const ImportReport people =
        load(u"representatives"_s, writeText(u"t2.csv"_s, u"TEMSILCINO;ADI\r\n72;VELİ\r\n"_s), true, true);
    QVERIFY2(people.ok(), qPrintable(people.text()));
    // 71 is absent from the file but survives because account IMP.001 names it; the report counts
    // only the representatives nothing names.
    QCOMPARE(people.deactivated, unnamed);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM representatives WHERE id IN (71, 72)"_s), 2);

    // Discount rules: only the one of the file is left.
    const qint64 rules = scalar(u"SELECT COUNT(*) FROM discounts"_s);
    const ImportReport discounts = load(
        u"discounts"_s, writeText(u"i2.csv"_s, u"CARIKOD;MARKA;ANAGRUP;IND1\r\nIMP.001;MANN;;5\r\n"_s), true, true);
    QVERIFY2(discounts.ok(), qPrintable(discounts.text()));
    // Every rule except the one in the file goes, fixture rules included, and the rows are
    // deleted, not kept inactive.
    QCOMPARE(discounts.deactivated, rules - 1);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM discounts"_s), 1);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM discounts WHERE brand = 'MANN' AND rate1 = 5"_s), 1);
}

void TestStandinExchange::renamedProductIsFoundByItsNewWordsOnly()
{
    QVERIFY(
        load(u"products"_s, writeText(u"a.csv"_s, productHeader + u"REN-1;ZEMBEREK YAYI;M;G;;20;10;0;1\r\n"_s)).ok());
    QCOMPARE(found(u"zemberek"_s), QStringList{u"REN-1"_s});
    // The second file has only code and name, so it changes the name and nothing else.
    const ImportReport renamed =
        load(u"products"_s, writeText(u"b.csv"_s, u"STOKKODU;ADI\r\nREN-1;KARBÜRATÖR CONTASI\r\n"_s));
    QVERIFY2(renamed.ok(), qPrintable(renamed.text()));
    QCOMPARE(renamed.changed, 1);
    QVERIFY(found(u"zemberek"_s).isEmpty());
    QCOMPARE(found(u"karbüratör"_s), QStringList{u"REN-1"_s});
    // The old word's count row is removed, not just set to zero.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM search_word_counts WHERE token = 'ZEMBEREK'"_s), 0);
    verifyWordCounts();
    // The columns the file lacked kept their values.
    QCOMPARE(scalar(u"SELECT CAST(list_price AS INTEGER) FROM products WHERE code = 'REN-1'"_s), 10);
}

void TestStandinExchange::encodingsSeparatorsAndDecimalSigns_data()
{
    QTest::addColumn<QByteArray>("bytes");
    // "1.250,75" uses a dot for thousands and a comma for decimals, and must be read as 1250.75
    // like every other row here.
    const QString text = u"STOKKODU;ADI;LISTEFIYAT\r\nENC-1;ŞAFT GÖBEĞİ;1.250,75\r\n"_s;
    // The same text written in the single-byte Windows Turkish code page, so the reader has to
    // detect it from the bytes.
    QStringEncoder turkish("windows-1254");
    QTest::newRow("Windows-1254, semicolons, decimal comma") << QByteArray(turkish.encode(text));
    // The same text in UTF-8 with a BOM in front.
    QTest::newRow("UTF-8 with BOM") << "\xEF\xBB\xBF"_ba + text.toUtf8();
    // Commas separate the cells, the price uses a decimal point, and the header names differ in
    // spacing and case from the usual column names yet must map to the same columns.
    QTest::newRow("commas and a decimal point")
        << u"Stok Kodu,Adı,Liste Fiyat\n\"ENC-1\",\"ŞAFT GÖBEĞİ\",1250.75\n"_s.toUtf8();
    // Quoted cells and a trailing blank line that the reader must skip.
    QTest::newRow("quoted cell with separator and line break")
        << u"STOKKODU;ADI;LISTEFIYAT\r\nENC-1;\"ŞAFT GÖBEĞİ\";\"1250,75\"\r\n\r\n"_s.toUtf8();
}

void TestStandinExchange::encodingsSeparatorsAndDecimalSigns()
{
    QFETCH(QByteArray, bytes);
    const ImportReport report = load(u"products"_s, write(u"enc.csv"_s, bytes));
    QVERIFY2(report.ok(), qPrintable(report.text()));
    // Searching by code finds the product whichever encoding and separators the file used.
    const QList<Product> products = m_fixture->storage().catalogue().search(u"ENC-1"_s);
    QCOMPARE(products.size(), 1);
    QCOMPARE(products.first().name, u"ŞAFT GÖBEĞİ"_s);
    QCOMPARE(products.first().listPrice, 1250.75);
}

void TestStandinExchange::stockKeepsStatesOfProductsWithoutStock()
{
    // S-1 has state 1 with stock 5, S-2 state 3 with stock 0, and S-3 state 1 with stock 2.
    QVERIFY(load(u"products"_s,
                 writeText(u"p.csv"_s, u"STOKKODU;ADI;LISTEFIYAT;DURUM;STOK\r\nS-1;A;1;1;5\r\nS-2;B;1;3;0\r\n"
                                       "S-3;C;1;1;2\r\n"_s))
                .ok());
    const ImportReport report =
        load(u"stock"_s, writeText(u"s.csv"_s, u"STOKKODU;STOK\r\nS-1;0\r\nS-2;0\r\nS-3;7\r\n"_s));
    QVERIFY2(report.ok(), qPrintable(report.text()));
    QCOMPARE(report.changed, 2);
    QCOMPARE(report.unchanged, 1);
    QCOMPARE(scalar(u"SELECT state FROM products WHERE code = 'S-1'"_s), 0); // run out
    QCOMPARE(scalar(u"SELECT state FROM products WHERE code = 'S-2'"_s), 3); // still on the way
    QCOMPARE(scalar(u"SELECT CAST(stock_qty AS INTEGER) FROM products WHERE code = 'S-3'"_s), 7);
    // A stock file with states of its own sets them.
    QVERIFY(load(u"stock"_s, writeText(u"d.csv"_s, u"STOKKODU;STOK;DURUM\r\nS-2;0;5\r\n"_s)).ok());
    QCOMPARE(scalar(u"SELECT state FROM products WHERE code = 'S-2'"_s), 5);
}

void TestStandinExchange::orderStatesMoveOrdersAllOrNothing()
{
    m_fixture->exec(u"INSERT INTO orders (account_id, created_at, state) VALUES (%1, '2026-02-01T09:00:00', 2)"_s.arg(
        StandinFixture::account));
    const qint64 orderId = scalar(u"SELECT MAX(id) FROM orders"_s);
    // Two lines of quantity 4 each, pointing at product id 900001; the state import reads only
    // line numbers and delivered amounts.
    for (int line = 1; line <= 2; ++line)
        m_fixture->exec(
            u"INSERT INTO order_lines (order_id, line_no, product_id, name, quantity, vat, unit_price, "
            "gross, discount, vat_amount, net) VALUES (%1, %2, 900001, 'X', 4, 20, 10, 40, 0, 8, 48)"_s.arg(orderId)
                .arg(line));
    const QString bad = u"SIPARISNO;DURUM;SATIR;TESLIM\r\n%1;5;1;4\r\n%1;5;3;1\r\n"_s.arg(orderId);
    const ImportReport refused = load(u"order-states"_s, writeText(u"bad.csv"_s, bad));
    QVERIFY(!refused.ok());
    QCOMPARE(refused.problems.first().line, 3);
    QCOMPARE(refused.problems.first().column, u"SATIR"_s);
    QCOMPARE(scalar(u"SELECT state FROM orders WHERE id = %1"_s.arg(orderId)), 2);
    QCOMPARE(scalar(u"SELECT CAST(delivered AS INTEGER) FROM order_lines WHERE order_id = %1 AND line_no = 1"_s.arg(
                 orderId)),
             0);

    const QString good = u"SIPARISNO;DURUM;SATIR;TESLIM\r\n%1;5;1;4\r\n%1;5;2;1\r\n"_s.arg(orderId);
    const ImportReport moved = load(u"order-states"_s, writeText(u"good.csv"_s, good));
    QVERIFY2(moved.ok(), qPrintable(moved.text()));
    QCOMPARE(moved.changed, 2);
    QCOMPARE(scalar(u"SELECT state FROM orders WHERE id = %1"_s.arg(orderId)), 5);
    // Delivered amounts 4 and 1 add up to 5.
    QCOMPARE(scalar(u"SELECT CAST(SUM(delivered) AS INTEGER) FROM order_lines WHERE order_id = %1"_s.arg(orderId)), 5);
    const ImportReport again = load(u"order-states"_s, writeText(u"good.csv"_s, good));
    QCOMPARE(again.changed, 0);
    QCOMPARE(again.unchanged, 2);
    // Two rows give the same order different states, and the whole file is refused.
    const QString conflicting = u"SIPARISNO;DURUM\r\n%1;6\r\n%1;7\r\n"_s.arg(orderId);
    QVERIFY(!load(u"order-states"_s, writeText(u"c.csv"_s, conflicting)).ok());
}

void TestStandinExchange::picturesAreCheckedByTheirBytes()
{
    QDir folder(m_dir->path());
    QVERIFY(folder.mkdir(u"resimler"_s));
    const QString dir = m_dir->filePath(u"resimler"_s);
    // A real picture made with a fixed shape and number, kept so that the stored bytes can be
    // compared later.
    const QByteArray jpeg = PictureDrawer::productPicture(PictureDrawer::Shape::Disc, 7);
    QVERIFY(load(u"products"_s, writeText(u"p.csv"_s, productHeader + productRow(1) + productRow(2))).ok());
    write(u"resimler/IMP-1.jpg"_s, jpeg);
    // A file that begins with a few bytes but is not a picture; the check reads the content, not
    // the name.
    write(u"resimler/IMP-2.jpg"_s, "\xFF\xD8\xFF\xE0 not a picture"_ba);
    const ImportReport broken = load(u"pictures"_s, dir);
    QVERIFY(!broken.ok());
    // Exactly one problem, named by file name in the column field; IMP-1's good picture is not
    // stored either.
    QCOMPARE(broken.problems.size(), 1);
    QCOMPARE(broken.problems.first().column, u"IMP-2.jpg"_s);
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM product_pictures pp JOIN products p ON p.id = pp.product_id "
                    "WHERE p.code LIKE 'IMP-%'"_s),
             0);
    // With the bad file gone, the same folder loads and a repeat finds the picture unchanged.
    QVERIFY(QFile::remove(dir + u"/IMP-2.jpg"_s));
    const ImportReport loaded = load(u"pictures"_s, dir);
    QVERIFY2(loaded.ok(), qPrintable(loaded.text()));
    QCOMPARE(loaded.added, 1);
    QCOMPARE(load(u"pictures"_s, dir).unchanged, 1);
    const std::optional<QByteArray> stored =
        m_fixture->storage().catalogue().picture(int(scalar(u"SELECT id FROM products WHERE code = 'IMP-1'"_s)));
    QVERIFY(stored);
    // The stored bytes must equal the generated picture exactly.
    QCOMPARE(*stored, jpeg);
}

namespace {

// Statement files mix invoices, carry-overs and collections under one header; which cells matter
// depends on the type in the first column.
const QString statementHeader =
    u"TUR;CARIKOD;EVRAKNO;TARIH;VADE;ACIKLAMA;SATIR;STOKKODU;ADI;MIKTAR;BIRIMFIYAT;KDV;IND1;TUTAR;ODEME;BORC;ALACAK\r\n"_s;

QString statementFile(const QString &account, const QString &secondPrice)
{
    return statementHeader + u"FATURA;%1;FTR-T-1;2026-03-14;2026-04-13;;1;;HİZMET BEDELİ;2;100;20;10;;;;\r\n"
                             "DEVİR;%1;DV-T-1;2026-01-01;;Önceki dönemden devir;;;;;;;;;;1000;\r\n"
                             "FATURA;%1;FTR-T-1;2026-03-14;2026-04-13;;2;;NAKLİYE;1;%2;20;;;;;\r\n"
                             "TAHSILAT;%1;TH-T-1;15.03.2026;;;;;;;;;;150;Havale;;\r\n"_s.arg(account, secondPrice);
}

} // namespace

void TestStandinExchange::statementLoadsInvoicesCollectionsAndEntries()
{
    StatementStore &statement = m_fixture->storage().statement();
    const int accountId = StandinFixture::account;
    // The file names the account by its code, so the code is read for the fixture's account id.
    Sql code(m_fixture->storage().database().connection(), u"SELECT code FROM accounts WHERE id = ?"_s);
    code.bind(accountId);
    const QString account = Sql::scalar(code).toString();
    // The fixture may already hold entries for this account, so balances are checked as changes
    // from this value.
    const double before = statement.balance(accountId);

    const ImportReport loaded = load(u"statement"_s, writeText(u"ekstre.csv"_s, statementFile(account, u"50"_s)));
    QVERIFY2(loaded.ok(), qPrintable(loaded.text()));
    // Three documents: the invoice (from two rows), the carry-over and the collection.
    QCOMPARE(loaded.added, 3);
    // 2 × 100 less 10 % is 180 and 36 VAT; 50 and 10 VAT: 276 owed, 150 paid, 1000 carried.
    QCOMPARE(statement.balance(accountId), before + 276 - 150 + 1000);
    const int invoiceId = int(scalar(u"SELECT id FROM invoices WHERE invoice_no = 'FTR-T-1'"_s));
    QCOMPARE(statement.invoice(invoiceId)->total, 276.0);
    QCOMPARE(statement.invoiceLines(invoiceId).size(), 2);
    bool collected = false;
    for (const StatementEntry &entry : statement.entries(accountId))
        collected =
            collected || (entry.documentNo == u"TH-T-1"_s && entry.credit == 150 && entry.date == QDate(2026, 3, 15));
    QVERIFY(collected);

    const ImportReport again = load(u"statement"_s, writeText(u"ekstre.csv"_s, statementFile(account, u"50"_s)));
    QCOMPARE(again.unchanged, 3);
    QCOMPARE(again.added + again.changed, 0);

    // Only the second line's price changes, from 50 to 60.
    const ImportReport changed = load(u"statement"_s, writeText(u"ekstre2.csv"_s, statementFile(account, u"60"_s)));
    QVERIFY2(changed.ok(), qPrintable(changed.text()));
    QCOMPARE(changed.changed, 1);
    QCOMPARE(statement.invoice(invoiceId)->total, 288.0);
    QCOMPARE(statement.balance(accountId), before + 288 - 150 + 1000);
    // The changed invoice replaces its statement entry instead of adding a second one.
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM statement_entries WHERE document_no = 'FTR-T-1'"_s), 1);
}

void TestStandinExchange::badStatementChangesNothing_data()
{
    // Rows are added after a good carry-over row; "@" stands where the account code is put in at
    // run time.
    QTest::addColumn<QString>("rows");
    QTest::addColumn<QString>("column");
    QTest::addColumn<QString>("reason");
    QTest::newRow("collection without an amount")
        << u"TAHSILAT;@;TH-X;2026-03-15;;;;;;;;;;;Havale;;\r\n"_s << u"TUTAR"_s << u"gerekli"_s;
    // A day that does not exist in that month is refused as a date.
    QTest::newRow("no such day") << u"TAHSILAT;@;TH-X;31.02.2026;;;;;;;;;;10;;;\r\n"_s << u"TARIH"_s
                                 << u"Tarih değil"_s;
    QTest::newRow("unknown account") << u"TAHSILAT;YOK.1;TH-X;2026-03-15;;;;;;;;;;10;;;\r\n"_s << u"CARIKOD"_s
                                     << u"Bilinmeyen cari kod"_s;
    // Two rows of one document number disagree on their date.
    QTest::newRow("invoice rows that disagree")
        << u"FATURA;@;F-X;2026-03-14;;;1;;A;1;10;20;;;;;\r\nFATURA;@;F-X;2026-03-15;;;2;;B;1;10;20;;;;;\r\n"_s
        << u"EVRAKNO"_s << u"başka bir cari, tarih"_s;
    QTest::newRow("invoice line without a price")
        << u"FATURA;@;F-X;2026-03-14;;;1;;A;1;;20;;;;;\r\n"_s << u"BIRIMFIYAT"_s << u"gerekli"_s;
    // A carry-over row needs an amount in either BORC or ALACAK.
    QTest::newRow("entry without an amount")
        << u"DEVİR;@;D-X;2026-01-01;;;;;;;;;;;;;\r\n"_s << u"BORC"_s << u"BORC ya da ALACAK"_s;
}

void TestStandinExchange::badStatementChangesNothing()
{
    QFETCH(QString, rows);
    QFETCH(QString, column);
    QFETCH(QString, reason);
    Sql code(m_fixture->storage().database().connection(), u"SELECT code FROM accounts WHERE id = ?"_s);
    code.bind(StandinFixture::account);
    const QString account = Sql::scalar(code).toString();
    // A good row first: it must not stay either.
    const QString text = statementHeader + u"DEVİR;@;DV-OK;2026-01-01;;;;;;;;;;;;500;\r\n"_s + rows;
    const qint64 entries = scalar(u"SELECT COUNT(*) FROM statement_entries"_s);
    const ImportReport report = load(u"statement"_s, writeText(u"bad.csv"_s, QString(text).replace(u"@"_s, account)));
    QVERIFY(!report.ok());
    bool named = false;
    for (const ImportReport::Problem &p : report.problems)
        named = named || (p.column == column && p.reason.contains(reason));
    QVERIFY2(named, qPrintable(report.text()));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM statement_entries"_s), entries);
}

void TestStandinExchange::ordersAreHandedOverOnce()
{
    // The fixture must already hold orders that have not been handed over, or the test would prove
    // nothing.
    const qint64 waiting = scalar(u"SELECT COUNT(*) FROM orders WHERE transferred = 0"_s);
    QVERIFY(waiting > 0);
    Exporter::Request json;
    json.what = u"orders"_s;
    // onlyNew exports only untransferred orders, and mark flags them as transferred after the
    // export.
    json.onlyNew = true;
    json.mark = true;
    json.format = Exporter::Format::Json;
    json.path = m_dir->filePath(u"orders.json"_s);
    const Exporter::Result first = Exporter::run(m_fixture->storage().database(), json);
    QVERIFY2(first.error.isEmpty(), qPrintable(first.error));
    QCOMPARE(first.records, waiting);

    // The file read back holds the orders as stored, lines and amounts included.
    QFile file(json.path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QJsonArray orders = QJsonDocument::fromJson(file.readAll()).array();
    QCOMPARE(orders.size(), waiting);
    for (const QJsonValue &value : orders) {
        const QJsonObject order = value.toObject();
        const int id = order.value(u"SIPARISNO"_s).toInt();
        // Each order's SATIRLAR array holds as many entries as its stored lines.
        QCOMPARE(order.value(u"SATIRLAR"_s).toArray().size(),
                 scalar(u"SELECT COUNT(*) FROM order_lines WHERE order_id = %1"_s.arg(id)));
        double lineNet = 0;
        for (const QJsonValue &line : order.value(u"SATIRLAR"_s).toArray())
            lineNet += line.toObject().value(u"SATIRNET"_s).toDouble();
        Sql net(m_fixture->storage().database().connection(), u"SELECT net, a.code FROM orders o JOIN accounts a "
                                                              "ON a.id = o.account_id WHERE o.id = ?"_s);
        net.bind(id).exec();
        QVERIFY(net.next());
        QCOMPARE(order.value(u"NET"_s).toDouble(), net.value(0).toDouble());
        QCOMPARE(order.value(u"CARIKOD"_s).toString(), net.value(1).toString());
        // The line nets must add up to the order net within 0.05, to allow for rounding of each
        // line.
        QVERIFY(std::abs(lineNet - net.value(0).toDouble()) < 0.05);
    }
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM orders WHERE transferred = 0"_s), 0);

    // Nothing is handed over twice; a look back re-exports without marking.
    json.path = m_dir->filePath(u"again.json"_s);
    // The same request run again finds nothing new, so it exports zero records.
    QCOMPARE(Exporter::run(m_fixture->storage().database(), json).records, 0);
    Exporter::Request csv;
    csv.what = u"orders"_s;
    // A since date early enough to take every order; the request does not mark anything.
    csv.since = QDate(2000, 1, 1);
    csv.path = m_dir->filePath(u"since.csv"_s);
    const Exporter::Result since = Exporter::run(m_fixture->storage().database(), csv);
    QCOMPARE(since.records, scalar(u"SELECT COUNT(*) FROM orders"_s));
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM orders WHERE transferred = 0"_s), 0);
    QFile csvFile(csv.path);
    QVERIFY(csvFile.open(QIODevice::ReadOnly));
    // The exported CSV is read back with the same reader the imports use, which detects the
    // encoding.
    DelimitedReader reader(csvFile, DelimitedReader::Encoding::Detect);
    QList<QStringList> rows;
    for (DelimitedReader::Record record; reader.next(&record);)
        rows.append(record.cells);
    // One header row followed by one row per order line.
    QCOMPARE(rows.size() - 1, scalar(u"SELECT COUNT(*) FROM order_lines"_s));
    QCOMPARE(rows.first().first(), u"SIPARISNO"_s);
    // The header and the last row have the same number of cells.
    QCOMPARE(rows.first().size(), rows.last().size());

    // A file that cannot be written marks nothing.
    m_fixture->exec(u"UPDATE orders SET transferred = 0"_s);
    const qint64 all = scalar(u"SELECT COUNT(*) FROM orders"_s);
    // The folder does not exist, so the file can't be written and the run must return an error.
    json.path = m_dir->filePath(u"no-such-folder/orders.json"_s);
    QVERIFY(!Exporter::run(m_fixture->storage().database(), json).error.isEmpty());
    QCOMPARE(scalar(u"SELECT COUNT(*) FROM orders WHERE transferred = 0"_s), all);
}

void TestStandinExchange::sampleBusinessLoadsIntoAnEmptyDatabase()
{
    const QString url = m_fixture->emptyDatabase();
    // The sample import files sit beside the source tree, relative to the test's source folder.
    const QString folder = QStringLiteral(QT_TESTCASE_SOURCEDIR) + u"/../../packaging/sample-import/"_s;
    // The server binary is run with init to create the schema in the empty database before any
    // import.
    QVERIFY(ProgramRun::server({u"init"_s, u"--db"_s, url}).exitCode == 0);
    // Order matters: accounts name representatives, stock and discounts name products and
    // accounts, and the statement names accounts.
    for (const QString &kind :
         {u"representatives"_s, u"accounts"_s, u"products"_s, u"stock"_s, u"discounts"_s, u"statement"_s}) {
        const ProgramRun run = ProgramRun::server({u"import"_s, kind, folder + kind + u".csv"_s, u"--db"_s, url});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QVERIFY2(run.output.contains(u"satır okundu"_s), qPrintable(run.output));
    }
    // The stock file came after the catalogue's own figures: loading the catalogue again would put
    // those back, and a trial says so without doing it.
    const ProgramRun trial =
        ProgramRun::server({u"import"_s, u"products"_s, folder + u"products.csv"_s, u"--dry-run"_s, u"--db"_s, url});
    QVERIFY2(trial.output.contains(u"0 yeni, 2 değişen, 3 aynı (deneme"_s), qPrintable(trial.output));
    const ProgramRun again = ProgramRun::server({u"import"_s, u"stock"_s, folder + u"stock.csv"_s, u"--db"_s, url});
    QVERIFY2(again.output.contains(u"0 yeni, 0 değişen, 5 aynı"_s), qPrintable(again.output));
    const ProgramRun exported = ProgramRun::server({u"export"_s, u"accounts"_s, u"--db"_s, url});
    QCOMPARE(exported.exitCode, 0);
    QVERIFY(exported.output.contains(u"CARIKOD;CARIADI"_s));
}

void TestStandinExchange::commandLineNamesTheBadRow()
{
    const QString path = writeText(u"bad.csv"_s, productHeader + productRow(1) + u"IMP-2;AD;M;G;O;20;;0;1\r\n"_s);
    const ProgramRun run = ProgramRun::server({u"import"_s, u"products"_s, path, u"--db"_s, m_fixture->databaseUrl()});
    QCOMPARE(run.exitCode, 1);
    QVERIFY2(run.output.contains(u"satır 3, LISTEFIYAT: Boş; bir sayı gerekli."_s), qPrintable(run.output));
    // --template prints the header of the stock kind and needs no database.
    const ProgramRun templ = ProgramRun::server({u"import"_s, u"stock"_s, u"--template"_s});
    QCOMPARE(templ.exitCode, 0);
    QVERIFY(templ.output.startsWith(u"STOKKODU;STOK;DURUM;VERILENSIPARIS\r\n"_s));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    // failed adds up the failures of every backend, and that sum becomes the exit code.
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinExchange test(backend);
        // argc and argv are passed to each run, so test filters apply to every backend.
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_exchange.moc"
