#include "account/EkstreOrnegi.h"
#include "documents/DocumentStyle.h"
#include "documents/ReceiptPdf.h"
#include "documents/TrueTypeFont.h"
#include "listener/MethodError.h"
#include "platform/table/DayNumber.h"
#include "storage/StatementStore.h"
#include "storage/StorageError.h"
#include "support/StandinFixture.h"

#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

RpcValue day(int year, int month, int dayOfMonth)
{
    return RpcValue::fromDouble(DayNumber::fromDate(QDate(year, month, dayOfMonth)));
}

// The text pdftotext (poppler), an independent reader, finds in a PDF; empty when it cannot read it.
QString pdfText(const QByteArray &pdf)
{
    QTemporaryDir dir;
    const QString file = dir.filePath(u"makbuz.pdf"_s);
    QFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(pdf) != pdf.size())
        return {};
    out.close();
    QProcess reader;
    reader.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput());
}

} // namespace

// The statement, invoice, collection, card payment and receipt methods, on every available database.
class TestStandinStatement : public QObject
{
    Q_OBJECT

public:
    explicit TestStandinStatement(QString backend) : m_backend(std::move(backend)) {}

private slots:
    void initTestCase()
    {
        QVERIFY2(!QStandardPaths::findExecutable(u"pdftotext"_s).isEmpty(), "pdftotext (poppler-utils) is needed");
        m_fixture = std::make_unique<StandinFixture>(m_backend);
        for (const QString &sql : EkstreOrnegi::sql)
            m_fixture->exec(sql);
        // The invoice line names a product, whose details the lines carry; the invoice has its
        // waybill. The return invoice takes one piece back.
        m_fixture->exec(u"UPDATE invoice_lines SET product_id = 900001 WHERE invoice_id = 7001"_s);
        m_fixture->exec(u"UPDATE invoices SET waybill_no = 'IRS7001', waybill_on = '2025-01-04T16:30:00', "
                        "waybill_kind = 'Toptan Satış İrsaliyesi' WHERE id = 7001"_s);
        m_fixture->exec(u"INSERT INTO invoice_lines (invoice_id, line_no, product_id, name, quantity, unit_price, vat, "
                        "net) VALUES (7002, 1, 900001, 'YAĞ FİLTRESİ FIAT DOBLO 1.3 MJET', 1, 195.47, 20, 195.47)"_s);
    }
    void cleanupTestCase() { m_fixture.reset(); }

    void statementInDateOrderWithItsBalance();
    void statementBetweenDays();
    void statementOfUnknownAccount();
    void invoiceLinesAndTotals();
    void invoiceOfAnotherAccountIsNotFound();
    void collectionAndItsReceiptNumber();
    void cardPaymentIsBookedWhole();
    void cardPaymentThatFailsLeavesNothing();
    void receiptPdf();
    void unknownReceiptIsEmpty();
    void balanceText();
    void amounts_data();
    void amounts();
    void brokenFontsAreRefused_data();
    void brokenFontsAreRefused();

private:
    QList<QVariantMap> rows(const QString &method, const QList<RpcValue> &args) const
    {
        return StandinFixture::rows(m_fixture->call(method, args).last());
    }
    qint64 count(const QString &sql) const;

    QString m_backend;
    std::unique_ptr<StandinFixture> m_fixture;
};

