/*
 * Runs the order-history tests once for each storage backend that StandinFixture lists, calling
 * the server's methods by name through the fixture and reading the stores directly to check what
 * they did. Each test sends one or more fresh orders through placeOrder, which fills the test
 * account's basket with SepetEkle2, sends it with SiparisKaydet and reads the new order id back
 * from the orders table. Lists come back as row maps through rows(). Single records come back as
 * JSON and are decoded with RecordJson. Qt's init() empties the basket before every test function
 * and every data row, so lines left by one test never slip into the next order.
 */
#include "support/StandinFixture.h"

#include "listener/MethodError.h"
#include "platform/table/DayNumber.h"
#include "records/RecordJson.h"
#include "records/TMobilStok.h"
#include "records/TSiparisDipAyrinti.h"
#include "storage/CallbackStore.h"
#include "storage/CatalogueStore.h"
#include "storage/Pricing.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QCoreApplication>
#include <QTest>

using namespace Qt::StringLiterals;

// The orders after they were sent: previous orders, their lines and footer, open balances and their
// changes, order movements, reports, and the product offer a reorder checks against.
class TestStandinOrders : public QObject
{
    Q_OBJECT

public:
    // Holds the backend name until initTestCase builds the fixture for it; main makes a separate
    // test object for each backend.
    explicit TestStandinOrders(QString backend) : m_backend(std::move(backend)) {}

private slots:
    // One fixture serves every test of this object, so orders from earlier tests stay in storage;
    // tests that read whole lists filter by their own order id or rely on newest-first order.
    void initTestCase() { m_fixture = std::make_unique<StandinFixture>(m_backend); }
    // Dropping the fixture before the next backend's object is created releases this backend's
    // storage.
    void cleanupTestCase() { m_fixture.reset(); }
    void init() { m_fixture->storage().basket().removeAll(StandinFixture::account); }

