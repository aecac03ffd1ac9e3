/*
 * Exercises server methods through the fixture's registry, once for each database backend that
 * StandinFixture::backends() lists; main builds a fresh TestStandinMethods per backend and adds up
 * the failure counts. initTestCase builds one StandinFixture for the backend, and init empties the
 * baskets of the two main fixture accounts before each test, so tests start from the seeded
 * catalogue with no basket lines. Calls go through m_fixture->call with positional RpcValue
 * arguments ending in a null, and the reply entry at that null's position carries the result. The
 * private helpers build those argument lists and turn returned tables into rows of named columns.
 * Tests that insert products or add triggers remove them again before returning.
 */
#include "support/StandinFixture.h"

#include "platform/rpc/RpcError.h"
#include "platform/table/TablePacket.h"
#include "storage/CatalogueStore.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QScopeGuard>
#include <QSet>
#include <QTest>
#include <QThread>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

// The server methods called through the registry, on every available database.
class TestStandinMethods : public QObject
{
    Q_OBJECT

public:
    // Takes the backend name that StandinFixture is built with in initTestCase.
    explicit TestStandinMethods(QString backend) : m_backend(std::move(backend)) {}

private slots:
    // One fixture serves every test function of this backend's run; cleanupTestCase releases it.
    void initTestCase() { m_fixture = std::make_unique<StandinFixture>(m_backend); }
    void cleanupTestCase() { m_fixture.reset(); }
    void init()
    {
        // Only the two main accounts are cleared here, so tests that touch typeFourAccount's
        // basket clear it themselves.
        m_fixture->storage().basket().removeAll(StandinFixture::account);
        m_fixture->storage().basket().removeAll(StandinFixture::otherAccount);
    }

    void loginKnownIdentity();
    void loginUnknownIdentity();
    void unknownIdentitiesAreLimitedPerAddress();
    void search_data();
    void search();
    void searchFindsTheNumberWithoutItsPrefix_data();
    void searchFindsTheNumberWithoutItsPrefix();
    void searchWordCountsFollowTheIndex();
    void searchFillsTheListPastRepeatedProducts();
    void searchPricesForTheAccount();
    void searchCampaignHiddenFromTypeFour();
    void searchRefusesOtherAccount();
    void newListFollowsTheAccountsType();
    void staffForTypeFourAccountSeesNoCampaign_data();
    void staffForTypeFourAccountSeesNoCampaign();
    void basketLineCostsWhatTheListShowed();
    void productListsHaveEveryColumn_data();
    void productListsHaveEveryColumn();
    void basketAddUpdateTickDelete();
    void basketKeepsQuantitiesAsGiven_data();
    void basketKeepsQuantitiesAsGiven();
    void basketPriceChangeOnlyForStaff();
    void basketHasAllColumns();
    void orderTakesExactlyTheTickedLines();
    void orderWithNothingTicked();
    void resendOfTheLastOrder_data();
    void resendOfTheLastOrder();
    void tickWaitsForTheOrderBeingStored();
    void orderIsAtomic_data();
    void orderIsAtomic();
    void concurrentBasketChanges();
    void badArgumentsChangeNothing_data();
    void badArgumentsChangeNothing();
    void choiceReaders();
    void pictureStream();

private:
    QList<RpcValue> addArgs(const TSonucBilgisi &session, int productId, double quantity) const;
    int addLine(int productId, double quantity);
    QList<QVariantMap> basket(int accountId = StandinFixture::account) const;
    QList<QVariantMap> search(const QString &text, const QString &machine = StandinFixture::customerMachine) const;
    qint64 count(const QString &table) const;
    QList<RpcValue> orderArgs(int delivery, int cargoKind, const QString &note, int company) const;

    QString m_backend;
    // Created in initTestCase and reset in cleanupTestCase; every helper and test dereferences it,
    // so none may run outside that window.
    std::unique_ptr<StandinFixture> m_fixture;
};

// Builds the fifteen positional arguments of SepetEkle2, which SepetGuncelle2 also takes: index 0
// is the session record, 1 the account, 2 the product, 5 the quantity, 7 the unit price, 10 the
// basket line id (0 when adding), and 14 a null whose position the reply fills with the result.
QList<RpcValue> TestStandinMethods::addArgs(const TSonucBilgisi &session, int productId, double quantity) const
{
    return {StandinFixture::record(session),
            RpcValue::int32(session.CARINO()),
            RpcValue::int32(productId),
            RpcValue::fromText(u"KOD"_s),
            RpcValue::fromText(u"AD"_s),
            RpcValue::fromDouble(quantity),
            RpcValue::fromDouble(20),
            RpcValue::fromDouble(1),
            RpcValue::fromDouble(0),
            RpcValue::int32(1),
            RpcValue::int32(0),
            RpcValue::fromDouble(0),
            RpcValue::fromDouble(0),
            RpcValue::fromDouble(0),
            RpcValue::null()};
}

// Logs in as the customer machine each time, so the line goes to that session's account; it
// returns the number the reply carries at index 14, which is 1 for a new line.
int TestStandinMethods::addLine(int productId, double quantity)
{
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    const QList<RpcValue> values = m_fixture->call(u"SepetEkle2"_s, addArgs(session, productId, quantity));
    return int(values.at(14).number);
}

// Reads the basket table from the last reply entry, the one in place of the trailing null; this
// method takes the account first and has no session argument.
QList<QVariantMap> TestStandinMethods::basket(int accountId) const
{
    return StandinFixture::rows(m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(accountId), RpcValue::null()}).last());
}

// Logs in with the given machine, so that session's account and user type decide prices and
// whether campaigns show; the search text goes first, then the session record, then the null
// result slot.
QList<QVariantMap> TestStandinMethods::search(const QString &text, const QString &machine) const
{
    const TSonucBilgisi session = m_fixture->login(machine);
    return StandinFixture::rows(
        m_fixture
            ->call(u"StokAraGetir"_s, {RpcValue::fromText(text), StandinFixture::record(session), RpcValue::null()})
            .last());
}

// The fields are session, account, delivery, cargo kind, note, the session's Sirano, cargo company
// and the null slot; SiparisKaydet replies with its result at index 7, the position of that null.
QList<RpcValue> TestStandinMethods::orderArgs(int delivery, int cargoKind, const QString &note, int company) const
{
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    return {StandinFixture::record(session), RpcValue::int32(StandinFixture::account),
            RpcValue::int32(delivery),       RpcValue::int32(cargoKind),
            RpcValue::fromText(note),        RpcValue::int32(session.Sirano()),
            RpcValue::int32(company),        RpcValue::null()};
}

// The table name is joined into the statement text as given; callers here pass only fixed table
// names.
qint64 TestStandinMethods::count(const QString &table) const
{
    Sql query(m_fixture->storage().database().connection(), u"SELECT COUNT(*) FROM "_s + table);
    return Sql::scalar(query).toLongLong();
}

void TestStandinMethods::loginKnownIdentity()
{
    // Checks the session the fixture builds for the customer machine against the seeded account:
    // its user, account number, codes and customer type 3.
    const TSonucBilgisi s = m_fixture->login(StandinFixture::customerMachine);
    QVERIFY(s.Varmi());
    QCOMPARE(s.ADI(), u"TESTUSER"_s);
    QCOMPARE(s.AKTIF(), 1);
    QCOMPARE(s.CARINO(), StandinFixture::account);
    QCOMPARE(s.carikod(), u"120.09.050"_s);
    QCOMPARE(s.CariAdi(), u"TEST OTO YEDEK PARÇA"_s);
    QCOMPARE(s.MusteriTipi(), 3);
    QCOMPARE(s.Version(), 5);
    QVERIFY(s.Sirano() > 0);
    QCOMPARE(s.BILGISAYARID(), StandinFixture::customerMachine);
    // The server's own answer carries no password.
    const QByteArray raw =
        m_fixture->call(u"BuyukGetir"_s, {RpcValue::fromText(StandinFixture::customerMachine), RpcValue::null()})
            .last()
            .bytes;
    // Reads the raw reply bytes of BuyukGetir rather than the parsed session, so the check sees
    // the JSON exactly as the server sent it.
    QVERIFY(raw.contains("\"FSIFRE\":\"\""));
}