qint64 TestStandinStatement::count(const QString &sql) const
{
    QSqlQuery q(m_fixture->storage().database().connection());
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

void TestStandinStatement::statementInDateOrderWithItsBalance()
{
    const QList<QVariantMap> got = rows(u"CariEkstreVer"_s, {RpcValue::int32(EkstreOrnegi::account), RpcValue::null()});
    QCOMPARE(got.size(), EkstreOrnegi::beklenen.size());
    for (int i = 0; i < got.size(); ++i) {
        const EkstreOrnegi::Satir &e = EkstreOrnegi::beklenen.at(i);
        const QVariantMap &r = got.at(i);
        QCOMPARE(DayNumber::toDateTime(r[u"TARIH"_s].toDouble()).date().toString(u"dd.MM.yyyy"_s), e.tarih);
        QCOMPARE(r[u"TURADI"_s].toString(), e.turAdi);
        QCOMPARE(r[u"EVRAK"_s].toString(), e.evrak);
        QCOMPARE(r[u"BORC"_s].toDouble(), e.borc);
        QCOMPARE(r[u"ALACAK"_s].toDouble(), e.alacak);
        QCOMPARE(r[u"BAKIYE"_s].toDouble(), e.bakiye);
        QCOMPARE(r[u"D"_s].toString(), e.taraf);
        QCOMPARE(r[u"IDNO"_s].toInt(), e.idno);
        QCOMPARE(r[u"CARINO"_s].toInt(), EkstreOrnegi::account);
        QCOMPARE(r[u"KUR"_s].toString(), u"TL"_s);
    }
}

void TestStandinStatement::statementBetweenDays()
{
    const QList<QVariantMap> january = rows(u"CariEkstreVer2"_s, {RpcValue::int32(EkstreOrnegi::account),
                                                                  day(2025, 1, 5), day(2025, 1, 20), RpcValue::null()});
    QCOMPARE(january.size(), 4);
    QCOMPARE(january.first()[u"EVRAK"_s].toString(), u"ORV7001"_s);
    QCOMPARE(january.last()[u"EVRAK"_s].toString(), u"IADE7002"_s);
    // A day number of 0 leaves the end open.
    QCOMPARE(rows(u"CariEkstreVer2"_s,
                  {RpcValue::int32(EkstreOrnegi::account), day(2025, 2, 1), RpcValue::fromDouble(0), RpcValue::null()})
                 .size(),
             3);

    const QList<QVariantMap> carried =
        rows(u"CariEkstreVer2Baslik"_s, {RpcValue::int32(EkstreOrnegi::account), day(2025, 2, 1), RpcValue::null()});
    QCOMPARE(carried.size(), 1);
    QCOMPARE(carried[0][u"BORC"_s].toDouble(), 2234.56);
    QCOMPARE(carried[0][u"ALACAK"_s].toDouble(), 734.56);
    QCOMPARE(carried[0][u"BAKIYE"_s].toDouble(), 1500.0);
    QCOMPARE(carried[0][u"D"_s].toString(), u"B"_s);

    QVERIFY_THROWS_EXCEPTION(MethodError, m_fixture->call(u"CariEkstreVer2"_s, {RpcValue::int32(51), day(2025, 3, 1),
                                                                                day(2025, 1, 1), RpcValue::null()}));
    QVERIFY_THROWS_EXCEPTION(
        MethodError,
        m_fixture->call(u"CariEkstreVer2Baslik"_s, {RpcValue::int32(51), RpcValue::fromDouble(0), RpcValue::null()}));
    QVERIFY_THROWS_EXCEPTION(MethodError,
                             m_fixture->call(u"CariEkstreVer2"_s, {RpcValue::int32(51), RpcValue::fromDouble(1e12),
                                                                   RpcValue::fromDouble(0), RpcValue::null()}));
}

void TestStandinStatement::statementOfUnknownAccount()
{
    QVERIFY_THROWS_EXCEPTION(MethodError,
                             m_fixture->call(u"CariEkstreVer"_s, {RpcValue::int32(99999), RpcValue::null()}));
    QVERIFY(rows(u"CariEkstreVer"_s, {RpcValue::int32(StandinFixture::typeFourAccount), RpcValue::null()}).isEmpty());
}

void TestStandinStatement::invoiceLinesAndTotals()
{
    const QList<QVariantMap> lines =
        rows(u"FaturaGetir"_s, {RpcValue::int32(EkstreOrnegi::account), RpcValue::int32(7001), RpcValue::null()});
    QCOMPARE(lines.size(), 1);
    const QVariantMap &l = lines.first();
    QCOMPARE(l[u"STOKADI"_s].toString(), u"YAĞ FİLTRESİ FIAT DOBLO 1.3 MJET"_s);
    QCOMPARE(l[u"MARKA"_s].toString(), u"BOSCH"_s);
    QCOMPARE(l[u"OEMNO"_s].toString(), u"55238304"_s);
    QCOMPARE(l[u"BARKOD"_s].toString(), u"BSH-0 986 452 041"_s);
    QCOMPARE(l[u"STOKHAR_MIKTAR"_s].toDouble(), 4.0);
    QCOMPARE(l[u"STOKHAR_TLTUTAR"_s].toDouble(), 1200.0);
    QCOMPARE(l[u"STOKHAR_INDIRIM1"_s].toDouble(), 10.0);
    QCOMPARE(l[u"STOKHAR_INDIRIM2"_s].toDouble(), 5.0);
    QCOMPARE(l[u"STOKHAR_TOPLAMINDIRIM"_s].toDouble(), 174.0);
    QCOMPARE(l[u"STOKHAR_TOPLAMMASRAF"_s].toDouble(), 2.8);
    QCOMPARE(l[u"STOKHAR_NETTLBIRIMFIYATI"_s].toDouble(), 256.5);
    QCOMPARE(l[u"STOKHAR_NETTLTUTAR"_s].toDouble(), 1026.0);
    // 20 % of the net 1.026,00: 205,20; the expense's 0,56 added.
    QCOMPARE(l[u"STOKHAR_TLVERGI"_s].toDouble(), 205.76);
    QCOMPARE(l[u"EVRAKNO"_s].toString(), u"ORV7001"_s);
    QCOMPARE(l[u"STOKHAR_HAREKETTIPI2"_s].toString(), u"Satış Faturası"_s);
    QCOMPARE(l[u"IRSALIYEEVRAKNO"_s].toString(), u"IRS7001"_s);
    QCOMPARE(DayNumber::toDateTime(l[u"STOKHAR_IRSTARIHI"_s].toDouble()), QDateTime(QDate(2025, 1, 4), QTime(16, 30)));
    QCOMPARE(l[u"IRSALIYETIP2"_s].toString(), u"Toptan Satış İrsaliyesi"_s);
    QCOMPARE(l[u"STOKHAR_VADE"_s].toInt(), 30);
    QCOMPARE(l[u"IDNO"_s].toInt(), 7001);

    const QList<QVariantMap> totals = rows(u"FaturaAltGetir"_s, {RpcValue::int32(7001), RpcValue::null()});
    QCOMPARE(totals.size(), 1);
    QCOMPARE(totals[0][u"TOPLAM"_s].toDouble(), 1200.0);
    QCOMPARE(totals[0][u"TOPLAMINDIRIM"_s].toDouble(), 174.0);
    // The expense is part of the VAT base; the total, net plus VAT, is what the statement row says.
    QCOMPARE(totals[0][u"MATRAH"_s].toDouble(), 1028.8);
    QCOMPARE(totals[0][u"KDVTUTAR"_s].toDouble(), 205.76);
    QCOMPARE(totals[0][u"KDVDAHIL"_s].toDouble(), 1234.56);

    // A return invoice says so; without a waybill its waybill fields are empty.
    const QList<QVariantMap> returned =
        rows(u"FaturaGetir"_s, {RpcValue::int32(EkstreOrnegi::account), RpcValue::int32(7002), RpcValue::null()});
    QCOMPARE(returned.size(), 1);
    QCOMPARE(returned[0][u"STOKHAR_HAREKETTIPI2"_s].toString(), u"İade Faturası"_s);
    QCOMPARE(returned[0][u"STOKHAR_TOPLAMMASRAF"_s].toDouble(), 0.0);
    QCOMPARE(returned[0][u"IRSALIYEEVRAKNO"_s].toString(), QString());
    QVERIFY(returned[0][u"STOKHAR_IRSTARIHI"_s].isNull());
    QCOMPARE(returned[0][u"IRSALIYETIP2"_s].toString(), QString());
    const QList<QVariantMap> returnTotals = rows(u"FaturaAltGetir"_s, {RpcValue::int32(7002), RpcValue::null()});
    QCOMPARE(returnTotals[0][u"KDVTUTAR"_s].toDouble(), 39.09);
    QCOMPARE(returnTotals[0][u"KDVDAHIL"_s].toDouble(), 234.56);

    QVERIFY_THROWS_EXCEPTION(MethodError,
                             m_fixture->call(u"FaturaAltGetir"_s, {RpcValue::int32(1 << 30), RpcValue::null()}));
}

void TestStandinStatement::invoiceOfAnotherAccountIsNotFound()
{
    QVERIFY_THROWS_EXCEPTION(MethodError, m_fixture->call(u"FaturaGetir"_s, {RpcValue::int32(StandinFixture::account),
                                                                             RpcValue::int32(7001), RpcValue::null()}));
    QVERIFY_THROWS_EXCEPTION(
        MethodError, m_fixture->call(u"FaturaGetir"_s, {RpcValue::int32(51), RpcValue::int32(-4), RpcValue::null()}));
}

void TestStandinStatement::collectionAndItsReceiptNumber()
{
    const QList<QVariantMap> got = rows(u"Tahsilat"_s, {RpcValue::int32(7103), RpcValue::null()});
    QCOMPARE(got.size(), 1);
    QCOMPARE(got[0][u"Türü"_s].toString(), u"Tediye"_s);
    QCOMPARE(got[0][u"Cins"_s].toString(), u"Havale"_s);
    QCOMPARE(got[0][u"Tutar"_s].toDouble(), 499.9);
    QCOMPARE(got[0][u"Açıklama"_s].toString(), u"Fazla ödemenin iadesi"_s);
    QCOMPARE(got[0][u"EvrakNo"_s].toString(), u"TD7103"_s);
    QCOMPARE(got[0][u"Döviz Tutar"_s].toDouble(), 0.0);
    QCOMPARE(m_fixture->call(u"SanalposSiranoVer"_s, {RpcValue::int32(7103), RpcValue::null()}).last().number, 0);
    QCOMPARE(m_fixture->call(u"SanalposSiranoVer"_s, {RpcValue::int32(424242), RpcValue::null()}).last().number, 0);
    QVERIFY_THROWS_EXCEPTION(MethodError, m_fixture->call(u"Tahsilat"_s, {RpcValue::int32(424242), RpcValue::null()}));
}

void TestStandinStatement::cardPaymentIsBookedWhole()
{
    StatementStore &store = m_fixture->storage().statement();
    const double before = store.balance(StandinFixture::account);
    const qint64 accountBalance = count(u"SELECT CAST(ROUND(CAST(balance * 100 AS NUMERIC)) AS BIGINT) FROM accounts "
                                        "WHERE id = 50"_s);
    NewCardPayment payment;
    payment.accountId = StandinFixture::account;
    payment.amount = 1250.75;
    payment.cardMask = *StatementStore::cardMask(u"1234"_s);
    payment.channel = u"admin"_s;
    const CardPayment stored = store.recordCardPayment(payment);
    QVERIFY(stored.id > 0);
    QCOMPARE(stored.accountName, u"TEST OTO YEDEK PARÇA"_s);
    QVERIFY(stored.reference.startsWith(u"SP"_s));
    QCOMPARE(store.balance(StandinFixture::account), before - 1250.75);
    QCOMPARE(count(u"SELECT CAST(ROUND(CAST(balance * 100 AS NUMERIC)) AS BIGINT) FROM accounts WHERE id = 50"_s),
             accountBalance - 125075);

    // The statement's last row is the payment, as a collection that offers its receipt.
    const QList<QVariantMap> statement =
        rows(u"CariEkstreVer"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()});
    const QVariantMap &last = statement.last();
    QCOMPARE(last[u"TURADI"_s].toString(), u"Tahsilat"_s);
    QCOMPARE(last[u"ALACAK"_s].toDouble(), 1250.75);
    QCOMPARE(last[u"EVRAK"_s].toString(), stored.reference);
    const int collection = last[u"IDNO"_s].toInt();
    QCOMPARE(collection, stored.collectionId);
    QCOMPARE(m_fixture->call(u"SanalposSiranoVer"_s, {RpcValue::int32(collection), RpcValue::null()}).last().number,
             stored.id);
    const QList<QVariantMap> detail = rows(u"Tahsilat"_s, {RpcValue::int32(collection), RpcValue::null()});
    QCOMPARE(detail[0][u"Cins"_s].toString(), u"Kredi Kartı"_s);
    QCOMPARE(detail[0][u"Ref"_s].toString(), stored.reference);

    for (double bad : {0.0, -5.0, 12.345, StatementStore::maxPayment + 1, std::numeric_limits<double>::quiet_NaN()}) {
        payment.amount = bad;
        QVERIFY_THROWS_EXCEPTION(StorageError, store.recordCardPayment(payment));
    }
    payment.amount = 10;
    payment.accountId = 99999;
    QVERIFY_THROWS_EXCEPTION(StorageError, store.recordCardPayment(payment));
}