    void previousOrdersShowTheSentOrder();
    void orderLinesAndFooter();
    void footerOfAnUnknownOrderIsNull();
    void footerStateText_data();
    void footerStateText();
    void listsHaveTheirColumns_data();
    void listsHaveTheirColumns();
    void totalsAtMixedRates();
    void linesCarryTheirNoteAndTransfer_data();
    void linesCarryTheirNoteAndTransfer();
    void stateChangeAndDeliveries();
    void balanceChangeAccepted();
    void balanceChangeRefused_data();
    void balanceChangeRefused();
    void balanceDeleted();
    void priceChangeOnlyForStaff();
    void priceChangeRefusedOnAClosedLine_data();
    void priceChangeRefusedOnAClosedLine();
    void movementsOfOneProduct();
    void reportsForStaffOnly();
    void productOfferForReorder();

private:
    // Puts the products into the basket of the test account and sends them as one order.
    int placeOrder(const QList<std::pair<int, double>> &lines, const QString &note = {});
    // Decodes only the last value a call returns, which holds the rows of a list method; the
    // values before it are ignored.
    QList<QVariantMap> rows(const QString &method, const QList<RpcValue> &args) const;
    // Builds the argument list shared by BakiyeDegistir, BakiyeDuzenle and BakiyeFiyatDegistir.
    // The line id goes in twice, and a null closes the list, so the price tests insert their two
    // extra values at indexes 7 and 8, just before that null.
    QList<RpcValue> balanceArgs(const TSonucBilgisi &session, int productId, int lineId, double quantity,
                                double balance) const;
    // A staff login made to act for another account by overwriting its CARINO; the balance and
    // price tests use it to show that staff may work on a customer's lines.
    TSonucBilgisi staffFor(int account) const;

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

int TestStandinOrders::placeOrder(const QList<std::pair<int, double>> &lines, const QString &note)
{
    // A fresh customer login per order; its Sirano is passed on to SiparisKaydet below.
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    for (const auto &[product, quantity] : lines) {
        // Only the product and quantity vary from line to line; every other argument is the same
        // constant for each line.
        m_fixture->call(u"SepetEkle2"_s,
                        {StandinFixture::record(session), RpcValue::int32(session.CARINO()), RpcValue::int32(product),
                         RpcValue::fromText(u"KOD"_s), RpcValue::fromText(u"AD"_s), RpcValue::fromDouble(quantity),
                         RpcValue::fromDouble(20), RpcValue::fromDouble(1), RpcValue::fromDouble(0), RpcValue::int32(1),
                         RpcValue::int32(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0), RpcValue::fromDouble(0),
                         RpcValue::null()});
    }
    // Sends the basket for the test account as one order, with the given note as the sender's
    // note.
    const QList<RpcValue> sent =
        m_fixture->call(u"SiparisKaydet"_s, {StandinFixture::record(session), RpcValue::int32(StandinFixture::account),
                                             RpcValue::int32(2), RpcValue::int32(1), RpcValue::fromText(note),
                                             RpcValue::int32(session.Sirano()), RpcValue::int32(1), RpcValue::null()});
    // Any answer other than 1 in the eighth returned value gives 0. Callers catch that with
    // orderId > 0, or through later lookups that find nothing.
    if (sent.at(7).number != 1)
        return 0;
    // Takes the account's highest order id as the order just sent, reading the table straight
    // rather than through a server method.
    Sql last(m_fixture->storage().database().connection(), u"SELECT MAX(id) FROM orders WHERE account_id = ?"_s);
    last.bind(StandinFixture::account);
    return Sql::scalar(last).toInt();
}

QList<QVariantMap> TestStandinOrders::rows(const QString &method, const QList<RpcValue> &args) const
{
    // The method's list arrives as the last returned value; StandinFixture::rows turns it into one
    // map per row.
    return StandinFixture::rows(m_fixture->call(method, args).last());
}

QList<RpcValue> TestStandinOrders::balanceArgs(const TSonucBilgisi &session, int productId, int lineId, double quantity,
                                               double balance) const
{
    // Argument order is session record, product, line id twice, new quantity, new balance, a code
    // text, then the trailing null.
    return {StandinFixture::record(session), RpcValue::int32(productId),
            RpcValue::int32(lineId),         RpcValue::int32(lineId),
            RpcValue::fromDouble(quantity),  RpcValue::fromDouble(balance),
            RpcValue::fromText(u"KOD"_s),    RpcValue::null()};
}

TSonucBilgisi TestStandinOrders::staffFor(int account) const
{
    // The staff machine's own session, with only the account number changed afterwards.
    TSonucBilgisi staff = m_fixture->login(StandinFixture::staffMachine);
    staff.setCARINO(account);
    return staff;
}

void TestStandinOrders::previousOrdersShowTheSentOrder()
{
    // The note holds non-ASCII letters, so comparing it below also checks that text survives the
    // round trip.
    const int orderId = placeOrder({{900001, 2}, {900003, 1}}, u"Öğlene kadar"_s);
    QVERIFY(orderId > 0);
    const QList<QVariantMap> orders = rows(u"OncekiSiparisler"_s, {RpcValue::int32(StandinFixture::account), {}});
    QVERIFY(!orders.isEmpty());
    // The first row is taken as the newest; the IDNO check right after confirms the list is sorted
    // that way.
    const QVariantMap &newest = orders.first();
    QCOMPARE(newest.value(u"IDNO"_s).toInt(), orderId);
    QCOMPARE(newest.value(u"CARINO"_s).toInt(), StandinFixture::account);
    // A freshly sent order shows the state text "Alındı", the same text footerStateText expects
    // for state 2.
    QCOMPARE(newest.value(u"DURUM"_s).toString(), u"Alındı"_s);
    QCOMPARE(newest.value(u"VEREN"_s).toString(), u"TESTUSER"_s);
    QCOMPARE(newest.value(u"KARGOADI"_s).toString(), u"Yurtiçi Kargo"_s);
    QCOMPARE(newest.value(u"VERENINNOTU"_s).toString(), u"Öğlene kadar"_s);
    const QList<QVariantMap> lines =
        rows(u"SiparisAyrintisi2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(orderId), {}});
    double net = 0, vat = 0;
    for (const QVariantMap &line : lines) {
        net += line.value(u"NETTUTAR"_s).toDouble();
        vat += line.value(u"VERGITUTARI"_s).toDouble();
    }
    // The header's net, VAT and total must equal the sums over the lines, each rounded to two
    // decimals only after summing.
    QCOMPARE(newest.value(u"NETTUTAR"_s).toDouble(), Pricing::round2(net));
    QCOMPARE(newest.value(u"VERGI"_s).toDouble(), Pricing::round2(vat));
    QCOMPARE(newest.value(u"TUTAR"_s).toDouble(), Pricing::round2(net + vat));
    // The order must not show up in another account's list.
    for (const QVariantMap &other : rows(u"OncekiSiparisler"_s, {RpcValue::int32(StandinFixture::otherAccount), {}}))
        QVERIFY(other.value(u"IDNO"_s).toInt() != orderId);
}

void TestStandinOrders::orderLinesAndFooter()
{
    // Two lines of 2 and 4 pieces; only the first line's amounts are checked in detail.
    const int orderId = placeOrder({{900001, 2}, {900003, 4}});
    const QList<QVariantMap> lines =
        rows(u"SiparisAyrintisi2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(orderId), {}});
    QCOMPARE(lines.size(), 2);
    QCOMPARE(lines.at(0).value(u"STOK_STOKNO"_s).toInt(), 900001);
    QCOMPARE(lines.at(0).value(u"MIKTAR"_s).toDouble(), 2.0);
    // 2 pieces at the list price of 300 give 600 before discounts. KALAN equals the quantity while
    // nothing has been delivered.
    QCOMPARE(lines.at(0).value(u"TUTAR"_s).toDouble(), 600.0);
    QCOMPARE(lines.at(0).value(u"KALAN"_s).toDouble(), 2.0);
    QCOMPARE(lines.at(0).value(u"TESLIMEDILEN"_s).toDouble(), 0.0);
    QCOMPARE(lines.at(0).value(u"IDNO"_s).toInt(), orderId);
    QCOMPARE(lines.at(1).value(u"STOK_STOKNO"_s).toInt(), 900003);
    // Another account's order has no lines for this one.
    QVERIFY(rows(u"SiparisAyrintisi2"_s, {RpcValue::int32(StandinFixture::otherAccount), RpcValue::int32(orderId), {}})
                .isEmpty());

    // State 3 with no deliveries and two message texts. The footer below shows them as the state
    // text, BizimMesaj and SaticiNotu.
    m_fixture->storage().orderHistory().changeState({orderId, 3, {}, u"Hazırlanıyor"_s, u"Pazartesi sevk"_s});
    const QList<RpcValue> footer =
        m_fixture->call(u"SiparisAytintisiDip"_s, {RpcValue::int32(0), RpcValue::int32(orderId), {}});
    QString error;
    // The footer arrives as JSON bytes in the last returned value. An unmarshal failure leaves a
    // null pointer and fills error for the failure message.
    const std::unique_ptr<TSiparisDipAyrinti> record =
        RecordJson::unmarshal<TSiparisDipAyrinti>(footer.last().bytes, &error);
    QVERIFY2(record, qPrintable(error));
    QCOMPARE(record->Durumu(), u"Onaylandı"_s);
    QCOMPARE(record->Veren(), u"TESTUSER"_s);
    QCOMPARE(record->TeslimCinsi(), u"Kargo ile Gönderim"_s);
    QCOMPARE(record->KargoCinsi(), u"Alıcı Ödemeli"_s);
    QCOMPARE(record->Kargo(), u"Yurtiçi Kargo"_s);
    QCOMPARE(record->BizimMesaj(), u"Hazırlanıyor"_s);
    QCOMPARE(record->SaticiNotu(), u"Pazartesi sevk"_s);
}

void TestStandinOrders::footerOfAnUnknownOrderIsNull()
{
    const QList<RpcValue> footer =
        m_fixture->call(u"SiparisAytintisiDip"_s, {RpcValue::int32(0), RpcValue::int32(987654), {}});
    // An unknown order id gives a Null value instead of a footer or an error.
    QCOMPARE(footer.last().kind, RpcValue::Kind::Null);
}

void TestStandinOrders::footerStateText_data()
{
    // Maps each state number that changeState accepts to the text that both the footer and the
    // order list must show for it.
    QTest::addColumn<int>("state");
    QTest::addColumn<QString>("text");
    QTest::newRow("2") << 2 << u"Alındı"_s;
    QTest::newRow("3") << 3 << u"Onaylandı"_s;
    QTest::newRow("4") << 4 << u"Görüldü"_s;
    QTest::newRow("5") << 5 << u"Parçalı Hazırlandı"_s;
    QTest::newRow("6") << 6 << u"Hazırlandı"_s;
    QTest::newRow("7") << 7 << u"Sevk Edildi"_s;
}

void TestStandinOrders::footerStateText()
{
    QFETCH(int, state);
    QFETCH(QString, text);
    // Each data row sends its own order, so that order is the newest one in the list checked at
    // the end.
    const int orderId = placeOrder({{900001, 1}});
    QCOMPARE(m_fixture->storage().orderHistory().changeState({orderId, state, {}, {}, {}}),
             OrderHistoryStore::StateOutcome::Done);
    const QList<RpcValue> footer =
        m_fixture->call(u"SiparisAytintisiDip"_s, {RpcValue::int32(0), RpcValue::int32(orderId), {}});
    QString error;
    const std::unique_ptr<TSiparisDipAyrinti> record =
        RecordJson::unmarshal<TSiparisDipAyrinti>(footer.last().bytes, &error);
    QVERIFY2(record, qPrintable(error));
    QCOMPARE(record->Durumu(), text);
    const QList<QVariantMap> orders = rows(u"OncekiSiparisler"_s, {RpcValue::int32(StandinFixture::account), {}});
    // The order list uses the same state text as the footer.
    QCOMPARE(orders.first().value(u"DURUM"_s).toString(), text);
}

void TestStandinOrders::listsHaveTheirColumns_data()
{
    QTest::addColumn<QString>("method");
    QTest::addColumn<QStringList>("columns");
    // The three line-level lists share one column set; only the order list has its own header
    // columns.
    const QStringList lineColumns = {
        u"VERILISTARIHI"_s, u"BARKOD"_s,        u"FINISHKOD"_s, u"OEMNO"_s,         u"STOKADI"_s,
        u"MIKTAR"_s,        u"BIRIMFIYAT"_s,    u"TUTAR"_s,     u"INDIRIMYAZI"_s,   u"NETBIRIMFIYAT"_s,
        u"KDV"_s,           u"VERGITUTARI"_s,   u"NETTUTAR"_s,  u"VEREN"_s,         u"TESLIMEDILEN"_s,
        u"KALAN"_s,         u"DURUM"_s,         u"IDNO"_s,      u"STOK_STOKNO"_s,   u"SIRANO"_s,
        u"STOKHAR_NO"_s,    u"ELDEKI"_s,        u"ILKFIYAT"_s,  u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s,
        u"INDIRIMTUTAR"_s,  u"INDIRIMORANI1"_s, u"ACIKLAMA"_s,  u"MARKA"_s,         u"MODEL"_s};
    QTest::newRow("SiparisAyrintisi2") << u"SiparisAyrintisi2"_s << lineColumns;
    QTest::newRow("BakiyelerVer2") << u"BakiyelerVer2"_s << lineColumns;
    QTest::newRow("TumSiparislerVer") << u"TumSiparislerVer"_s << lineColumns;
    QTest::newRow("OncekiSiparisler") << u"OncekiSiparisler"_s
                                      << QStringList{u"CARINO"_s,      u"IDNO"_s,      u"TARIH"_s,   u"KUR"_s,
                                                     u"KURTL"_s,       u"VERENIDNO"_s, u"KARGO"_s,   u"TESLIM"_s,
                                                     u"VEREN"_s,       u"CARIKOD"_s,   u"CARIADI"_s, u"VERGI"_s,
                                                     u"NETTUTAR"_s,    u"TUTAR"_s,     u"DURUM"_s,   u"KARGOADI"_s,
                                                     u"VERENINNOTU"_s, u"ALANNOTU"_s};
}

void TestStandinOrders::listsHaveTheirColumns()
{
    QFETCH(QString, method);
    QFETCH(QStringList, columns);
    const int orderId = placeOrder({{900001, 1}});
    // SiparisAyrintisi2 and TumSiparislerVer take a second number: the order id for the first, and
    // 0 for the second, which lists every product as movementsOfOneProduct shows. The other lists
    // take only the account.
    QList<RpcValue> args;
    if (method == u"SiparisAyrintisi2"_s || method == u"TumSiparislerVer"_s)
        args = {RpcValue::int32(StandinFixture::account),
                RpcValue::int32(method == u"TumSiparislerVer"_s ? 0 : orderId),
                {}};
    else
        args = {RpcValue::int32(StandinFixture::account), {}};
    const QList<QVariantMap> list = rows(method, args);
    QVERIFY(!list.isEmpty());
    // Only the first row is checked, since every row of one list comes back with the same keys.
    for (const QString &column : columns)
        QVERIFY2(list.first().contains(column), qPrintable(column));
}

void TestStandinOrders::totalsAtMixedRates()
{
    // Four products of a brand without a rule of its own, so the account's 10 % and 5 % apply.
    QList<Product> products;
    // The rates 0, 1, 10 and 20 cover a zero rate, a small rate and two usual ones. The prices
    // 99,99 and 12,34 make the rounding visible.
    for (const auto &[id, vat, price] : {std::tuple{910000, 0, 100.0}, std::tuple{910001, 1, 1000.0},
                                         std::tuple{910002, 10, 99.99}, std::tuple{910003, 20, 12.34}}) {
        Product p;
        p.id = id;
        p.code = u"KDV-%1"_s.arg(vat);
        p.name = u"KDV %1 ÜRÜNÜ"_s.arg(vat);
        p.brand = u"DENEME"_s;
        p.vat = vat;
        p.listPrice = price;
        p.stockQty = 100;
        products.append(p);
    }
    {
        // The products are committed before the order is placed, so the basket and order methods
        // can find them.
        Transaction transaction(m_fixture->storage().database());
        CatalogueStore::insertProducts(transaction.db(), products);
        transaction.commit();
    }
    const int orderId = placeOrder({{910000, 3}, {910001, 1}, {910002, 4}, {910003, 7}});
    QVERIFY(orderId > 0);

    // Worked out by hand, a line at a time: the discounts over price × quantity, the net unit price
    // times the quantity; the line's VAT is its net's, rounded to kuruş.
    //   0 %: 3 × 100,00 = 300,00 → 256,50; 85,50 a piece, VAT 0,00
    //   1 %: 1 × 1.000,00 → 855,00: 8,55
    //  10 %: 4 × 99,99 = 399,96 → 341,97; 85,49 a piece (341,96): 34,20
    //  20 %: 7 × 12,34 = 86,38 → 73,85; 10,55 a piece (73,85): 14,77
    const QMap<int, QList<double>> expected = {{910000, {300.00, 43.50, 256.50, 0.00}},
                                               {910001, {1000.00, 145.00, 855.00, 8.55}},
                                               {910002, {399.96, 58.00, 341.96, 34.20}},
                                               {910003, {86.38, 12.53, 73.85, 14.77}}};
    const QList<QVariantMap> lines = rows(
        u"SiparisAyrintisi2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(orderId), RpcValue::null()});
    // Each line is matched by its product number and not by its position.
    QCOMPARE(lines.size(), 4);
    for (const QVariantMap &line : lines) {
        // A product missing from the map gives an empty list, so the size check fails, not the
        // index lookup.
        const QList<double> amounts = expected.value(line.value(u"STOK_STOKNO"_s).toInt());
        QCOMPARE(amounts.size(), 4);
        QCOMPARE(line.value(u"TUTAR"_s).toDouble(), amounts.at(0));
        QCOMPARE(line.value(u"INDIRIMTUTAR"_s).toDouble(), amounts.at(1));
        // 341,96 rather than 341,97 for the 10 % product shows that the net is the rounded net
        // unit price times the quantity, not the discounted line total rounded once.
        QCOMPARE(line.value(u"NETTUTAR"_s).toDouble(), amounts.at(2));
        QCOMPARE(line.value(u"VERGITUTARI"_s).toDouble(), amounts.at(3));
    }
    // The order's totals are the sums of its lines: net 1.527,31, VAT 57,52, in all 1.584,83.
    const QList<QVariantMap> orders = rows(u"OncekiSiparisler"_s, {RpcValue::int32(StandinFixture::account), {}});
    QCOMPARE(orders.first().value(u"IDNO"_s).toInt(), orderId);
    // 256,50 + 855,00 + 341,96 + 73,85 = 1.527,31 and 0,00 + 8,55 + 34,20 + 14,77 = 57,52; their
    // sum is 1.584,83.
    QCOMPARE(orders.first().value(u"NETTUTAR"_s).toDouble(), 1527.31);
    QCOMPARE(orders.first().value(u"VERGI"_s).toDouble(), 57.52);
    QCOMPARE(orders.first().value(u"TUTAR"_s).toDouble(), 1584.83);
}

void TestStandinOrders::linesCarryTheirNoteAndTransfer_data()
{
    QTest::addColumn<QString>("method");
    QTest::newRow("order lines") << u"SiparisAyrintisi2"_s;
    QTest::newRow("open balances") << u"BakiyelerVer2"_s;
    QTest::newRow("movements") << u"TumSiparislerVer"_s;
}

void TestStandinOrders::linesCarryTheirNoteAndTransfer()
{
    QFETCH(QString, method);
    const int orderId = placeOrder({{900001, 2}, {900003, 1}});
    // Writes the note straight into the table on line_no 1, which is product 900001 because
    // placeOrder adds lines in the order given.
    m_fixture->exec(
        u"UPDATE order_lines SET note = 'Orijinal kutusunda gönderilsin.' WHERE order_id = %1 AND line_no = 1"_s.arg(
            orderId));
    // Marks the whole order as transferred, so every one of its lines must report AKTAR 1.
    m_fixture->exec(u"UPDATE orders SET transferred = 1 WHERE id = %1"_s.arg(orderId));
    // The argument list differs by method: the order id for SiparisAyrintisi2, 0 for
    // TumSiparislerVer, nothing extra for BakiyelerVer2, and each ends with a null.
    QList<RpcValue> args{RpcValue::int32(StandinFixture::account)};
    if (method == u"SiparisAyrintisi2"_s)
        args.append(RpcValue::int32(orderId));
    if (method == u"TumSiparislerVer"_s)
        args.append(RpcValue::int32(0));
    args.append(RpcValue::null());
    QMap<int, QVariantMap> byProduct;
    // The open-balance and movement lists also hold orders from other tests, so only this order's
    // rows are kept, keyed by product.
    for (const QVariantMap &line : rows(method, args)) {
        if (line.value(u"IDNO"_s).toInt() == orderId)
            byProduct.insert(line.value(u"STOK_STOKNO"_s).toInt(), line);
    }
    QCOMPARE(byProduct.size(), 2);
    QCOMPARE(byProduct[900001].value(u"ACIKLAMA"_s).toString(), u"Orijinal kutusunda gönderilsin."_s);
    // A line with no note reports an empty string.
    QCOMPARE(byProduct[900003].value(u"ACIKLAMA"_s).toString(), QString());
    QCOMPARE(byProduct[900001].value(u"AKTAR"_s).toInt(), 1);
    QCOMPARE(byProduct[900003].value(u"AKTAR"_s).toInt(), 1);
}

void TestStandinOrders::stateChangeAndDeliveries()
{
    const int orderId = placeOrder({{900001, 4}, {900003, 2}});
    OrderHistoryStore &history = m_fixture->storage().orderHistory();
    // Each refused call leaves the order untouched. State 9 is outside the known states, and order
    // id + 1000 does not exist.
    QCOMPARE(history.changeState({orderId, 9, {}, {}, {}}), OrderHistoryStore::StateOutcome::BadState);
    QCOMPARE(history.changeState({orderId + 1000, 5, {}, {}, {}}), OrderHistoryStore::StateOutcome::NoSuchOrder);
    QCOMPARE(history.changeState({orderId, 5, {{7, 1}}, {}, {}}), OrderHistoryStore::StateOutcome::NoSuchLine);
    QCOMPARE(history.changeState({orderId, 5, {{1, 5}}, {}, {}}), OrderHistoryStore::StateOutcome::BadQuantity);
    QCOMPARE(history.changeState({orderId, 5, {{1, 3}, {2, 2}}, {}, {}}), OrderHistoryStore::StateOutcome::Done);

    const QList<QVariantMap> open = rows(u"BakiyelerVer2"_s, {RpcValue::int32(StandinFixture::account), {}});
    QList<QVariantMap> ofOrder;
    for (const QVariantMap &line : open)
        if (line.value(u"IDNO"_s).toInt() == orderId)
            ofOrder.append(line);
    // The second line was delivered in full and has no balance left.
    QCOMPARE(ofOrder.size(), 1);
    QCOMPARE(ofOrder.first().value(u"STOK_STOKNO"_s).toInt(), 900001);
    QCOMPARE(ofOrder.first().value(u"TESLIMEDILEN"_s).toDouble(), 3.0);
    QCOMPARE(ofOrder.first().value(u"KALAN"_s).toDouble(), 1.0);
    // State 5 is the partly prepared state, matching its text in footerStateText_data.
    QCOMPARE(OrderStore::stateText(history.order(orderId)->state), u"Parçalı Hazırlandı"_s);
}

void TestStandinOrders::balanceChangeAccepted()
{
    // 10 ordered and 4 delivered leaves 6 undelivered, which is the ceiling for any new balance
    // below.
    const int orderId = placeOrder({{900001, 10}});
    m_fixture->storage().orderHistory().changeState({orderId, 5, {{1, 4}}, {}, {}});
    const OrderLineRow line = m_fixture->storage().orderHistory().lines(StandinFixture::account, orderId).first();
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // The balance is lowered from 6 to 2. An answer of 1 in the last value means it was accepted.
    const QList<RpcValue> answer = m_fixture->call(u"BakiyeDegistir"_s, balanceArgs(session, 900001, line.id, 2, 2));
    QCOMPARE(answer.last().number, 1);
    QCOMPARE(m_fixture->storage().orderHistory().line(line.id)->open(), 2.0);
    // What was given up may be taken back, up to what was ordered and not delivered.
    m_fixture->call(u"BakiyeDegistir"_s, balanceArgs(session, 900001, line.id, 6, 6));
    QCOMPARE(m_fixture->storage().orderHistory().line(line.id)->open(), 6.0);
    // Staff acting for the account may change it too.
    m_fixture->call(u"BakiyeDegistir"_s, balanceArgs(staffFor(StandinFixture::account), 0, line.id, 5, 5));
    QCOMPARE(m_fixture->storage().orderHistory().line(line.id)->open(), 5.0);
}

void TestStandinOrders::balanceChangeRefused_data()
{
    QTest::addColumn<QString>("machine");
    QTest::addColumn<int>("account");
    QTest::addColumn<int>("product");
    QTest::addColumn<double>("balance");
    QTest::addColumn<QString>("message");
    // Nothing is delivered in this test, so 11 is above the 10 undelivered pieces.
    QTest::newRow("more than ordered") << StandinFixture::customerMachine << int(StandinFixture::account) << 900001
                                       << 11.0
                                       << u"Yeni bakiye, siparişin teslim edilmemiş miktarından büyük olamaz."_s;
    QTest::newRow("zero") << StandinFixture::customerMachine << int(StandinFixture::account) << 900001 << 0.0
                          << u"Yeni bakiye sıfırdan büyük olmalı."_s;
    // The line belongs to 900001, so naming 900002 is refused, and the message names the product
    // given.
    QTest::newRow("another product") << StandinFixture::customerMachine << int(StandinFixture::account) << 900002 << 1.0
                                     << u"Sipariş satırı bu ürüne ait değil: 900002"_s;
    // A user of another account, claiming its own account, may not touch this account's line.
    QTest::newRow("another account's user")
        << StandinFixture::typeFourMachine + u"B"_s << int(StandinFixture::typeFourAccount) << 900001 << 1.0
        << u"Bu sipariş satırı sizin cari hesaplarınıza ait değil; işlem yapılmadı."_s;
    // The same user claiming the test account is refused for lacking rights to that account; the
    // message differs from the row above.
    QTest::newRow("forged account") << StandinFixture::typeFourMachine + u"B"_s << int(StandinFixture::account)
                                    << 900001 << 1.0 << u"Bu cari hesap için yetkiniz yok; işlem yapılmadı."_s;
}

void TestStandinOrders::balanceChangeRefused()
{
    QFETCH(QString, machine);
    QFETCH(int, account);
    QFETCH(int, product);
    QFETCH(double, balance);
    QFETCH(QString, message);
    const int orderId = placeOrder({{900001, 10}});
    const OrderLineRow line = m_fixture->storage().orderHistory().lines(StandinFixture::account, orderId).first();
    // The row's account is written into the session after login, which is how the forged-account
    // row claims an account it does not own.
    TSonucBilgisi session = m_fixture->login(machine);
    session.setCARINO(account);
    // The call must throw MethodError. Returning normally reaches QFAIL.
    try {
        m_fixture->call(u"BakiyeDegistir"_s, balanceArgs(session, product, line.id, balance, balance));
        QFAIL("the change was accepted");
    } catch (const MethodError &error) {
        QCOMPARE(error.message(), message);
    }
    // After any refusal the line keeps its full open balance of 10.
    QCOMPARE(m_fixture->storage().orderHistory().line(line.id)->open(), 10.0);
}

void TestStandinOrders::balanceDeleted()
{
    const int orderId = placeOrder({{900001, 3}, {900003, 2}});
    const QList<OrderLineRow> lines = m_fixture->storage().orderHistory().lines(StandinFixture::account, orderId);
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    Storage &storage = m_fixture->storage();
    // Reads the account's open-balance counter before the deletion, so the drop can be measured.
    const double openBefore = storage.content().counters(StandinFixture::account, 3).openBalance;
    // A cursor placed at the current end makes unread() return only the notices written by the
    // call below.
    CallbackStore::Cursor notices = CallbackStore(storage.database()).cursorAtEnd();
    QCOMPARE(m_fixture->call(u"BakiyeDuzenle"_s, balanceArgs(session, 900003, lines.at(1).id, 2, 2)).last().number, 1);
    // The balances counter no longer counts what was given up, and the account's clients are told.
    QCOMPARE(storage.content().counters(StandinFixture::account, 3).openBalance, openBefore - 2);
    const QList<CallbackNotice> told = CallbackStore(storage.database()).unread(notices);
    // Exactly one notice, addressed to the account rather than to a single client.
    QCOMPARE(told.size(), 1);
    QCOMPARE(told.first().target.kind, CallbackTarget::Kind::Account);
    QCOMPARE(told.first().target.value, u"120.09.050"_s);
    QList<int> open;
    for (const QVariantMap &line : rows(u"BakiyelerVer2"_s, {RpcValue::int32(StandinFixture::account), {}}))
        if (line.value(u"IDNO"_s).toInt() == orderId)
            open.append(line.value(u"STOK_STOKNO"_s).toInt());
    // Only the first line keeps an open balance in this order.
    QCOMPARE(open, QList<int>{900001});
    // The order still lists the line as ordered.
    QCOMPARE(
        rows(u"SiparisAyrintisi2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(orderId), {}}).size(),
        2);
    // The same deletion again finds no open balance and throws.
    try {
        m_fixture->call(u"BakiyeDuzenle"_s, balanceArgs(session, 900003, lines.at(1).id, 2, 2));
        QFAIL("a balance already given up was deleted again");
    } catch (const MethodError &error) {
        QCOMPARE(error.message(), u"Bu sipariş satırının açık bakiyesi kalmadı."_s);
    }
}

void TestStandinOrders::priceChangeOnlyForStaff()
{
    const int orderId = placeOrder({{900001, 2}});
    const OrderLineRow line = m_fixture->storage().orderHistory().lines(StandinFixture::account, orderId).first();
    // Builds the balance arguments with product 0, then adds the new unit price 250 and a discount
    // rate of 10 before the trailing null.
    const auto priceArgs = [&](const TSonucBilgisi &session) {
        QList<RpcValue> args = balanceArgs(session, 0, line.id, 2, 2);
        args.insert(7, RpcValue::fromDouble(250));
        args.insert(8, RpcValue::fromDouble(10));
        return args;
    };
    try {
        // A customer's own session is refused with the staff-only message.
        m_fixture->call(u"BakiyeFiyatDegistir"_s, priceArgs(m_fixture->login(StandinFixture::customerMachine)));
        QFAIL("a customer changed a price");
    } catch (const MethodError &error) {
        QCOMPARE(error.message(), u"Bu işlem yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s);
    }
    QCOMPARE(m_fixture->call(u"BakiyeFiyatDegistir"_s, priceArgs(staffFor(StandinFixture::account))).last().number, 1);
    const QVariantMap changed =
        rows(u"SiparisAyrintisi2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(orderId), {}}).first();
    // The unit price becomes 250 while ILKFIYAT keeps the original 300.
    QCOMPARE(changed.value(u"BIRIMFIYAT"_s).toDouble(), 250.0);
    QCOMPARE(changed.value(u"ILKFIYAT"_s).toDouble(), 300.0);
    QCOMPARE(changed.value(u"INDIRIMORANI1"_s).toDouble(), 10.0);
    QCOMPARE(changed.value(u"TUTAR"_s).toDouble(), 500.0);
    // 2 × 250 = 500 gross, and 10 % off gives 450 net with 50 discount. Only the new rate applies,
    // not the account's 10 % and 5 %.
    QCOMPARE(changed.value(u"NETTUTAR"_s).toDouble(), 450.0);
    QCOMPARE(changed.value(u"INDIRIMTUTAR"_s).toDouble(), 50.0);
    const std::optional<OrderSummary> order = m_fixture->storage().orderHistory().order(orderId);
    // The order header's gross and net follow the changed line.
    QCOMPARE(order->gross, 500.0);
    QCOMPARE(order->net, 450.0);
}

void TestStandinOrders::priceChangeRefusedOnAClosedLine_data()
{
    QTest::addColumn<bool>("delivered");
    QTest::newRow("delivered in full") << true;
    QTest::newRow("given up in full") << false;
}

void TestStandinOrders::priceChangeRefusedOnAClosedLine()
{
    QFETCH(bool, delivered);
    // The first line, 2 of product 900001, is the one closed below. The second line keeps the
    // order open.
    const int orderId = placeOrder({{900001, 2}, {900003, 3}});
    OrderHistoryStore &history = m_fixture->storage().orderHistory();
    const OrderLineRow line = history.lines(StandinFixture::account, orderId).first();
    // Either every piece is delivered under state 6, or the whole open balance is given up through
    // deleteBalance.
    if (delivered)
        history.changeState({orderId, 6, {{1, 2}}, {}, {}});
    else
        QCOMPARE(history.deleteBalance(StandinFixture::account, line.id), OrderHistoryStore::Change::Done);
    // The totals are kept from after the closing step, so the check below isolates the refused
    // price change.
    const OrderSummary before = *history.order(orderId);
    QList<RpcValue> args = balanceArgs(staffFor(StandinFixture::account), 0, line.id, 2, 2);
    args.insert(7, RpcValue::fromDouble(250));
    args.insert(8, RpcValue::fromDouble(10));
    try {
        m_fixture->call(u"BakiyeFiyatDegistir"_s, args);
        QFAIL("the price of a closed line was changed");
    } catch (const MethodError &error) {
        // Both ways of closing a line give the same no-open-balance error.
        QCOMPARE(error.message(), u"Bu sipariş satırının açık bakiyesi kalmadı."_s);
    }
    // The line and its order keep what they were ordered at.
    const OrderLineRow after = *history.line(line.id);
    // The price stays at the list price of 300, and the rates and net are unchanged.
    QCOMPARE(after.unitPrice, 300.0);
    QCOMPARE(after.rates, line.rates);
    QCOMPARE(after.net, line.net);
    const OrderSummary order = *history.order(orderId);
    QCOMPARE(order.gross, before.gross);
    QCOMPARE(order.net, before.net);
    QCOMPARE(order.vat, before.vat);
}

void TestStandinOrders::movementsOfOneProduct()
{
    // Two orders with 1 and then 5 pieces of 900003; the second is newer.
    placeOrder({{900001, 1}, {900003, 1}});
    placeOrder({{900003, 5}});
    const QList<QVariantMap> ofProduct =
        rows(u"TumSiparislerVer"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(900003), {}});
    QVERIFY(ofProduct.size() >= 2);
    for (const QVariantMap &line : ofProduct)
        QCOMPARE(line.value(u"STOK_STOKNO"_s).toInt(), 900003);
    // Newest order first.
    QCOMPARE(ofProduct.first().value(u"MIKTAR"_s).toDouble(), 5.0);
    const QList<QVariantMap> all =
        rows(u"TumSiparislerVer"_s, {RpcValue::int32(StandinFixture::account), RpcValue::int32(0), {}});
    // With 0 every product is listed, including the 900001 line, so the list is longer.
    QVERIFY(all.size() > ofProduct.size());
}

void TestStandinOrders::reportsForStaffOnly()
{
    const int orderId = placeOrder({{900001, 2}, {900003, 3}});
    // Reports take their period as day numbers. Using today for both ends covers the order just
    // sent.
    const double today = DayNumber::fromDate(QDate::currentDate());
    const auto reportArgs = [](const TSonucBilgisi &session, double from, double to) {
        return QList<RpcValue>{StandinFixture::record(session), RpcValue::fromDouble(from), RpcValue::fromDouble(to),
                               RpcValue::null()};
    };
    const TSonucBilgisi staff = m_fixture->login(StandinFixture::staffMachine);
    const QList<QVariantMap> received = rows(u"RaporAlinanSiparisler"_s, reportArgs(staff, today, today));
    bool found = false;
    for (const QVariantMap &row : received)
        found = found || row.value(u"IDNO"_s).toDouble() == orderId;
    QVERIFY(found);
    QVERIFY(received.first().contains(u"SATICIADI"_s));
    const QList<QVariantMap> sold = rows(u"RaporEnCokSatilanStoklar"_s, reportArgs(staff, today, today));
    QVERIFY(sold.size() >= 2);
    // The best-selling list is sorted by quantity, from the largest down.
    QVERIFY(sold.first().value(u"MIKTAR"_s).toDouble() >= sold.last().value(u"MIKTAR"_s).toDouble());
    for (const QVariantMap &row : sold)
        QCOMPARE(row.value(u"TUTAR"_s).toDouble(),
                 Pricing::round2(row.value(u"NETTUTAR"_s).toDouble() + row.value(u"TLVERGI"_s).toDouble()));
    // A period before anything was ordered is empty.
    QVERIFY(rows(u"RaporAlinanSiparisler"_s, reportArgs(staff, today - 4000, today - 3000)).isEmpty());
    try {
        // A customer session is refused with the same staff-only message as the price change.
        m_fixture->call(u"RaporAlinanSiparisler"_s,
                        reportArgs(m_fixture->login(StandinFixture::customerMachine), today, today));
        QFAIL("a customer got a report");
    } catch (const MethodError &error) {
        QCOMPARE(error.message(), u"Bu işlem yalnızca dağıtıcının yetkili kullanıcılarına açıktır."_s);
    }
}

void TestStandinOrders::productOfferForReorder()
{
    const TSonucBilgisi session = m_fixture->login(StandinFixture::customerMachine);
    // The product number comes before the session record here, unlike the other methods.
    const QList<RpcValue> offer = m_fixture->call(
        u"MobilStokNoAra"_s, {RpcValue::int32(900001), StandinFixture::record(session), RpcValue::null()});
    QString error;
    const std::unique_ptr<TMobilStok> product = RecordJson::unmarshal<TMobilStok>(offer.last().bytes, &error);
    QVERIFY2(product, qPrintable(error));
    QCOMPARE(product->StokNo(), 900001);
    // The offer shows the same 300 list price that the orders were priced at.
    QCOMPARE(product->Fiyat(), 300.0);
    QCOMPARE(product->Durum(), 1);
    const QList<RpcValue> gone = m_fixture->call(
        u"MobilStokNoAra"_s, {RpcValue::int32(123456789), StandinFixture::record(session), RpcValue::null()});
    // An unknown product number gives a Null value and no error.
    QCOMPARE(gone.last().kind, RpcValue::Kind::Null);
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    // Each backend gets a fresh test object and fixture, and the same command-line arguments go to
    // every run.
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinOrders test(backend);
        // qExec returns the number of failed tests, so the exit code is the failure total over all
        // backends.
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_orders.moc"