void TestStandinMethods::loginUnknownIdentity()
{
    // An unknown machine still yields a session object, one whose Varmi() is false and whose user
    // and account fields are empty or zero.
    const TSonucBilgisi s = m_fixture->login(u"NO-SUCH-COMPUTER"_s);
    QVERIFY(!s.Varmi());
    QVERIFY(s.ADI().isEmpty());
    QVERIFY(s.SIFRE().isEmpty());
    QCOMPARE(s.CARINO(), 0);
}

void TestStandinMethods::unknownIdentitiesAreLimitedPerAddress()
{
    // Guessing identities from one address: ten unknown ones are answered, then that address is
    // refused everything, a known identity too, while another address is still served.
    const CallContext guesser{QHostAddress(u"192.0.2.%1"_s.arg(m_backend.size()))};
    const CallContext other{QHostAddress(u"198.51.100.%1"_s.arg(m_backend.size()))};
    const auto ask = [this](const QString &identity, const CallContext &from) {
        return m_fixture->call(u"BuyukGetir"_s, {RpcValue::fromText(identity), RpcValue::null()}, from);
    };
    // Ten unknown identities use up the address's allowance; the eleventh guess must throw.
    for (int i = 0; i < 10; ++i)
        ask(u"TAHMIN-%1"_s.arg(i), guesser);
    QVERIFY_THROWS_EXCEPTION(MethodError, ask(u"TAHMIN-10"_s, guesser));
    // A known identity from the same address is refused as well, with the same unknown-computer
    // message, so an address over its limit cannot tell whether an identity exists.
    try {
        ask(StandinFixture::customerMachine, guesser);
        QFAIL("a known identity was handed out to an address over its limit");
    } catch (const MethodError &e) {
        QVERIFY(e.message().contains(u"tanınmayan bilgisayar"_s));
    }
    // The other address has made no guesses, so BuyukGetir still answers it with a non-empty
    // reply.
    QVERIFY(!ask(StandinFixture::customerMachine, other).last().bytes.isEmpty());
}

// The rows cover letter folding (Turkish letters, dotless i, case), word order and word prefixes,
// part numbers typed with or without separators and brand prefix, OEM numbers and barcodes, and
// texts that must find nothing. Exact number hits must come first, while prefix hits need only
// appear.
void TestStandinMethods::search_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("expected"); // product that must be found; 0 = no rows at all
    QTest::addColumn<bool>("first");   // must come first

    QTest::newRow("ascii folding") << u"yag filtresi doblo"_s << 900001 << false;
    QTest::newRow("turkish letters") << u"YAĞ FİLTRESİ"_s << 900001 << false;
    QTest::newRow("dotless and dotted i") << u"fıltresı yağ"_s << 900001 << false;
    QTest::newRow("any word order") << u"doblo yag"_s << 900001 << false;
    QTest::newRow("word prefixes") << u"fil dob"_s << 900001 << false;
    QTest::newRow("turkish in name") << u"tofas sahin balata"_s << 900002 << false;
    QTest::newRow("part number with blanks") << u"0 986 452 041"_s << 900001 << true;
    QTest::newRow("part number compact") << u"0986452041"_s << 900001 << true;
    QTest::newRow("part number dots and dashes") << u"0986-452.041"_s << 900001 << true;
    QTest::newRow("part number prefix") << u"098645"_s << 900001 << false;
    QTest::newRow("code with brand prefix") << u"bsh-0986452041"_s << 900001 << true;
    QTest::newRow("oem exact") << u"55238304"_s << 900001 << true;
    QTest::newRow("oem prefix") << u"552383"_s << 900001 << false;
    QTest::newRow("oem with blanks") << u"77365411"_s << 900002 << true;
    QTest::newRow("barcode exact") << u"8690000000012"_s << 900001 << true;
    QTest::newRow("barcode prefix") << u"869000000002"_s << 900002 << false;
    QTest::newRow("no match") << u"qqqzzzxxx"_s << 0 << false;
    QTest::newRow("sql text") << u"'; DROP TABLE products; --"_s << 0 << false;
    QTest::newRow("like wildcards") << u"%%%___"_s << 0 << false;
    QTest::newRow("punctuation only") << u"-- ..."_s << 0 << false;
}

void TestStandinMethods::search()
{
    QFETCH(QString, text);
    QFETCH(int, expected);
    QFETCH(bool, first);
    const QList<QVariantMap> rows = search(text);
    // Every reply is capped at CatalogueStore::searchLimit rows, whatever the text.
    QVERIFY(rows.size() <= CatalogueStore::searchLimit);
    // The rows with expected 0 include SQL text and LIKE wildcards: no rows may come back, and the
    // catalogue must still hold its products afterwards.
    if (expected == 0) {
        QVERIFY2(rows.isEmpty(), qPrintable(QString::number(rows.size())));
        QVERIFY(count(u"products"_s) > 300); // the statement text never reached the database as SQL
        return;
    }
    QList<int> ids;
    // In search rows STOK_STOKNO carries the product id.
    for (const QVariantMap &row : rows)
        ids.append(row.value(u"STOK_STOKNO"_s).toInt());
    QVERIFY2(ids.contains(expected), qPrintable(text));
    // For an exact part number, OEM number or barcode, the product must rank first; for example
    // "0986452041" must put 900001 at index 0.
    if (first)
        QCOMPARE(ids.first(), expected);
}

void TestStandinMethods::searchFindsTheNumberWithoutItsPrefix_data()
{
    // All rows search for one product that the test inserts with the code "BSH-0 986 489 333". A
    // number that is only the beginning of that code may rank below others, and the SQL rows must
    // find nothing and leave search_codes unchanged.
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("found");
    QTest::addColumn<bool>("first"); // a whole number comes before numbers that only begin with it
    QTest::newRow("as the maker prints it") << u"0986489333"_s << true << true;
    QTest::newRow("blanks") << u"0 986 489 333"_s << true << true;
    QTest::newRow("dashes") << u"0986-489-333"_s << true << true;
    QTest::newRow("dots") << u"0.986.489.333"_s << true << true;
    QTest::newRow("prefix without separator") << u"BSH0986489333"_s << true << true;
    QTest::newRow("prefix as stored") << u"BSH-0 986 489 333"_s << true << true;
    QTest::newRow("beginning of the number") << u"0986489"_s << true << false;
    QTest::newRow("SQL after the number") << u"0986489333' OR '1'='1"_s << false << false;
    QTest::newRow("SQL instead of the number") << u"0'; DELETE FROM search_codes; --"_s << false << false;
}

void TestStandinMethods::searchFindsTheNumberWithoutItsPrefix()
{
    QFETCH(QString, text);
    QFETCH(bool, found);
    QFETCH(bool, first);
    // Only the code carries the number: no maker code or OEM number spells it without the prefix.
    Product p;
    // A fixed id that cleanUp deletes again when the function returns.
    p.id = 960001;
    p.code = u"BSH-0 986 489 333"_s;
    p.name = u"HAVA FİLTRESİ KUZGUN"_s;
    p.vat = 20;
    p.listPrice = 10;
    {
        // The insert is committed before the search runs, and the Transaction object goes out of
        // scope right after the commit.
        Transaction transaction(m_fixture->storage().database());
        CatalogueStore::insertProducts(transaction.db(), {p});
        transaction.commit();
    }
    const QSqlDatabase db = m_fixture->storage().database().connection();
    // qScopeGuard runs the clean-up whenever the function leaves, also when a QVERIFY fails and
    // returns early, so the product never stays behind for the next data row.
    const auto cleanUp = qScopeGuard([&db, &p] {
        // The word counts follow the index, which the product's rows leave with it.
        Sql uncount(db, u"UPDATE search_word_counts SET products = products - 1 "
                        "WHERE token IN (SELECT token FROM search_words WHERE product_id = ?)"_s);
        // This must run before the DELETE: the subquery finds the product's tokens through
        // search_words, and once those rows are gone no count would be lowered.
        uncount.bind(p.id).exec();
        Sql remove(db, u"DELETE FROM products WHERE id = ?"_s);
        remove.bind(p.id).exec();
    });
    // Taken after the insert, so any later difference can only come from the search itself.
    const qint64 codes = count(u"search_codes"_s);

    QList<int> ids;
    for (const QVariantMap &row : search(text))
        ids.append(row.value(u"STOK_STOKNO"_s).toInt());
    if (found) {
        QVERIFY2(ids.contains(p.id), qPrintable(text));
        if (first)
            QCOMPARE(ids.first(), p.id);
    } else {
        QVERIFY2(ids.isEmpty(), qPrintable(QString::number(ids.size())));
        // An unchanged search_codes count shows that the DELETE text inside the search did not
        // run.
        QCOMPARE(count(u"search_codes"_s), codes);
    }
}