void TestStandinStatement::cardPaymentThatFailsLeavesNothing()
{
    const qint64 collections = count(u"SELECT COUNT(*) FROM collections"_s);
    const qint64 entries = count(u"SELECT COUNT(*) FROM statement_entries"_s);
    const double balance = m_fixture->storage().statement().balance(StandinFixture::otherAccount);
    if (m_fixture->isPostgres()) {
        m_fixture->exec(u"CREATE OR REPLACE FUNCTION injected_fault() RETURNS trigger AS $$ BEGIN RAISE EXCEPTION "
                        "'injected'; RETURN NEW; END $$ LANGUAGE plpgsql"_s);
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE INSERT ON card_payments FOR EACH ROW EXECUTE FUNCTION "
                        "injected_fault()"_s);
    } else {
        m_fixture->exec(u"CREATE TRIGGER injected_fault BEFORE INSERT ON card_payments BEGIN SELECT RAISE(ABORT, "
                        "'injected'); END"_s);
    }
    NewCardPayment payment;
    payment.accountId = StandinFixture::otherAccount;
    payment.amount = 99.99;
    payment.cardMask = *StatementStore::cardMask(u"0000"_s);
    payment.channel = u"web"_s;
    QVERIFY_THROWS_EXCEPTION(StorageError, m_fixture->storage().statement().recordCardPayment(payment));
    m_fixture->exec(u"DROP TRIGGER injected_fault"_s + (m_fixture->isPostgres() ? u" ON card_payments"_s : QString()));
    QCOMPARE(count(u"SELECT COUNT(*) FROM collections"_s), collections);
    QCOMPARE(count(u"SELECT COUNT(*) FROM statement_entries"_s), entries);
    QCOMPARE(m_fixture->storage().statement().balance(StandinFixture::otherAccount), balance);
}

