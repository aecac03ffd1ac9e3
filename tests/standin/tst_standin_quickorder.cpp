/*
 * Runs the quick-order suite once per storage backend, against a fixture seeded with
 * cross-referenced products. The tests cover batch resolution through HizliSiparisCoz, batch adds
 * through HizliSepetEkle and HizliSepetEkle2, equivalents through MuadilleriVer and full search
 * through StokAraGetir. Each call passes a fresh session record and a compact JSON array as RPC
 * values, and the reply is decoded from the last returned value. Basket contents are read back
 * through SepetVer2 or the storage layer. Rollback cases install a temporary trigger in SQLite or
 * PostgreSQL syntax, chosen by isPostgres, and drop it before checking that nothing was stored.
 */
#include "support/CrossReferencedProducts.h"
#include "support/StandinFixture.h"

#include "listener/MethodArgs.h"
#include "listener/MethodError.h"
#include "methods/StandinMethods.h"
#include "platform/rpc/RpcError.h"
#include "server/ServerMethodCatalogue.h"
#include "storage/CatalogueStore.h"
#include "storage/DatabaseUrl.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QSet>
#include <QTest>

using namespace Qt::StringLiterals;

namespace {

using Ids = QList<int>;

// Compact form puts the array on one line; the helpers wrap these bytes with RpcValue::json as the
// method's list argument.
QByteArray json(const QJsonArray &array)
{
    return QJsonDocument(array).toJson(QJsonDocument::Compact);
}

QJsonArray jsonResult(const QList<RpcValue> &values)
{
    // Only the last returned value is parsed. A payload that is not a JSON array gives an empty
    // QJsonArray, so size checks in the tests fail instead of reading missing fields.
    return QJsonDocument::fromJson(values.last().bytes).array();
}

} // namespace