// Compares each token's stored product count with the number of search_words rows for it; through
// the LEFT JOIN, a token with no count row shows up as NULL and counts as differing.
void TestStandinMethods::searchWordCountsFollowTheIndex()
{
    // The counts choose which word of a search leads: each must be its word's number of products.
    Sql differing(
        m_fixture->storage().database().connection(),
        u"SELECT COUNT(*) FROM (SELECT token, COUNT(*) AS n FROM search_words GROUP BY token) w "
        "LEFT JOIN search_word_counts c ON c.token = w.token WHERE c.products IS NULL OR c.products <> w.n"_s);
    QCOMPARE(Sql::scalar(differing).toLongLong(), 0);
    // More than 100 count rows show that the comparison ran over a filled index and not an empty
    // one.
    QVERIFY(count(u"search_word_counts"_s) > 100);
}

void TestStandinMethods::searchFillsTheListPastRepeatedProducts()
{
    // 300 products carry two words that begin with the searched one and 300 more carry a third: the
    // rows of the first 300 come twice, yet the list must still fill up from the others.
    const int first = 950000;
    QList<Product> products;
    for (int i = 0; i < 600; ++i) {
        Product p;
        p.id = first + i;
        p.code = u"ZMK-%1"_s.arg(i);
        // Each of the first 300 names holds two words that start with zamak, while the other 300
        // hold only ZAMAKLIK, which also starts with it.
        p.name = i < 300 ? u"ZAMAK ZAMAKLI"_s : u"ZAMAKLIK"_s;
        p.vat = 20;
        p.listPrice = 10;
        products.append(p);
    }
    {
        Transaction transaction(m_fixture->storage().database());
        CatalogueStore::insertProducts(transaction.db(), products);
        transaction.commit();
    }
    const QSqlDatabase db = m_fixture->storage().database().connection();
    const auto cleanUp = qScopeGuard([&db, first] {
        Sql remove(db, u"DELETE FROM products WHERE id >= ? AND id < ?"_s);
        remove.bind(first).bind(first + 600).exec();
    });

    // The search is typed in lower case and must still match the upper-case names.
    const QList<QVariantMap> rows = search(u"zamak"_s);
    QSet<int> ids;
    for (const QVariantMap &row : rows)
        ids.insert(row.value(u"STOK_STOKNO"_s).toInt());
    // A full list with as many distinct ids as rows shows that no product was listed twice and
    // that repeated matches did not shrink the list below the limit.
    QCOMPARE(rows.size(), CatalogueStore::searchLimit);
    QCOMPARE(ids.size(), CatalogueStore::searchLimit);
    // At least one id from the second 300 shows that the list reached past the products with
    // repeated words.
    QVERIFY(std::any_of(ids.cbegin(), ids.cend(), [first](int id) { return id >= first + 300; }));
}

void TestStandinMethods::searchPricesForTheAccount()
{
    // This part number finds 900001 first, priced for the customer account of type 3.
    const QList<QVariantMap> rows = search(u"0986452041"_s);
    QVERIFY(!rows.isEmpty());
    const QVariantMap &p = rows.first();
    // 300 less 10 % and then 5 %: 256.50; with 20 % VAT 307.80.
    QCOMPARE(p.value(u"LISTEFIYAT1"_s).toDouble(), 300.0);
    QCOMPARE(p.value(u"FIYAT"_s).toDouble(), 300.0);
    QCOMPARE(p.value(u"IND1"_s).toDouble(), 10.0);
    QCOMPARE(p.value(u"IND2"_s).toDouble(), 5.0);
    QCOMPARE(p.value(u"NETFIYAT"_s).toDouble(), 256.5);
    QCOMPARE(p.value(u"KDVDAHIL"_s).toDouble(), 307.8);
    QCOMPARE(p.value(u"INDIRIMYAZI"_s).toString(), u"10+5"_s);
    // K 0 with KAMPFIYAT 0 marks a product that is not on campaign.
    QCOMPARE(p.value(u"K"_s).toInt(), 0);
    QCOMPARE(p.value(u"KAMPFIYAT"_s).toDouble(), 0.0);
    QCOMPARE(p.value(u"BARKOD"_s).toString(), u"BSH-0 986 452 041"_s);
    QCOMPARE(p.value(u"BARKOD_BARKODNO"_s).toString(), u"8690000000012"_s);
    QCOMPARE(p.value(u"KALAN"_s).toInt(), 40);

    // A brand rule is more specific than the general one: HELLA 20 %, VAT 10 %.
    const QVariantMap bulb = search(u"AMPUL H7"_s).first();
    QCOMPARE(bulb.value(u"STOK_STOKNO"_s).toInt(), 900003);
    QCOMPARE(bulb.value(u"NETFIYAT"_s).toDouble(), 79.99);
    // 79.99 with 10 % VAT is 87.989, shown rounded to 87.99.
    QCOMPARE(bulb.value(u"KDVDAHIL"_s).toDouble(), 87.99);

    // The campaign product: sold at its campaign price without further discount.
    const QVariantMap pads = search(u"GDB1234"_s).first();
    QCOMPARE(pads.value(u"K"_s).toInt(), 1);
    QCOMPARE(pads.value(u"KAMPFIYAT"_s).toDouble(), 800.0);
    QCOMPARE(pads.value(u"FIYAT"_s).toDouble(), 800.0);
    QCOMPARE(pads.value(u"NETFIYAT"_s).toDouble(), 800.0);
    // 800 with 20 % VAT gives 960, and IND1 0 shows that no account discount is taken on top of
    // the campaign price.
    QCOMPARE(pads.value(u"KDVDAHIL"_s).toDouble(), 960.0);
    QCOMPARE(pads.value(u"IND1"_s).toDouble(), 0.0);
}