void TestStandinStatement::receiptPdf()
{
    NewCardPayment payment;
    payment.accountId = StandinFixture::account;
    payment.amount = 12345.6;
    payment.cardMask = *StatementStore::cardMask(u"9876"_s);
    payment.channel = u"web"_s;
    payment.paidAt = QDateTime(QDate(2025, 4, 30), QTime(9, 41));
    const CardPayment stored = m_fixture->storage().statement().recordCardPayment(payment);
    const QList<RpcValue> reply =
        m_fixture->call(u"SAnalPosPdfVer"_s, {RpcValue::int32(stored.id), RpcValue::null(), RpcValue::null()});
    const QByteArray pdf = reply.last().bytes;
    QCOMPARE(reply.at(1).number, pdf.size());
    QVERIFY(pdf.startsWith("%PDF-1."));
    // Only the glyphs used travel with it.
    QVERIFY2(pdf.size() < 120 * 1024, qPrintable(QString::number(pdf.size())));

    const QString text = pdfText(pdf).simplified();
    QVERIFY2(!text.isEmpty(), "pdftotext could not read the receipt");
    const QStringList expected = {u"ORVANE OTOMOTİV MERKEZ"_s,
                                  u"KREDİ KARTI TAHSİLAT MAKBUZU"_s,
                                  u"İşlem Tarihi: 30.04.2025 09:41"_s,
                                  u"TEST OTO YEDEK PARÇA"_s,
                                  u"120.09.050"_s,
                                  u"12.345,60 TL"_s,
                                  u"**** **** **** 9876"_s,
                                  stored.reference,
                                  u"Makbuz No: "_s + QString::number(stored.id)};
    for (const QString &part : expected)
        QVERIFY2(text.contains(part), qPrintable(part + u" not in: "_s + text));
}