// Looking many part numbers up at once, adding many lines in one transaction, and the products that
// share an OEM number, on every available database.
class TestStandinQuickOrder : public QObject
{
    Q_OBJECT

public:
    // The backend name comes from StandinFixture::backends(); main builds one instance per backend
    // and runs every slot against it.
    explicit TestStandinQuickOrder(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase()
    {
        // The fixture and the cross-referenced rows are created once per backend and shared by all
        // tests. Only basket contents are reset between tests.
        m_fixture = std::make_unique<StandinFixture>(m_backend);
        insertCrossReferenced(m_fixture->storage());
    }
    void cleanupTestCase() { m_fixture.reset(); }
    // Qt runs this before each test function and before each data row. It empties only
    // StandinFixture::account, so tests that use other accounts clear those baskets themselves.
    void init() { m_fixture->storage().basket().removeAll(StandinFixture::account); }

    void resolve_data();
    void resolve();
    void resolveKeepsOrderAndRefusesHugeBatches();
    void addStoresGoodLinesAndGivesReasons();
    void addRefusesMoreDecimalsThanALineHolds();
    void addPricesAsTheSingleAdd_data();
    void addPricesAsTheSingleAdd();
    void addIsOneTransaction();
    void addManyRefusesAnotherAccountsLine();
    void wholeListIsOneTransaction();
    void repeatedKeyAddsOnce();
    void equivalentsShareAnOemNumber();
    void demoProductsHaveEquivalents();
    void fullOemSearchFindsEveryCarrier_data();
    void fullOemSearchFindsEveryCarrier();

private:
    QJsonArray resolveTexts(const QStringList &texts) const;
    QJsonArray add(const QJsonArray &lines) const;
    // With a registry, the method is taken from that registry and invoked directly instead of
    // through the fixture. The machine argument selects which login, and so which account,
    // receives the lines.
    QJsonArray addWithKey(const QString &key, const QJsonArray &lines, const MethodRegistry *registry = nullptr,
                          const QString &machine = StandinFixture::customerMachine) const;
    // The first count products of the catalogue (fewer when it has fewer), one line of 2 each.
    QJsonArray manyLines(int count) const;
    QList<QVariantMap> basket() const;

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

QJsonArray TestStandinQuickOrder::resolveTexts(const QStringList &texts) const
{
    // Each helper logs in again so every call carries a current session record as its first
    // argument.
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    return jsonResult(m_fixture->call(
        u"HizliSiparisCoz"_s,
        {StandinFixture::record(session), RpcValue::json(json(QJsonArray::fromStringList(texts))), RpcValue::null()}));
}

QJsonArray TestStandinQuickOrder::add(const QJsonArray &lines) const
{
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    return jsonResult(m_fixture->call(
        u"HizliSepetEkle"_s, {StandinFixture::record(session), RpcValue::json(json(lines)), RpcValue::null()}));
}

// The key is passed as text between the session record and the lines. The reply for a repeated key
// is compared whole against the first reply.
QJsonArray TestStandinQuickOrder::addWithKey(const QString &key, const QJsonArray &lines,
                                             const MethodRegistry *registry, const QString &machine) const
{
    const TSonucBilgisi session = m_fixture->login(machine);
    const QList<RpcValue> args{StandinFixture::record(session), RpcValue::fromText(key), RpcValue::json(json(lines)),
                               RpcValue::null()};
    // With no registry the call goes through the fixture like the other helpers. Otherwise the
    // method is invoked with argument metadata from the server catalogue and a localhost call
    // context, which lets repeatedKeyAddsOnce call through a second Storage on the same database.
    if (!registry)
        return jsonResult(m_fixture->call(u"HizliSepetEkle2"_s, args));
    const MethodImpl *method = registry->find(u"HizliSepetEkle2"_s);
    const ServerMethodInfo *info = ServerMethodCatalogue::instance().find(u"HizliSepetEkle2"_s);
    return jsonResult((*method)(MethodArgs(*info, args),
                                CallContext{QHostAddress(QHostAddress::LocalHost), m_fixture->signIn(machine)}));
}

QJsonArray TestStandinQuickOrder::manyLines(int count) const
{
    QJsonArray lines;
    // Ordering by id with LIMIT keeps the list the same on every backend.
    // wholeListIsOneTransaction cycles through products.size(), so a smaller catalogue still
    // yields a full list.
    Sql ids(m_fixture->storage().database().connection(), u"SELECT id FROM products ORDER BY id LIMIT ?"_s);
    ids.bind(count).exec();
    while (ids.next())
        lines.append(QJsonObject{{u"stokno"_s, ids.value(0).toInt()}, {u"miktar"_s, 2}});
    return lines;
}

QList<QVariantMap> TestStandinQuickOrder::basket() const
{
    // Reads StandinFixture::account's basket, taking the rows from the last returned value. The
    // columns are uppercase names such as STOKNO and MIKTAR.
    return StandinFixture::rows(
        m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last());
}

void TestStandinQuickOrder::resolve_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Ids>("expected");
    // The same four products are expected for the OEM text whether it is written with blanks or
    // without them.
    const Ids sharedOem{910001, 910002, 910003, 910004};
    QTest::newRow("own code") << u"QO-FILTRE-1"_s << Ids{910001};
    QTest::newRow("own code, other writing") << u"qo filtre 1"_s << Ids{910001};
    QTest::newRow("barcode") << u"8690000910011"_s << Ids{910001};
    QTest::newRow("OEM in different fields, with blanks") << u"11 42 7 953 129"_s << sharedOem;
    QTest::newRow("OEM without blanks") << u"11427953129"_s << sharedOem;
    QTest::newRow("OEM of one product") << u"qo-tek-oem 77"_s << Ids{910005};
    // 910002 also carries this number, yet only 910006 is expected, because the text is 910006's
    // own code.
    QTest::newRow("a code wins over another's OEM") << u"W71295"_s << Ids{910006};
    QTest::newRow("nothing carries it") << u"YOK-BÖYLE-BİR-PARÇA"_s << Ids{};
    QTest::newRow("empty") << QString() << Ids{};
    // The text must come back as one entry with no products, with no error and no change to the
    // data.
    QTest::newRow("SQL-looking text") << u"'; DROP TABLE products; --"_s << Ids{};
}

// One text in gives exactly one result entry. Ids are compared as sets, so the order of urunler is
// not checked.
void TestStandinQuickOrder::resolve()
{
    QFETCH(QString, text);
    QFETCH(Ids, expected);
    const QJsonArray result = resolveTexts({text});
    QCOMPARE(result.size(), 1);
    QSet<int> found;
    for (const QJsonValue &product : result.first().toObject().value(u"urunler"_s).toArray())
        found.insert(product.toObject().value(u"stokno"_s).toInt());
    QCOMPARE(found, QSet<int>(expected.cbegin(), expected.cend()));
}

void TestStandinQuickOrder::resolveKeepsOrderAndRefusesHugeBatches()
{
    QStringList texts;
    // Even i gives "yok i", which matches nothing, and odd i gives QO-TEK, which matches one
    // product. Entry i must therefore hold i % 2 products (entry 0 has 0, entry 1 has 1), which
    // shows that results keep the order of the inputs.
    for (int i = 0; i < 700; ++i)
        texts << (i % 2 ? u"QO-TEK"_s : u"yok %1"_s.arg(i));
    const QJsonArray result = resolveTexts(texts);
    QCOMPARE(result.size(), texts.size());
    for (int i = 0; i < texts.size(); ++i)
        QCOMPARE(result.at(i).toObject().value(u"urunler"_s).toArray().size(), i % 2);

    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // 2001 is one above the limit named in the expected message. The refusal is a MethodError,
    // while the wrong argument shape below is an RpcError with code BadArguments.
    QStringList tooMany(2001, u"QO-TEK"_s);
    try {
        m_fixture->call(u"HizliSiparisCoz"_s,
                        {StandinFixture::record(session), RpcValue::json(json(QJsonArray::fromStringList(tooMany))),
                         RpcValue::null()});
        QFAIL("a batch above the limit was taken");
    } catch (const MethodError &error) {
        QCOMPARE(error.message(), u"Bir seferde en çok 2000 satır gönderilebilir."_s);
    }
    // Not a list: the call's arguments do not fit the method.
    try {
        m_fixture->call(u"HizliSiparisCoz"_s,
                        {StandinFixture::record(session), RpcValue::json("{\"not\": \"a list\"}"), RpcValue::null()});
        QFAIL("an object was taken for the list");
    } catch (const RpcError &error) {
        QCOMPARE(error.code(), RpcErrorCode::BadArguments);
    }
}

void TestStandinQuickOrder::addRefusesMoreDecimalsThanALineHolds()
{
    // 1.0005 has four decimals and is refused with a reason. 2.125 has three and is stored.
    // Replies are per line, so one bad line does not stop the others.
    const QJsonArray result = add({QJsonObject{{u"stokno"_s, 910004}, {u"miktar"_s, 1.0005}},
                                   QJsonObject{{u"stokno"_s, 910005}, {u"miktar"_s, 2.125}}});
    QCOMPARE(result.at(0).toObject().value(u"hata"_s).toString(), u"Miktar en çok 3 ondalık basamaklı olabilir."_s);
    QVERIFY(result.at(1).toObject().contains(u"sirano"_s));
    const QList<QVariantMap> lines = basket();
    QCOMPARE(lines.size(), 1);
    QCOMPARE(lines.first().value(u"MIKTAR"_s).toDouble(), 2.125);
}

void TestStandinQuickOrder::addStoresGoodLinesAndGivesReasons()
{
    // Expected per index: 0 ok, 1 unknown product, 2 fractional quantity accepted, 3 zero and 4 a
    // text quantity both refused as not greater than zero, 5 over the 100000 cap, 6 ok.
    const QJsonArray lines{
        QJsonObject{{u"stokno"_s, 910001}, {u"miktar"_s, 2}},
        QJsonObject{{u"stokno"_s, 999999}, {u"miktar"_s, 1}},
        QJsonObject{{u"stokno"_s, 910005}, {u"miktar"_s, 1.5}},
        QJsonObject{{u"stokno"_s, 910002}, {u"miktar"_s, 0}},
        QJsonObject{{u"stokno"_s, 910002}, {u"miktar"_s, u"iki"_s}},
        QJsonObject{{u"stokno"_s, 910003}, {u"miktar"_s, 200000}},
        // The same product twice in one batch ends as one line holding both.
        QJsonObject{{u"stokno"_s, 910001}, {u"miktar"_s, 3}},
    };
    const QJsonArray result = add(lines);
    QCOMPARE(result.size(), lines.size());
    const QStringList reasons = [&] {
        QStringList r;
        for (const QJsonValue &v : result)
            r << v.toObject().value(u"hata"_s).toString();
        return r;
    }();
    // Accepted lines carry no hata field, and value().toString() of a missing key is an empty
    // QString, which matches the QString() entries.
    QCOMPARE(reasons, (QStringList{QString(), u"Ürün bulunamadı."_s, QString(), u"Miktar sıfırdan büyük olmalı."_s,
                                   u"Miktar sıfırdan büyük olmalı."_s,
                                   u"Sepette bir üründen en çok 100000 adet olabilir."_s, QString()}));
    QCOMPARE(result.at(0).toObject().value(u"sirano"_s), result.at(6).toObject().value(u"sirano"_s));

    QMap<int, double> stored;
    for (const QVariantMap &row : basket())
        stored[row.value(u"STOKNO"_s).toInt()] += row.value(u"MIKTAR"_s).toDouble();
    QCOMPARE(stored, (QMap<int, double>{{910001, 5}, {910005, 1.5}}));

    // Above the most a line may hold together with what the basket has: refused, the rest kept.
    const QJsonArray more = add({QJsonObject{{u"stokno"_s, 910001}, {u"miktar"_s, 99999}},
                                 QJsonObject{{u"stokno"_s, 910006}, {u"miktar"_s, 1}}});
    // 5 already in the basket plus 99999 gives 100004, above 100000. 910006 is still added, so the
    // basket holds 910001, 910005 and 910006: three rows.
    QCOMPARE(more.at(0).toObject().value(u"hata"_s).toString(), u"Sepette bir üründen en çok 100000 adet olabilir."_s);
    QVERIFY(more.at(1).toObject().contains(u"sirano"_s));
    QCOMPARE(basket().size(), 3);
}

void TestStandinQuickOrder::addPricesAsTheSingleAdd_data()
{
    QTest::addColumn<int>("productId");
    QTest::addColumn<QString>("machine");
    QTest::newRow("discounted") << 900001 << StandinFixture::customerMachine;
    QTest::newRow("on campaign") << 900002 << StandinFixture::customerMachine;
    // The same product as the row above, but logged in from another machine, whose session names a
    // different account.
    QTest::newRow("campaign hidden from type 4") << 900002 << StandinFixture::typeFourMachine;
}

void TestStandinQuickOrder::addPricesAsTheSingleAdd()
{
    QFETCH(int, productId);
    QFETCH(QString, machine);
    const TSonucBilgisi session = m_fixture->login(machine);
    // The account comes from the session rather than StandinFixture::account, so this basket is
    // cleared before, between and after the two adds.
    const int accountId = session.CARINO();
    m_fixture->storage().basket().removeAll(accountId);
    // Only the first row is compared. Each add goes into an emptied basket, so that row is the
    // line just added. Values are compared as strings per column.
    const auto priced = [&] {
        const QList<QVariantMap> rows = StandinFixture::rows(
            m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(accountId), RpcValue::null()}).last());
        QStringList values;
        for (const QString &column : {u"BIRIMFIYAT"_s, u"INDIRIMORANI1"_s, u"INDIRIMORANI2"_s, u"INDIRIMORANI3"_s,
                                      u"INDIRIMORANI4"_s, u"KDV"_s, u"TUTAR"_s, u"NETTUTAR"_s, u"VERGITUTARI"_s})
            values << column + u"="_s + rows.value(0).value(column).toString();
        return values;
    };

    // The single-line add runs first, and its priced columns become the reference that the batch
    // add at 278 must equal.
    m_fixture->call(u"SepetEkle2"_s,
                    {StandinFixture::record(session), RpcValue::int32(accountId), RpcValue::int32(productId),
                     RpcValue::fromText(u"X"_s), RpcValue::fromText(u"X"_s), RpcValue::fromDouble(3),
                     RpcValue::fromDouble(20), RpcValue::fromDouble(1), RpcValue::fromDouble(0), RpcValue::int32(1),
                     RpcValue::int32(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0),
                     RpcValue::null()});
    const QStringList single = priced();
    m_fixture->storage().basket().removeAll(accountId);

    const QJsonArray lines{QJsonObject{{u"stokno"_s, productId}, {u"miktar"_s, 3}}};
    const QList<RpcValue> values = m_fixture->call(
        u"HizliSepetEkle"_s, {StandinFixture::record(session), RpcValue::json(json(lines)), RpcValue::null()});
    QVERIFY(jsonResult(values).first().toObject().contains(u"sirano"_s));
    QCOMPARE(priced(), single);
    m_fixture->storage().basket().removeAll(accountId);
}