void TestStandinMethods::searchCampaignHiddenFromTypeFour()
{
    // The type-four machine sees 900002 without its campaign: the list price 1000 less 10 % is
    // 900, and less 5 % more it is 855.
    const QVariantMap pads = search(u"GDB1234"_s, StandinFixture::typeFourMachine).first();
    QCOMPARE(pads.value(u"K"_s).toInt(), 0);
    QCOMPARE(pads.value(u"KAMPFIYAT"_s).toDouble(), 0.0);
    QCOMPARE(pads.value(u"FIYAT"_s).toDouble(), 1000.0);
    QCOMPARE(pads.value(u"NETFIYAT"_s).toDouble(), 855.0);

    // KampanyaliVer2 takes the account, a user type and the null slot: type 4 gets an empty list,
    // type 3 the campaign rows.
    const QList<RpcValue> empty = m_fixture->call(
        u"KampanyaliVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(4), RpcValue::null()});
    QVERIFY(StandinFixture::rows(empty.last()).isEmpty());
    const QList<RpcValue> offered = m_fixture->call(
        u"KampanyaliVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(3), RpcValue::null()});
    const QList<QVariantMap> campaign = StandinFixture::rows(offered.last());
    QVERIFY(!campaign.isEmpty());
    for (const QVariantMap &row : campaign) {
        QCOMPARE(row.value(u"K"_s).toInt(), 1);
        // Each campaign row must be cheaper than its ESKIFIYAT.
        QVERIFY(row.value(u"FIYAT"_s).toDouble() < row.value(u"ESKIFIYAT"_s).toDouble());
    }
}

void TestStandinMethods::searchRefusesOtherAccount()
{
    // The customer session is edited to name otherAccount, and the server must refuse it rather
    // than price for that account.
    TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    session.setCARINO(StandinFixture::otherAccount);
    QVERIFY_THROWS_EXCEPTION(MethodError,
                             m_fixture->call(u"StokAraGetir"_s, {RpcValue::fromText(u"filtre"_s),
                                                                 StandinFixture::record(session), RpcValue::null()}));
    // Staff may act for any account.
    TSonucBilgisi staff = m_fixture->login(StandinFixture::staffMachine);
    staff.setCARINO(StandinFixture::otherAccount);
    const QList<RpcValue> values = m_fixture->call(
        u"StokAraGetir"_s, {RpcValue::fromText(u"0986452041"_s), StandinFixture::record(staff), RpcValue::null()});
    // For otherAccount the same part shows NETFIYAT 300, its full list price, against 256.5 for
    // the customer's account.
    QCOMPARE(StandinFixture::rows(values.last()).first().value(u"NETFIYAT"_s).toDouble(), 300.0);
}

void TestStandinMethods::newListFollowsTheAccountsType()
{
    // Returns the row of product 900002 from YenilerVer2 for the account, or an empty map when it
    // is missing, which then fails the comparisons below.
    const auto padsIn = [this](int accountId) {
        const QList<RpcValue> values =
            m_fixture->call(u"YenilerVer2"_s, {RpcValue::int32(accountId), RpcValue::null()});
        for (const QVariantMap &row : StandinFixture::rows(values.last())) {
            if (row.value(u"STOK_STOKNO"_s).toInt() == 900002)
                return row;
        }
        return QVariantMap();
    };
    const QVariantMap offered = padsIn(StandinFixture::account);
    // Y 1 marks the row as new; for the type-3 account 900002 is on campaign at 800, which is 20 %
    // below its list price of 1000.
    QCOMPARE(offered.value(u"Y"_s).toInt(), 1);
    QCOMPARE(offered.value(u"K"_s).toInt(), 1);
    QCOMPARE(offered.value(u"FIYAT"_s).toDouble(), 800.0);
    QCOMPARE(offered.value(u"INDIRIM"_s).toDouble(), 20.0);
    // An account with only type 4 users gets the list price with its discounts, as in its search.
    const QVariantMap master = padsIn(StandinFixture::typeFourAccount);
    QCOMPARE(master.value(u"K"_s).toInt(), 0);
    QCOMPARE(master.value(u"KAMPFIYAT"_s).toDouble(), 0.0);
    QCOMPARE(master.value(u"FIYAT"_s).toDouble(), 1000.0);
    QCOMPARE(master.value(u"LISTEFIYAT1"_s).toDouble(), 1000.0);
    // Nor does its campaign list open up when the caller names another type.
    const QList<RpcValue> campaign = m_fixture->call(
        u"KampanyaliVer2"_s, {RpcValue::int32(StandinFixture::typeFourAccount), RpcValue::int32(3), RpcValue::null()});
    QVERIFY(StandinFixture::rows(campaign.last()).isEmpty());
}

void TestStandinMethods::staffForTypeFourAccountSeesNoCampaign_data()
{
    QTest::addColumn<QString>("list");
    QTest::newRow("search") << u"StokAraGetir"_s;
    QTest::newRow("new products") << u"YenilerVer2"_s;
    QTest::newRow("basket") << u"SepetVer2"_s;
}

void TestStandinMethods::staffForTypeFourAccountSeesNoCampaign()
{
    // Staff acting for the account whose only user is of type 4 get what that user gets in every
    // list: the campaign product 900002 at its list price, with the account's discounts.
    QFETCH(QString, list);
    // The staff session is pointed at typeFourAccount, which searchRefusesOtherAccount shows only
    // staff may do.
    TSonucBilgisi staff = m_fixture->login(StandinFixture::staffMachine);
    staff.setCARINO(StandinFixture::typeFourAccount);
    QList<QVariantMap> rows;
    if (list == u"StokAraGetir"_s) {
        rows = StandinFixture::rows(
            m_fixture->call(list, {RpcValue::fromText(u"GDB1234"_s), StandinFixture::record(staff), RpcValue::null()})
                .last());
    } else if (list == u"YenilerVer2"_s) {
        rows = StandinFixture::rows(
            m_fixture->call(list, {RpcValue::int32(StandinFixture::typeFourAccount), RpcValue::null()}).last());
    } else {
        // init clears only the two main accounts, so this branch empties typeFourAccount's basket
        // before and after its one-line add.
        m_fixture->storage().basket().removeAll(StandinFixture::typeFourAccount);
        m_fixture->call(u"SepetEkle2"_s, addArgs(staff, 900002, 1));
        rows = StandinFixture::rows(
            m_fixture->call(list, {RpcValue::int32(StandinFixture::typeFourAccount), RpcValue::null()}).last());
        m_fixture->storage().basket().removeAll(StandinFixture::typeFourAccount);
    }
    const auto product = std::find_if(rows.cbegin(), rows.cend(), [](const QVariantMap &row) {
        // A row without STOK_STOKNO is matched by its STOKNO instead, through the default argument
        // of value().
        return row.value(u"STOK_STOKNO"_s, row.value(u"STOKNO"_s)).toInt() == 900002;
    });
    QVERIFY(product != rows.cend());
    // Basket rows give the unit price as BIRIMFIYAT and are not checked for the campaign columns.
    const QString priceField = list == u"SepetVer2"_s ? u"BIRIMFIYAT"_s : u"FIYAT"_s;
    QCOMPARE(product->value(priceField).toDouble(), 1000.0);
    if (list != u"SepetVer2"_s) {
        QCOMPARE(product->value(u"K"_s).toInt(), 0);
        QCOMPARE(product->value(u"KAMPFIYAT"_s).toDouble(), 0.0);
    }
}

void TestStandinMethods::productListsHaveEveryColumn_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("extra");
    QTest::newRow("stock list") << u"StokAraGetir"_s << QStringList();
    QTest::newRow("new products") << u"YenilerVer2"_s << QStringList{u"INDIRIM"_s};
    QTest::newRow("campaign products") << u"KampanyaliVer2"_s << QStringList{u"INDIRIM"_s, u"ESKIFIYAT"_s};
}

void TestStandinMethods::productListsHaveEveryColumn()
{
    QFETCH(QString, method);
    QFETCH(QStringList, extra);
    QList<RpcValue> args;
    // Each method gets its own argument shape: a search text with a customer session, the account
    // alone, or the account with user type 3 for KampanyaliVer2.
    if (method == u"StokAraGetir"_s)
        args = {RpcValue::fromText(u"balata"_s),
                StandinFixture::record(m_fixture->login(StandinFixture::customerMachine)), RpcValue::null()};
    else if (method == u"YenilerVer2"_s)
        args = {RpcValue::int32(StandinFixture::account), RpcValue::null()};
    else
        args = {RpcValue::int32(StandinFixture::account), RpcValue::int32(3), RpcValue::null()};
    // Opens the raw table bytes of the last reply entry; next() must give a first row, so the list
    // is not empty.
    std::unique_ptr<TableReader> reader = TableReader::open(m_fixture->call(method, args).last().bytes);
    QVERIFY(reader);
    QVERIFY(reader->next());
    // Maps column name to field type; a missing column reads as FieldType::Blob and so fails
    // whichever type is expected.
    QHash<QString, FieldType> types;
    for (const FieldDef &field : reader->fields())
        types.insert(field.name, field.type);
    // Every column the stock list, the new and campaign lists, the detail window and the basket add read.
    QStringList texts{
        u"BARKOD"_s,     u"ADI"_s,       u"OEM1"_s,        u"OEM2"_s,     u"OEM3"_s,  u"OEM4"_s,
        u"OEMNO"_s,      u"FINISHKOD"_s, u"URETICIKODU"_s, u"DIGERADI"_s, u"MARKA"_s, u"MODEL"_s,
        u"ANAGRUP"_s,    u"OZELKOD"_s,   u"BIRIM"_s,       u"DPKOD"_s,    u"PKOD"_s,  u"BARKOD_BARKODNO"_s,
        u"INDIRIMYAZI"_s};
    QStringList numbers{u"STOK_STOKNO"_s, u"KALAN"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s, u"KDV"_s,
                        u"K"_s,           u"Y"_s,     u"RESIM"_s,         u"DURUM"_s};
    QStringList money{u"FIYAT"_s, u"LISTEFIYAT1"_s, u"KAMPFIYAT"_s, u"NETFIYAT"_s, u"KDVDAHIL"_s,
                      u"IND1"_s,  u"IND2"_s,        u"IND3"_s,      u"IND4"_s};
    // YenilerVer2 adds INDIRIM, and KampanyaliVer2 also ESKIFIYAT, both expected to be doubles.
    money += extra;
    for (const QString &name : std::as_const(texts))
        QVERIFY2(types.value(name, FieldType::Blob) == FieldType::Text, qPrintable(name));
    for (const QString &name : std::as_const(numbers))
        QVERIFY2(types.value(name, FieldType::Blob) == FieldType::Int32, qPrintable(name));
    // Money fields are doubles, so the list's money format reaches them.
    for (const QString &name : std::as_const(money))
        QVERIFY2(types.value(name, FieldType::Blob) == FieldType::Double, qPrintable(name));
}

void TestStandinMethods::basketLineCostsWhatTheListShowed()
{
    // One piece of each known product (discounted, on campaign, under a brand rule): the basket line
    // is worth what the list showed for it.
    for (const QString &barcode : {u"8690000000012"_s, u"8690000000029"_s, u"8690000000036"_s}) {
        // The product id is taken from the search row itself, so the loop does not rely on which
        // product each barcode finds.
        const QVariantMap product = search(barcode).first();
        const int productId = product.value(u"STOK_STOKNO"_s).toInt();
        addLine(productId, 1);
        QVariantMap line;
        // The line is picked by STOKNO, since lines added in earlier passes of the loop are still
        // in the basket.
        for (const QVariantMap &row : basket()) {
            if (row.value(u"STOKNO"_s).toInt() == productId)
                line = row;
        }
        QCOMPARE(line.value(u"BIRIMFIYAT"_s).toDouble(), product.value(u"FIYAT"_s).toDouble());
        QCOMPARE(line.value(u"NETBIRIMFIYAT"_s).toDouble(), product.value(u"NETFIYAT"_s).toDouble());
        // The sum is passed through Pricing::round2 before it is compared with KDVDAHIL; for
        // 900001 one piece gives 256.5 + 51.3 = 307.8.
        QCOMPARE(Pricing::round2(line.value(u"NETTUTAR"_s).toDouble() + line.value(u"VERGITUTARI"_s).toDouble()),
                 product.value(u"KDVDAHIL"_s).toDouble());
        for (int i = 1; i <= 4; ++i) {
            // INDIRIMORANI1 to 4 on the line must equal IND1 to IND4 in the list.
            QCOMPARE(line.value(u"INDIRIMORANI%1"_s.arg(i)).toDouble(), product.value(u"IND%1"_s.arg(i)).toDouble());
        }
    }
}

void TestStandinMethods::basketAddUpdateTickDelete()
{
    // A new line reports 1.
    QCOMPARE(addLine(900001, 3), 1);
    QList<QVariantMap> lines = basket();
    QCOMPARE(lines.size(), 1);
    const QVariantMap line = lines.first();
    QCOMPARE(line.value(u"STOKNO"_s).toInt(), 900001);
    QCOMPARE(line.value(u"SEC"_s).toInt(), 1);
    QCOMPARE(line.value(u"MIKTAR"_s).toDouble(), 3.0);
    QCOMPARE(line.value(u"BIRIMFIYAT"_s).toDouble(), 300.0);
    // 3 pieces at 300 give TUTAR 900; less 10 % and then 5 %, each piece costs 256.5, so NETTUTAR
    // is 769.5, INDIRIMTUTAR is 900 − 769.5 = 130.5, and 20 % VAT on 769.5 is 153.9.
    QCOMPARE(line.value(u"TUTAR"_s).toDouble(), 900.0);
    QCOMPARE(line.value(u"NETTUTAR"_s).toDouble(), 769.5);
    QCOMPARE(line.value(u"INDIRIMTUTAR"_s).toDouble(), 130.5);
    QCOMPARE(line.value(u"NETBIRIMFIYAT"_s).toDouble(), 256.5);
    QCOMPARE(line.value(u"VERGITUTARI"_s).toDouble(), 153.9);
    QCOMPARE(line.value(u"VEREN"_s).toString(), u"TESTUSER"_s);
    // SIRANO is the basket line id that the update, tick and delete calls below take.
    const int lineId = line.value(u"SIRANO"_s).toInt();

    // Adding the same product again raises the quantity of its line.
    addLine(900001, 2);
    QCOMPARE(basket().size(), 1);
    QCOMPARE(basket().first().value(u"MIKTAR"_s).toDouble(), 5.0);

    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // The add arguments are reused with product 0 and the line id at index 10; quantity 7 replaces
    // the 5 instead of adding to it.
    QList<RpcValue> update = addArgs(session, 0, 7);
    update[10] = RpcValue::int32(lineId);
    QCOMPARE(m_fixture->call(u"SepetGuncelle2"_s, update).at(14).number, 1);
    QCOMPARE(basket().first().value(u"MIKTAR"_s).toDouble(), 7.0);

    // Takes just the line id and the tick state, with no session or result slot; 0 unticks the
    // line.
    m_fixture->call(u"SepetSecimGuncelle"_s, {RpcValue::int32(lineId), RpcValue::int32(0)});
    QCOMPARE(basket().first().value(u"SEC"_s).toInt(), 0);

    addLine(900003, 1);
    QCOMPARE(basket().size(), 2);
    const QList<RpcValue> removed =
        m_fixture->call(u"SepetSatirSil"_s, {StandinFixture::record(session), RpcValue::int32(lineId),
                                             RpcValue::fromText(u"BSH-0986452041-YAĞ FİLTRESİ"_s), RpcValue::null()});
    // SepetSatirSil replies with its result at index 3, the position of its trailing null.
    QCOMPARE(removed.at(3).number, 1);
    QCOMPARE(basket().size(), 1);
    QCOMPARE(basket().first().value(u"STOKNO"_s).toInt(), 900003);

    // Empties the whole basket of the session's account.
    m_fixture->call(u"SepetHepsiniSil"_s, {StandinFixture::record(session), RpcValue::null()});
    QVERIFY(basket().isEmpty());
}

void TestStandinMethods::basketKeepsQuantitiesAsGiven_data()
{
    QTest::addColumn<double>("quantity");
    QTest::newRow("a fraction") << 2.5;
    QTest::newRow("thousandths") << 0.125;
    QTest::newRow("above what a spin box of whole pieces holds") << 20000.0;
    QTest::newRow("the most") << 100000.0;
}

void TestStandinMethods::basketKeepsQuantitiesAsGiven()
{
    QFETCH(double, quantity);
    // 900003 gets the quantity through SepetEkle2 and 900001 through SepetGuncelle2, so both paths
    // must store it unchanged, fractions included.
    addLine(900003, quantity);
    addLine(900001, 1);
    QCOMPARE(basket().size(), 2);
    // Re-reads the basket on every call, so after the update it sees the stored quantity.
    const auto line = [&](int product) {
        for (const QVariantMap &l : basket()) {
            if (l.value(u"STOKNO"_s).toInt() == product)
                return l;
        }
        return QVariantMap();
    };
    QCOMPARE(line(900003).value(u"MIKTAR"_s).toDouble(), quantity);
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    QList<RpcValue> update = addArgs(session, 0, quantity);
    update[10] = RpcValue::int32(line(900001).value(u"SIRANO"_s).toInt());
    QCOMPARE(m_fixture->call(u"SepetGuncelle2"_s, update).at(14).number, 1);
    QCOMPARE(line(900001).value(u"MIKTAR"_s).toDouble(), quantity);
}

void TestStandinMethods::basketPriceChangeOnlyForStaff()
{
    addLine(900001, 1);
    const int lineId = basket().first().value(u"SIRANO"_s).toInt();
    const TSonucBilgisi customer = m_fixture->login(StandinFixture::customerMachine);
    QList<RpcValue> update = addArgs(customer, 0, 2);
    // Index 7 is the unit price; the customer's 1.0 is ignored, and the line stays at the list
    // price of 300.
    update[7] = RpcValue::fromDouble(1.0);
    update[10] = RpcValue::int32(lineId);
    m_fixture->call(u"SepetGuncelle2"_s, update);
    QCOMPARE(basket().first().value(u"BIRIMFIYAT"_s).toDouble(), 300.0);

    TSonucBilgisi staff = m_fixture->login(StandinFixture::staffMachine);
    // Staff act for the account, and their 250 replaces the unit price.
    staff.setCARINO(StandinFixture::account);
    QList<RpcValue> staffUpdate = addArgs(staff, 0, 2);
    staffUpdate[7] = RpcValue::fromDouble(250.0);
    staffUpdate[10] = RpcValue::int32(lineId);
    m_fixture->call(u"SepetGuncelle2"_s, staffUpdate);
    QCOMPARE(basket().first().value(u"BIRIMFIYAT"_s).toDouble(), 250.0);
}

void TestStandinMethods::basketHasAllColumns()
{
    addLine(900002, 1);
    const RpcValue table =
        m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last();
    std::unique_ptr<TableReader> reader = TableReader::open(table.bytes);
    QVERIFY(reader);
    // 52 columns in all; a few named ones are checked, and all names must be unique.
    QCOMPARE(reader->fields().size(), 52);
    QStringList names;
    for (const FieldDef &field : reader->fields())
        names.append(field.name);
    for (const QString &name : {u"SIRANO"_s, u"STOKNO"_s, u"SEC"_s, u"VERILISTARIHI"_s, u"INDIRIMORANI4"_s, u"KURTL"_s,
                                u"VERENSIRANO"_s, u"CARIADI"_s, u"STOK_STOKNO"_s, u"KALAN"_s})
        QVERIFY2(names.contains(name), qPrintable(name));
    // removeDuplicates returns how many entries it dropped, so 0 means no column name repeats.
    QCOMPARE(names.removeDuplicates(), 0);
}

void TestStandinMethods::orderTakesExactlyTheTickedLines()
{
    addLine(900001, 2);
    addLine(900002, 1);
    addLine(900003, 4);
    // Index 1 is the 900002 line when basket() lists lines in the order they were added, which the
    // product check below also expects.
    const int untickedLine = basket().at(1).value(u"SIRANO"_s).toInt();
    m_fixture->call(u"SepetSecimGuncelle"_s, {RpcValue::int32(untickedLine), RpcValue::int32(0)});
    const qint64 ordersBefore = count(u"orders"_s);

    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // Delivery 2, cargo kind 1 and company 1 come back as names in the footer below; the note
    // keeps its CR LF and its Turkish letter.
    const QList<RpcValue> values = m_fixture->call(
        u"SiparisKaydet"_s, {StandinFixture::record(session), RpcValue::int32(StandinFixture::account),
                             RpcValue::int32(2), RpcValue::int32(1), RpcValue::fromText(u"Not\r\nikinci satır"_s),
                             RpcValue::int32(session.Sirano()), RpcValue::int32(1), RpcValue::null()});
    // The result at index 7 is a Bool that reads as 1 on success.
    QCOMPARE(values.at(7).kind, RpcValue::Kind::Bool);
    QCOMPARE(values.at(7).number, 1);
    QCOMPARE(count(u"orders"_s), ordersBefore + 1);

    const QList<QVariantMap> left = basket();
    QCOMPARE(left.size(), 1);
    QCOMPARE(left.first().value(u"SIRANO"_s).toInt(), untickedLine);

    Sql order(m_fixture->storage().database().connection(),
              u"SELECT id, customer_note, gross FROM orders WHERE account_id = ? ORDER BY id DESC LIMIT 1"_s);
    order.bind(StandinFixture::account).exec();
    QVERIFY(order.next());
    const int orderId = order.value(0).toInt();
    QCOMPARE(order.value(1).toString(), u"Not\r\nikinci satır"_s);
    // Gross covers the two ticked lines at list price: 2 × 300 + 4 × 99.99 = 999.96.
    QCOMPARE(order.value(2).toDouble(), 2 * 300.0 + 4 * 99.99);
    Sql lines(m_fixture->storage().database().connection(),
              u"SELECT product_id FROM order_lines WHERE order_id = ? ORDER BY line_no"_s);
    lines.bind(orderId).exec();
    QList<int> products;
    while (lines.next())
        products.append(lines.value(0).toInt());
    // Ordered by line_no, the lines keep the basket's order with the unticked 900002 left out.
    QCOMPARE(products, (QList<int>{900001, 900003}));

    // The footer gives delivery, cargo kind and company as names for the numbers 2, 1 and 1 sent
    // above, plus the new order's state.
    const std::optional<OrderFooter> footer = m_fixture->storage().orders().footer(orderId);
    QVERIFY(footer);
    QCOMPARE(footer->placedBy, u"TESTUSER"_s);
    QCOMPARE(footer->delivery, u"Kargo ile Gönderim"_s);
    QCOMPARE(footer->cargoKind, u"Alıcı Ödemeli"_s);
    QCOMPARE(footer->cargoCompany, u"Yurtiçi Kargo"_s);
    QCOMPARE(footer->state, u"Alındı"_s);
}

void TestStandinMethods::orderWithNothingTicked()
{
    addLine(900001, 1);
    // The only line is unticked, so there is nothing to order.
    m_fixture->call(u"SepetSecimGuncelle"_s,
                    {RpcValue::int32(basket().first().value(u"SIRANO"_s).toInt()), RpcValue::int32(0)});
    const qint64 ordersBefore = count(u"orders"_s);
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    const QList<RpcValue> values =
        m_fixture->call(u"SiparisKaydet"_s, {StandinFixture::record(session), RpcValue::int32(StandinFixture::account),
                                             RpcValue::int32(1), RpcValue::int32(1), RpcValue::fromText(QString()),
                                             RpcValue::int32(session.Sirano()), RpcValue::int32(1), RpcValue::null()});
    // The answer is 0, no order is stored, and the line stays in the basket.
    QCOMPARE(values.at(7).number, 0);
    QCOMPARE(count(u"orders"_s), ordersBefore);
    QCOMPARE(basket().size(), 1);
}

void TestStandinMethods::resendOfTheLastOrder_data()
{
    QTest::addColumn<int>("delivery");
    QTest::addColumn<QString>("note");
    QTest::addColumn<int>("ageSeconds");
    QTest::addColumn<bool>("answer");
    // Each row first stores an order of two pieces of 900001 with delivery 2 and this note, then
    // backdates it by ageSeconds before sending the row's order again.
    QTest::newRow("same order at once") << 2 << u"Not\r\nikinci"_s << 0 << true;
    QTest::newRow("same order within two minutes") << 2 << u"Not\r\nikinci"_s << 110 << true;
    QTest::newRow("same order after two minutes") << 2 << u"Not\r\nikinci"_s << 130 << false;
    QTest::newRow("another note") << 2 << u"Not"_s << 0 << false;
    QTest::newRow("another delivery") << 1 << u"Not\r\nikinci"_s << 0 << false;
}

void TestStandinMethods::resendOfTheLastOrder()
{
    QFETCH(int, delivery);
    QFETCH(QString, note);
    QFETCH(int, ageSeconds);
    QFETCH(bool, answer);
    addLine(900001, 2);
    // The first order must succeed; it takes the ticked line out of the basket, so the repeat
    // finds nothing ticked.
    QCOMPARE(m_fixture->call(u"SiparisKaydet"_s, orderArgs(2, 1, u"Not\r\nikinci"_s, 1)).at(7).number, 1);
    Sql age(m_fixture->storage().database().connection(),
            u"UPDATE orders SET created_at = ? WHERE id = (SELECT MAX(id) FROM orders)"_s);
    // Backdates the newest order: at 110 seconds a repeat still counts as the same order and is
    // answered 1, while at 130 seconds it is past the two minutes and answered 0.
    age.bind(QDateTime::currentDateTime().addSecs(-ageSeconds).toString(Qt::ISODate)).exec();
    const qint64 orders = count(u"orders"_s);
    const qint64 lines = count(u"order_lines"_s);

    // The reply was lost; the client sends the same order again and finds nothing ticked.
    QCOMPARE(m_fixture->call(u"SiparisKaydet"_s, orderArgs(delivery, 1, note, 1)).at(7).number, answer ? 1 : 0);
    QCOMPARE(count(u"orders"_s), orders);
    QCOMPARE(count(u"order_lines"_s), lines);
}

void TestStandinMethods::tickWaitsForTheOrderBeingStored()
{
    // Only PostgreSQL runs the order and the tick concurrently here.
    if (!m_fixture->isPostgres())
        QSKIP("SQLite runs one writer at a time; the race needs concurrent writers");
    addLine(900001, 1);
    addLine(900002, 1);
    // SIRANO of the second line, the one the tick thread tries to untick.
    const int second = basket().at(1).value(u"SIRANO"_s).toInt();
    // The order pauses after it has read its ticked lines, while writing its first line: it waits
    // for a lock this thread holds until the tick has come.
    constexpr int pause = 7301;
    // On the first line's insert, the trigger takes the advisory lock numbered pause and releases
    // it at once, so the order blocks there for as long as this thread holds that lock.
    m_fixture->exec(u"CREATE OR REPLACE FUNCTION slow_line() RETURNS trigger AS $$ BEGIN "
                    "IF NEW.line_no = 1 THEN PERFORM pg_advisory_lock(%1); PERFORM pg_advisory_unlock(%1); END IF; "
                    "RETURN NEW; END $$ LANGUAGE plpgsql"_s.arg(pause));
    m_fixture->exec(
        u"CREATE TRIGGER slow_line BEFORE INSERT ON order_lines FOR EACH ROW EXECUTE FUNCTION slow_line()"_s);
    const QSqlDatabase own = m_fixture->storage().database().connection();
    // Taken on this thread's own connection before the order starts, so the order's first line
    // insert has to wait.
    Sql::run(own, u"SELECT pg_advisory_lock(%1)"_s.arg(pause));
    // Sessions of this database waiting for a lock: the paused order waits for this thread's, the
    // tick for the order's rows.
    const auto waiting = [&own](const QString &lock) {
        Sql query(own, u"SELECT COUNT(*) FROM pg_stat_activity WHERE datname = current_database() AND "
                       "wait_event_type = 'Lock' AND wait_event "_s +
                           lock);
        return Sql::scalar(query).toInt();
    };

    std::atomic_bool ordered{false};
    std::atomic_bool unticked{false};
    QThread *order = QThread::create(
        [&] { ordered = m_fixture->call(u"SiparisKaydet"_s, orderArgs(2, 1, u"yarış"_s, 1)).at(7).number == 1; });
    std::atomic_bool tickEnded{false};
    QThread *tick = QThread::create([&] {
        // A MethodError means the server refused to untick; unticked records whether it accepted.
        try {
            m_fixture->call(u"SepetSecimGuncelle"_s, {RpcValue::int32(second), RpcValue::int32(0)});
            unticked = true;
        } catch (const MethodError &) {
            unticked = false;
        }
        tickEnded = true;
    });
    order->start();
    // The tick starts only once the order is seen waiting on the advisory lock, that is after the
    // order has read its ticked lines.
    const bool orderPaused = QTest::qWaitFor([&] { return waiting(u"= 'advisory'"_s) == 1; }, 30000);
    tick->start();
    // The tick either waits for the order or, wrongly, gets through at once.
    const bool tickCame = QTest::qWaitFor([&] { return waiting(u"<> 'advisory'"_s) == 1 || tickEnded; }, 30000);
    // Releasing the lock lets the order finish. The joins and the trigger drop come before any
    // QVERIFY, because QVERIFY returns at once and would leave the threads running and the trigger
    // in place.
    Sql::run(own, u"SELECT pg_advisory_unlock(%1)"_s.arg(pause));
    QVERIFY(order->wait(30000));
    QVERIFY(tick->wait(30000));
    delete order;
    delete tick;
    m_fixture->exec(u"DROP TRIGGER slow_line ON order_lines"_s);

    QVERIFY(orderPaused);
    QVERIFY(tickCame);
    QVERIFY(ordered);
    // The tick waited for the order: the line had gone into it, there was nothing left to untick.
    // Without the wait the tick lands between the order's read and its commit and reports success
    // for a line the order takes anyway.
    QVERIFY(!unticked);
    // Both lines went into the order.
    Sql lines(m_fixture->storage().database().connection(),
              u"SELECT COUNT(*) FROM order_lines WHERE order_id = (SELECT MAX(id) FROM orders)"_s);
    QCOMPARE(Sql::scalar(lines).toInt(), 2);
    QVERIFY(basket().isEmpty());
}

void TestStandinMethods::orderIsAtomic_data()
{
    QTest::addColumn<QString>("table");
    QTest::addColumn<QString>("event");
    // Each row makes one step of SiparisKaydet fail: inserting the second order line, deleting
    // basket lines, or updating products.
    QTest::newRow("second order line fails") << u"order_lines"_s << u"INSERT"_s;
    QTest::newRow("moving basket lines fails") << u"basket_lines"_s << u"DELETE"_s;
    QTest::newRow("stock counter fails") << u"products"_s << u"UPDATE"_s;
}

void TestStandinMethods::orderIsAtomic()
{
    QFETCH(QString, table);
    QFETCH(QString, event);
    addLine(900001, 1);
    addLine(900002, 2);
    // The basket's raw table bytes before the call; exactly the same bytes must come back after
    // the failed order.
    const QByteArray before =
        m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last().bytes;
    const qint64 orders = count(u"orders"_s), orderLines = count(u"order_lines"_s);

    // A trigger fails the step half-way, after the order header and first steps were written.
    const bool onlySecond = table == u"order_lines"_s;
    // PostgreSQL needs a trigger function, while SQLite raises inside the trigger body and puts
    // the line_no condition in WHEN.
    if (m_fixture->isPostgres()) {
        m_fixture->exec(u"CREATE OR REPLACE FUNCTION injected_fault() RETURNS trigger AS $$ BEGIN "_s +
                        (onlySecond ? u"IF NEW.line_no = 2 THEN RAISE EXCEPTION 'injected'; END IF; "_s
                                    : u"RAISE EXCEPTION 'injected'; "_s) +
                        u"RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        // The event and the table from the data row are joined into the CREATE TRIGGER text.
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE "_s + event + u" ON "_s + table +
                        u" FOR EACH ROW EXECUTE FUNCTION injected_fault()"_s);
    } else {
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE "_s + event + u" ON "_s + table +
                        (onlySecond ? u" WHEN NEW.line_no = 2"_s : QString()) +
                        u" BEGIN SELECT RAISE(ABORT, 'injected'); END"_s);
    }
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // The injected failure surfaces as a MethodError from SiparisKaydet.
    QVERIFY_THROWS_EXCEPTION(
        MethodError,
        m_fixture->call(u"SiparisKaydet"_s, {StandinFixture::record(session), RpcValue::int32(StandinFixture::account),
                                             RpcValue::int32(1), RpcValue::int32(1), RpcValue::fromText(u"x"_s),
                                             RpcValue::int32(session.Sirano()), RpcValue::int32(1), RpcValue::null()}));
    // DROP TRIGGER names the table on PostgreSQL but not on SQLite; the trigger function stays and
    // is replaced on the next row by CREATE OR REPLACE.
    m_fixture->exec(u"DROP TRIGGER injected_fault"_s + (m_fixture->isPostgres() ? u" ON "_s + table : QString()));

    // No order header, no order line and no basket change survive, so all steps were undone
    // together.
    QCOMPARE(count(u"orders"_s), orders);
    QCOMPARE(count(u"order_lines"_s), orderLines);
    QCOMPARE(m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last().bytes,
             before);
}