void TestStandinStatement::unknownReceiptIsEmpty()
{
    const QList<RpcValue> reply =
        m_fixture->call(u"SAnalPosPdfVer"_s, {RpcValue::int32(987654), RpcValue::null(), RpcValue::null()});
    QCOMPARE(reply.at(1).number, 0);
    QVERIFY(reply.last().bytes.isEmpty());
}

void TestStandinStatement::balanceText()
{
    QCOMPARE(m_fixture->call(u"CariDurumVer"_s, {RpcValue::int32(EkstreOrnegi::account), RpcValue::null()}).last().text,
             u"0,00"_s);
    m_fixture->exec(u"INSERT INTO statement_entries (account_id, entry_date, due_date, kind, debit) VALUES "
                    "(52, '2025-01-01', '2025-01-01', 'FATURA', 1234567.8)"_s);
    QCOMPARE(m_fixture->call(u"CariDurumVer"_s, {RpcValue::int32(52), RpcValue::null()}).last().text,
             u"1.234.567,80"_s);
    QVERIFY_THROWS_EXCEPTION(MethodError, m_fixture->call(u"CariDurumVer"_s, {RpcValue::int32(-1), RpcValue::null()}));
}

void TestStandinStatement::amounts_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("amount");
    QTest::addColumn<bool>("payable");
    QTest::newRow("whole") << u"1250"_s << 1250.0 << true;
    QTest::newRow("point") << u"1250.75"_s << 1250.75 << true;
    QTest::newRow("comma") << u"1250,5"_s << 1250.5 << true;
    QTest::newRow("Turkish grouping") << u"1.250,75"_s << 1250.75 << true;
    QTest::newRow("Turkish grouping, no decimals") << u" 12.345.678 "_s << 12345678.0 << false;
    QTest::newRow("three decimals") << u"12,345"_s << -1.0 << false;
    QTest::newRow("English grouping") << u"1,250.75"_s << -1.0 << false;
    QTest::newRow("sign") << u"-5"_s << -1.0 << false;
    QTest::newRow("zero") << u"0,00"_s << 0.0 << false;
    QTest::newRow("letters") << u"12a"_s << -1.0 << false;
    QTest::newRow("SQL-looking") << u"1; DROP TABLE accounts"_s << -1.0 << false;
    QTest::newRow("huge") << u"99999999999999999999"_s << -1.0 << false;
    QTest::newRow("empty") << QString() << -1.0 << false;
}