void TestStandinQuickOrder::addIsOneTransaction()
{
    const QString table = u"basket_lines"_s;
    if (m_fixture->isPostgres()) {
        // PostgreSQL needs a trigger function plus a trigger, while SQLite takes a WHEN clause and
        // RAISE(ABORT). In both, the second line (910005) fails on insert after 910001 is already
        // inserted.
        m_fixture->exec(u"CREATE OR REPLACE FUNCTION injected_fault() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.product_id = 910005 THEN RAISE EXCEPTION 'injected'; END IF; "
                        "RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE INSERT ON basket_lines "
                        "FOR EACH ROW EXECUTE FUNCTION injected_fault()"_s);
    } else {
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE INSERT ON basket_lines WHEN NEW.product_id = 910005 "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s);
    }
    const QJsonArray lines{QJsonObject{{u"stokno"_s, 910001}, {u"miktar"_s, 1}},
                           QJsonObject{{u"stokno"_s, 910005}, {u"miktar"_s, 1}}};
    QVERIFY_THROWS_EXCEPTION(MethodError, add(lines));
    // PostgreSQL's DROP TRIGGER needs the table name and SQLite's does not. The empty basket
    // afterwards shows that the 910001 insert was undone with the failed one.
    m_fixture->exec(u"DROP TRIGGER injected_fault"_s + (m_fixture->isPostgres() ? u" ON "_s + table : QString()));
    QCOMPARE(basket().size(), 0);
}