void TestStandinMethods::concurrentBasketChanges()
{
    // Each of the 6 threads adds 8 times to 900001 and 8 times to its own product 1 + t, which
    // gives 48 pieces on the shared line, 8 on each of the six others, and seven lines in all.
    constexpr int threads = 6;
    constexpr int addsPerThread = 8;
    // One session, logged in before any thread starts, is shared by all threads.
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    std::atomic_int failures{0};
    QList<QThread *> workers;
    for (int t = 0; t < threads; ++t) {
        // t is captured by value because the loop variable changes while the threads run; the rest
        // is captured by reference and stays alive until the joins below.
        workers.append(QThread::create([&, t] {
            try {
                for (int i = 0; i < addsPerThread; ++i) {
                    // Everyone adds to one shared line, and each thread also to a line of its own.
                    m_fixture->call(u"SepetEkle2"_s, addArgs(session, 900001, 1));
                    m_fixture->call(u"SepetEkle2"_s, addArgs(session, 1 + t, 1));
                }
            } catch (...) {
                // An exception ends that thread's adds and is only counted; the count is checked
                // after every thread has been joined.
                ++failures;
            }
        }));
        workers.last()->start();
    }
    for (QThread *worker : std::as_const(workers)) {
        // Each worker is joined with a 60 s limit and then deleted.
        QVERIFY(worker->wait(60000));
        delete worker;
    }
    QCOMPARE(failures.load(), 0);
    const QList<QVariantMap> lines = basket();
    QCOMPARE(lines.size(), 1 + threads);
    for (const QVariantMap &line : lines) {
        const double expected = line.value(u"STOKNO"_s).toInt() == 900001 ? threads * addsPerThread : addsPerThread;
        QCOMPARE(line.value(u"MIKTAR"_s).toDouble(), expected);
    }
}