void TestStandinStatement::amounts()
{
    QFETCH(QString, text);
    QFETCH(double, amount);
    QFETCH(bool, payable);
    const std::optional<double> parsed = StatementStore::parseAmount(text);
    QCOMPARE(parsed.has_value(), amount >= 0);
    if (parsed)
        QCOMPARE(*parsed, amount);
    QCOMPARE(parsed && StatementStore::paymentAmountProblem(*parsed).isEmpty(), payable);
}

void TestStandinStatement::brokenFontsAreRefused_data()
{
    QTest::addColumn<QByteArray>("font");
    QFile real(DocumentStyle::fontPaths(u"DejaVuSans.ttf"_s).constLast());
    QVERIFY(real.open(QIODevice::ReadOnly));
    const QByteArray whole = real.readAll();
    QTest::newRow("empty") << QByteArray();
    QTest::newRow("not a font") << QByteArray("%PDF-1.4 this is no font");
    QTest::newRow("cut after the table list") << whole.left(400);
    QTest::newRow("cut in the middle") << whole.left(whole.size() / 2);
    QByteArray wrongOffsets = whole;
    for (int i = 0; i < 8; ++i)
        wrongOffsets[12 + 16 * i + 8] = char(0x7F);
    QTest::newRow("table offsets beyond the file") << wrongOffsets;
}

void TestStandinStatement::brokenFontsAreRefused()
{
    QFETCH(QByteArray, font);
    QString error;
    QVERIFY(!TrueTypeFont::load(font, &error));
    QVERIFY(!error.isEmpty());
}

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    int failed = 0;
    for (const QString &backend : StandinFixture::backends()) {
        TestStandinStatement test(backend);
        failed += QTest::qExec(&test, argc, argv);
    }
    return failed;
}

#include "tst_standin_statement.moc"