void TestStandinQuickOrder::addManyRefusesAnotherAccountsLine()
{
    NewBasketLine ours;
    ours.accountId = StandinFixture::account;
    ours.productId = 910001;
    ours.quantity = 1;
    NewBasketLine theirs = ours;
    theirs.accountId = StandinFixture::otherAccount;
    // The second line belongs to otherAccount while addMany is called for account. The whole call
    // throws, and neither basket keeps a line, not even the matching one.
    QVERIFY_THROWS_EXCEPTION(StorageError,
                             m_fixture->storage().basket().addMany(StandinFixture::account, {ours, theirs}));
    QCOMPARE(m_fixture->storage().basket().lines(StandinFixture::account).size(), 0);
    QCOMPARE(m_fixture->storage().basket().lines(StandinFixture::otherAccount).size(), 0);
}

void TestStandinQuickOrder::wholeListIsOneTransaction()
{
    // A list longer than the parts a client used to send: every product of the catalogue again and
    // again, 2 each time. It fails where a product's line would reach 10, at the fifth round (past
    // line 1,000): nothing of it stays, not even the lines before.
    const QJsonArray products = manyLines(1500);
    QJsonArray lines;
    for (int i = 0; i < 1500; ++i)
        lines.append(products.at(i % products.size()));
    QVERIFY(products.size() * 4 > 1000 && products.size() * 4 < 1500);
    if (m_fixture->isPostgres()) {
        m_fixture->exec(u"CREATE OR REPLACE FUNCTION injected_fault() RETURNS trigger AS $$ BEGIN "
                        "IF NEW.quantity >= 10 THEN RAISE EXCEPTION 'injected'; END IF; "
                        "RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        // BEFORE UPDATE means first inserts pass. The trigger fires only when a line already in
        // the basket is raised to 10 or more.
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE UPDATE ON basket_lines "
                        "FOR EACH ROW EXECUTE FUNCTION injected_fault()"_s);
    } else {
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE UPDATE ON basket_lines WHEN NEW.quantity >= 10 "
                        "BEGIN SELECT RAISE(ABORT, 'injected'); END"_s);
    }
    QVERIFY_THROWS_EXCEPTION(MethodError, addWithKey(u"liste-1"_s, lines));
    m_fixture->exec(u"DROP TRIGGER injected_fault"_s + (m_fixture->isPostgres() ? u" ON basket_lines"_s : QString()));
    QCOMPARE(basket().size(), 0);

    // The failed press is not remembered: sent again, it adds the whole list.
    QCOMPARE(addWithKey(u"liste-1"_s, lines).size(), 1500);
    const QList<QVariantMap> stored = basket();
    QCOMPARE(stored.size(), products.size());
    double total = 0;
    for (const QVariantMap &line : stored)
        total += line.value(u"MIKTAR"_s).toDouble();
    QCOMPARE(total, 1500 * 2.0);
}