void TestStandinMethods::badArgumentsChangeNothing_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<int>("position");
    QTest::addColumn<RpcValue>("value");
    // Position is the index of the argument that the row's value replaces in otherwise valid
    // arguments.
    QTest::addColumn<int>("code"); // 5: the method refuses; 3: the call's arguments do not fit the method

    const double nan = std::numeric_limits<double>::quiet_NaN();
    QTest::newRow("negative quantity") << u"SepetEkle2"_s << 5 << RpcValue::fromDouble(-1) << 5;
    QTest::newRow("zero quantity") << u"SepetEkle2"_s << 5 << RpcValue::fromDouble(0) << 5;
    QTest::newRow("NaN quantity") << u"SepetEkle2"_s << 5 << RpcValue::fromDouble(nan) << 5;
    QTest::newRow("infinite price") << u"SepetEkle2"_s << 7
                                    << RpcValue::fromDouble(std::numeric_limits<double>::infinity()) << 5;
    QTest::newRow("NaN discount") << u"SepetEkle2"_s << 12 << RpcValue::fromDouble(nan) << 5;
    QTest::newRow("huge quantity") << u"SepetEkle2"_s << 5 << RpcValue::fromDouble(1e12) << 5;
    // init and the test leave 2 pieces of 900001 in the line before this add, so 99999 more would
    // make 100001, above the 100000 that basketKeepsQuantitiesAsGiven stores.
    QTest::newRow("line over its maximum") << u"SepetEkle2"_s << 5 << RpcValue::fromDouble(99999) << 5;
    QTest::newRow("unknown product") << u"SepetEkle2"_s << 2 << RpcValue::int32(123456789) << 5;
    QTest::newRow("other account") << u"SepetEkle2"_s << 1 << RpcValue::int32(StandinFixture::otherAccount) << 5;
    QTest::newRow("unknown account") << u"SepetEkle2"_s << 1 << RpcValue::int32(999999) << 5;
    QTest::newRow("huge text") << u"SepetEkle2"_s << 4 << RpcValue::fromText(QString(100000, u'A')) << 5;
    // A text where a number belongs fails the argument check with code 3 before the method runs.
    QTest::newRow("wrong kind") << u"SepetEkle2"_s << 2 << RpcValue::fromText(u"1"_s) << 3;
    QTest::newRow("no session") << u"SepetEkle2"_s << 0 << RpcValue::null() << 5;
    // Cut-off JSON for the session record is also an argument error, while a null session is
    // refused by the method itself.
    QTest::newRow("broken session") << u"SepetEkle2"_s << 0 << RpcValue::json("{\"type\":") << 3;
    QTest::newRow("update NaN") << u"SepetGuncelle2"_s << 5 << RpcValue::fromDouble(nan) << 5;
    // 0.125 is kept in basketKeepsQuantitiesAsGiven, but 2.0005 with four decimals is refused, on
    // add and on update alike.
    QTest::newRow("quantity with four decimals") << u"SepetEkle2"_s << 5 << RpcValue::fromDouble(2.0005) << 5;
    QTest::newRow("update with four decimals") << u"SepetGuncelle2"_s << 5 << RpcValue::fromDouble(2.0005) << 5;
    // For SepetSecimGuncelle, position 1 is the tick state and position 0 the line id.
    QTest::newRow("tick with 5") << u"SepetSecimGuncelle"_s << 1 << RpcValue::int32(5) << 5;
    QTest::newRow("tick unknown line") << u"SepetSecimGuncelle"_s << 0 << RpcValue::int32(-7) << 5;
    QTest::newRow("order unknown delivery") << u"SiparisKaydet"_s << 2 << RpcValue::int32(99) << 5;
    QTest::newRow("order company of another kind") << u"SiparisKaydet"_s << 6 << RpcValue::int32(12) << 5;
    QTest::newRow("order huge note") << u"SiparisKaydet"_s << 4 << RpcValue::fromText(QString(5000, u'x')) << 5;
    QTest::newRow("search too long") << u"StokAraGetir"_s << 0 << RpcValue::fromText(QString(1000, u'x')) << 5;
}

void TestStandinMethods::badArgumentsChangeNothing()
{
    QFETCH(QString, method);
    QFETCH(int, position);
    QFETCH(RpcValue, value);
    QFETCH(int, code);

    // A line of 2 pieces of 900001 gives the update and the tick their line id, and makes the
    // unchanged-basket check compare a non-empty basket.
    addLine(900001, 2);
    const int lineId = basket().first().value(u"SIRANO"_s).toInt();
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    QList<RpcValue> args;
    if (method == u"SepetEkle2"_s) {
        args = addArgs(session, 900001, 1);
    } else if (method == u"SepetGuncelle2"_s) {
        args = addArgs(session, 0, 1);
        args[10] = RpcValue::int32(lineId);
    } else if (method == u"SepetSecimGuncelle"_s) {
        args = {RpcValue::int32(lineId), RpcValue::int32(0)};
    } else if (method == u"SiparisKaydet"_s) {
        args = {StandinFixture::record(session),
                RpcValue::int32(StandinFixture::account),
                RpcValue::int32(1),
                RpcValue::int32(1),
                RpcValue::fromText(QString()),
                RpcValue::int32(session.Sirano()),
                RpcValue::int32(1),
                RpcValue::null()};
    } else {
        args = {RpcValue::fromText(u"filtre"_s), StandinFixture::record(session), RpcValue::null()};
    }
    // Only the argument at position is changed, so the refusal can only come from that one value.
    args[position] = value;

    // The basket table's bytes before the call, compared byte for byte afterwards.
    const QByteArray before =
        m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last().bytes;
    const qint64 orders = count(u"orders"_s);
    try {
        m_fixture->call(method, args);
        QFAIL("the call was accepted");
    } catch (const MethodError &error) {
        QCOMPARE(code, RpcErrorCode::MethodFailed);
        QVERIFY(!error.message().isEmpty());
    } catch (const RpcError &error) {
        QCOMPARE(error.code(), code);
        QVERIFY(!error.message().isEmpty());
    }
    // Whatever the refusal, no order is stored and the basket is the same byte for byte.
    QCOMPARE(count(u"orders"_s), orders);
    QCOMPARE(m_fixture->call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last().bytes,
             before);
}