void TestStandinQuickOrder::repeatedKeyAddsOnce()
{
    const QJsonArray lines{QJsonObject{{u"stokno"_s, 910001}, {u"miktar"_s, 3}},
                           QJsonObject{{u"stokno"_s, 910005}, {u"miktar"_s, 2}},
                           QJsonObject{{u"stokno"_s, 999999}, {u"miktar"_s, 1}}};
    const auto quantities = [this] {
        QMap<int, double> m;
        for (const QVariantMap &line : basket())
            m[line.value(u"STOKNO"_s).toInt()] += line.value(u"MIKTAR"_s).toDouble();
        return m;
    };
    // 999999 is unknown, so only two products are stored: 910001 with 3 and 910005 with 2.
    const QJsonArray first = addWithKey(u"basis-7f3a"_s, lines);
    QCOMPARE(quantities(), (QMap<int, double>{{910001, 3}, {910005, 2}}));

    // The answer was lost and the client sends the press again: the same answer, nothing added.
    QCOMPARE(addWithKey(u"basis-7f3a"_s, lines), first);
    QCOMPARE(quantities(), (QMap<int, double>{{910001, 3}, {910005, 2}}));

    // Another server process on the same database (or this one after a restart) knows the key too.
    QString error;
    const std::optional<DatabaseUrl> url = DatabaseUrl::parse(m_fixture->databaseUrl(), &error);
    QVERIFY2(url, qPrintable(error));
    // A second Storage and MethodRegistry are opened from the fixture's database URL. The same key
    // through them still returns the first reply, so the key is not held by the fixture's storage
    // object.
    std::unique_ptr<Storage> other = Storage::open(*url);
    MethodRegistry otherRegistry;
    registerAllMethods(otherRegistry, *other);
    QCOMPARE(addWithKey(u"basis-7f3a"_s, lines, &otherRegistry), first);
    QCOMPARE(quantities(), (QMap<int, double>{{910001, 3}, {910005, 2}}));

    // A new press adds again; the key belongs to its account only.
    addWithKey(u"basis-8000"_s, lines);
    QCOMPARE(quantities(), (QMap<int, double>{{910001, 6}, {910005, 4}}));
    m_fixture->storage().basket().removeAll(StandinFixture::typeFourAccount);
    // The already-used key, sent from TEST-MACHINE-4B, still adds both known lines to
    // typeFourAccount, whose basket was cleared just before.
    addWithKey(u"basis-7f3a"_s, lines, nullptr, u"TEST-MACHINE-4B"_s);
    QCOMPARE(m_fixture->storage().basket().lines(StandinFixture::typeFourAccount).size(), 2);
    // An empty key is refused with a MethodError.
    QVERIFY_THROWS_EXCEPTION(MethodError, addWithKey(QString(), lines));
}