void TestStandinMethods::choiceReaders()
{
    // TeslimVer lists three delivery choices; the one at index 1 carries the same name that the
    // order footer shows for delivery 2.
    const QList<QVariantMap> delivery =
        StandinFixture::rows(m_fixture->call(u"TeslimVer"_s, {RpcValue::null()}).last());
    QCOMPARE(delivery.size(), 3);
    QCOMPARE(delivery.at(1).value(u"ADI"_s).toString(), u"Kargo ile Gönderim"_s);
    const QList<QVariantMap> kinds = StandinFixture::rows(m_fixture->call(u"KargoVer"_s, {RpcValue::null()}).last());
    QCOMPARE(kinds.size(), 3);
    const QList<QVariantMap> companies =
        StandinFixture::rows(m_fixture->call(u"KargolarVer"_s, {RpcValue::int32(2), RpcValue::null()}).last());
    QCOMPARE(companies.size(), 4);
    QVERIFY(companies.first().contains(u"UYARI"_s));
    QVERIFY(companies.first().value(u"SIRANO"_s).toInt() > 0);
    const QString overdue =
        m_fixture->call(u"CariVadeGunGecmismiBul"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()})
            .last()
            .text;
    // The answer is text: for the account it holds "30 gün" and the amount written with a dot for
    // thousands and a comma for decimals, while otherAccount gets empty text.
    QVERIFY2(overdue.contains(u"30 gün"_s) && overdue.contains(u"1.234,50"_s), qPrintable(overdue));
    QVERIFY(
        m_fixture->call(u"CariVadeGunGecmismiBul"_s, {RpcValue::int32(StandinFixture::otherAccount), RpcValue::null()})
            .last()
            .text.isEmpty());
}

void TestStandinMethods::pictureStream()
{
    // Demo pictures go to every seventh product.
    const QList<RpcValue> values =
        m_fixture->call(u"ResimVer5"_s, {RpcValue::int32(7), RpcValue::null(), RpcValue::null()});
    // ResimVer5 takes a product id and two nulls; reply index 1 holds the length as Int64 and
    // index 2 the picture bytes, so the two must agree.
    QCOMPARE(values.at(1).kind, RpcValue::Kind::Int64);
    QCOMPARE(values.at(1).number, values.at(2).bytes.size());
    QVERIFY(values.at(2).bytes.size() >= 1200);
    QVERIFY(values.at(2).bytes.startsWith("\xFF\xD8"));
    const QList<RpcValue> none =
        m_fixture->call(u"ResimVer5"_s, {RpcValue::int32(900001), RpcValue::null(), RpcValue::null()});
    // 900001 has no picture: length 0 and empty bytes, with no error.
    QCOMPARE(none.at(1).number, 0);
    QVERIFY(none.at(2).bytes.isEmpty());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    // Each backend gets its own test object and so its own fixture; qExec returns the number of
    // failed tests, and the sum becomes the exit code, 0 when all passed.
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinMethods test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_methods.moc"