void TestStandinQuickOrder::equivalentsShareAnOemNumber()
{
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // The result includes the asked product itself, as 910006 returning only {910006} shows.
    const auto equivalents = [&](int productId) {
        QSet<int> ids;
        for (const QVariantMap &row :
             StandinFixture::rows(m_fixture
                                      ->call(u"MuadilleriVer"_s, {RpcValue::int32(productId),
                                                                  StandinFixture::record(session), RpcValue::null()})
                                      .last()))
            ids.insert(row.value(u"STOK_STOKNO"_s).toInt());
        return ids;
    };
    // 910004 holds the number as its maker code only: no equivalent. 910002 also carries W 712/95,
    // which is 910006's own code, not an OEM number of it.
    QCOMPARE(equivalents(910001), (QSet<int>{910001, 910002, 910003}));
    QCOMPARE(equivalents(910002), (QSet<int>{910001, 910002, 910003}));
    QCOMPARE(equivalents(910006), (QSet<int>{910006}));
    // An unknown product id makes MuadilleriVer throw instead of returning an empty list.
    QVERIFY_THROWS_EXCEPTION(MethodError, equivalents(999999));
}

// Parts of other brands made to the same vehicle maker's number: equivalents of the same kind.
void TestStandinQuickOrder::demoProductsHaveEquivalents()
{
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    const CatalogueStore &catalogue = m_fixture->storage().catalogue();
    int withOthers = 0;
    QSet<QString> brands;
    // Ids 1 to 300 must all exist. Each equivalent returned must share the asking product's
    // subGroup, and the failure message names both codes.
    for (int id = 1; id <= 300; ++id) {
        const std::optional<Product> product = catalogue.product(id);
        QVERIFY(product);
        const QList<QVariantMap> rows = StandinFixture::rows(
            m_fixture
                ->call(u"MuadilleriVer"_s, {RpcValue::int32(id), StandinFixture::record(session), RpcValue::null()})
                .last());
        for (const QVariantMap &row : rows) {
            const std::optional<Product> other = catalogue.product(row.value(u"STOK_STOKNO"_s).toInt());
            QVERIFY(other);
            QVERIFY2(other->subGroup == product->subGroup, qPrintable(product->code + u" / "_s + other->code));
            brands.insert(other->brand);
        }
        // Counts products with at least one equivalent besides themselves, since every result
        // includes the product asked for.
        withOthers += rows.size() > 1 ? 1 : 0;
    }
    QVERIFY2(withOthers >= 100, qPrintable(QString::number(withOthers))); // a third of the catalogue
    QVERIFY(brands.size() > 5);
}

void TestStandinQuickOrder::fullOemSearchFindsEveryCarrier_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("as written in one field") << u"11 42 7 953 129"_s;
    QTest::newRow("without blanks") << u"11427953129"_s;
    QTest::newRow("with dashes") << u"1142-7953-129"_s;
}

void TestStandinQuickOrder::fullOemSearchFindsEveryCarrier()
{
    QFETCH(QString, text);
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    QSet<int> found;
    for (const QVariantMap &row :
         StandinFixture::rows(m_fixture
                                  ->call(u"StokAraGetir"_s,
                                         {RpcValue::fromText(text), StandinFixture::record(session), RpcValue::null()})
                                  .last()))
        found.insert(row.value(u"STOK_STOKNO"_s).toInt());
    // Only a subset check: the three products must be found, and other matches are allowed.
    QVERIFY(found.contains(QSet<int>{910001, 910002, 910003}));
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    // The whole suite runs once per backend with the same arguments. The exit code is the total
    // number of failures across backends.
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinQuickOrder test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_quickorder.moc"
