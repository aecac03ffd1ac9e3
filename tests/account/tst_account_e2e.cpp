/*
 * End-to-end test of the account statement against a separate server process. initTestCase writes
 * account 51 and the EkstreOrnegi rows into the server's SQLite file, registers a machine for that
 * account, starts the server with test payments on and logs a harness in. The slots run in
 * declaration order and build on each other. The card payment added by the admin command stays for
 * the later tests, and the web payment adds one more row, so row counts and balances grow from
 * test to test.
 */
#include "EkstreOrnegi.h"

#include "account/CariEkstre.h"
#include "account/CariEkstreSayfasi.h"
#include "account/EvrakAyrintisi.h"
#include "account/SanalPosMakbuzu.h"
#include "account/TahsilatAyrintisi.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "shell/PageArea.h"
#include "support/ModalAnswer.h"
#include "support/ScreenHarness.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinProcess.h"
#include "util/Klasorler.h"

#include <QAction>
#include <QEventLoop>
#include <QFile>
#include <QLabel>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QSqlDatabase>
#include <QSqlError>
#include <QSqlQuery>
#include <QStandardPaths>
#include <QTest>
#include <QUrl>
#include <QUrlQuery>

using namespace Qt::StringLiterals;

namespace {

const QString machine = u"E2E-EKSTRE"_s;

// Returns the text of a PDF, read with the pdftotext tool. It is empty when the tool is missing,
// fails or takes longer than 30 seconds. Whitespace is collapsed so that phrases split across
// layout lines still match.
QString pdfText(const QString &file)
{
    QProcess reader;
    reader.start(QStandardPaths::findExecutable(u"pdftotext"_s), {u"-enc"_s, u"UTF-8"_s, file, u"-"_s});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QString::fromUtf8(reader.readAllStandardOutput()).simplified();
}

QString cell(const MemoryTable &table, int row, const QString &field)
{
    // Formatted as the grid shows it in Turkish, so 1234.56 reads 1.234,56.
    return table.displayText(row, table.fieldIndex(field), QLocale(QLocale::Turkish));
}

} // namespace

// The statement, its documents and a card payment against a real orvane-server process.
class AccountE2e : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void statementMatchesTheHandComputedFixture();
    void opensAnInvoiceAndACollection();
    void cardPaymentFromTheAdminCommand();
    void adminCommandRefusesBadInput();
    void paymentPageRecordsATestPayment();

private:
    // Shows the statement page afresh and waits for its load.
    void reload();

    StandinProcess m_server;
    std::unique_ptr<ScreenHarness> m_harness;
    std::unique_ptr<CariEkstre> m_screen;
    ScriptedPresenter m_presenter;
    QStringList m_opened;
};

void AccountE2e::initTestCase()
{
    QVERIFY2(m_server.init(), qPrintable(m_server.error()));
    {
        QSqlDatabase db = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"e2e-fixture"_s);
        db.setDatabaseName(m_server.database());
        QVERIFY(db.open());
        QSqlQuery q(db);
        QVERIFY2(q.exec(u"INSERT INTO accounts (id, code, name) VALUES (51, '120.09.051', 'BAŞKA CARİ')"_s),
                 qPrintable(q.lastError().text()));
        for (const QString &sql : EkstreOrnegi::sql)
            QVERIFY2(q.exec(sql), qPrintable(q.lastError().text()));
        db.close();
    }
    QSqlDatabase::removeDatabase(u"e2e-fixture"_s);
    // Links the machine to account code 120.09.051, the account 51 inserted above. The CARINO
    // check below confirms the link.
    QVERIFY(m_server.admin(
        {u"register"_s, u"--machine-id"_s, machine, u"--user"_s, u"EKSTRE"_s, u"--account"_s, u"120.09.051"_s}));
    StandinProcess::Options options;
    // Lets the payment page record payments, which the last test needs.
    options.testPayments = true;
    QVERIFY2(m_server.start(options), qPrintable(m_server.error()));

    m_harness = std::make_unique<ScreenHarness>(m_server.deployment());
    QVERIFY(m_harness->oturumAc(machine));
    QCOMPARE(m_harness->sbilgi().CARINO(), EkstreOrnegi::account);
    m_harness->ekran().adresAc = [this](const QString &adres) {
        m_opened.append(adres);
        return true;
    };
    m_screen = std::make_unique<CariEkstre>(m_harness->ekran(), m_harness->sayfalar()->sayfa(Sayfa::CariEkstre));
    m_harness->resize(1400, 900);
    m_harness->show();
}

void AccountE2e::cleanupTestCase()
{
    m_screen.reset();
    m_harness.reset();
    m_server.stop();
}

void AccountE2e::reload()
{
    // The spy is attached before the page switch, so a load that finishes at once is not missed.
    QSignalSpy bitti(m_screen.get(), &CariEkstre::yuklemeBitti);
    // Switching away and back makes the statement page load again.
    m_harness->sayfalar()->etkinlestir(Sayfa::StokListesi);
    m_harness->sayfalar()->etkinlestir(Sayfa::CariEkstre);
    QVERIFY(bitti.wait(20000));
    // The signal's first argument must be true for the load to count.
    QCOMPARE(bitti.at(0).at(0).toBool(), true);
}

void AccountE2e::statementMatchesTheHandComputedFixture()
{
    reload();
    const MemoryTable &t = m_screen->EKSTRE();
    QCOMPARE(t.rowCount(), EkstreOrnegi::beklenen.size());
    const QLocale turkce(QLocale::Turkish);
    for (int row = 0; row < t.rowCount(); ++row) {
        const EkstreOrnegi::Satir &e = EkstreOrnegi::beklenen.at(row);
        QCOMPARE(DayNumber::toDateTime(t.value(row, u"TARIH"_s).toDouble()).date().toString(u"dd.MM.yyyy"_s), e.tarih);
        QCOMPARE(cell(t, row, u"TURADI"_s), e.turAdi);
        QCOMPARE(cell(t, row, u"EVRAK"_s), e.evrak);
        QCOMPARE(cell(t, row, u"BORC"_s), turkce.toString(e.borc, 'f', 2));
        QCOMPARE(cell(t, row, u"ALACAK"_s), turkce.toString(e.alacak, 'f', 2));
        QCOMPARE(cell(t, row, u"BAKIYE"_s), turkce.toString(e.bakiye, 'f', 2));
        // The raw value is compared as well, so the balance must be exact, not only correct after
        // rounding to two places.
        QCOMPARE(t.value(row, u"BAKIYE"_s).toDouble(), e.bakiye);
        QCOMPARE(cell(t, row, u"D"_s), e.taraf);
        QCOMPARE(t.value(row, u"IDNO"_s).toInt(), e.idno);
    }
    DataGrid *grid = m_screen->sayfa()->ekstregrid();
    // Both totals are 2734.56 because the fixture's closing balance is zero.
    QCOMPARE(grid->footerText(u"BORC"_s), u"2.734,56"_s);
    QCOMPARE(grid->footerText(u"ALACAK"_s), u"2.734,56"_s);
    QVERIFY(m_presenter.requests().isEmpty());
}

void AccountE2e::opensAnInvoiceAndACollection()
{
    reload();
    DataGrid *grid = m_screen->sayfa()->ekstregrid();
    // Row 1 is invoice ORV7001; row 2 is the cash collection TH7101.
    grid->setCurrentTableRow(1);
    bool invoice = false;
    // The answer is registered before the trigger that opens the modal.
    answerNextModal<Tayrinti_fatura>([&](Tayrinti_fatura *w) {
        invoice = true;
        QCOMPARE(w->fatura().rowCount(), 1);
        QCOMPARE(w->_evrakno()->text(), u"ORV7001"_s);
        // 4 × 300 = 1200. Taking 10 % and then 5 % off gives 1080 and then 1026, so the discount
        // is 174. Adding the expense gives 1026 + 2.80 = 1028.80, and 20 % VAT on that is 205.76.
        QCOMPARE(w->aratoplaml()->text(), u"1.200,00"_s);
        QCOMPARE(w->indiriml()->text(), u"174,00"_s);
        // The net with the line's packing expense, the VAT of the line and of its expense.
        QCOMPARE(w->nettutarl()->text(), u"1.028,80"_s);
        QCOMPARE(w->vergil()->text(), u"205,76"_s);
        QCOMPARE(w->geneltoplaml()->text(), u"1.234,56"_s);
        w->kapat()->click();
    });
    m_screen->hareketIncele()->trigger();
    QVERIFY(invoice);

    grid->setCurrentTableRow(2);
    bool collection = false;
    answerNextModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
        collection = true;
        QCOMPARE(w->TAH().value(0, u"Cins"_s).toString(), u"Nakit"_s);
        QCOMPARE(w->TAH().value(0, u"Tutar"_s).toDouble(), 500.0);
        // Cash collections show no receipt button; the card collection in the next test does show
        // one.
        QVERIFY(w->belgeyaz()->isHidden());
        w->kapat()->click();
    });
    m_screen->hareketIncele()->trigger();
    QVERIFY(collection);
    QVERIFY(m_presenter.requests().isEmpty());
}

void AccountE2e::cardPaymentFromTheAdminCommand()
{
    QVERIFY(m_server.admin(
        {u"payment"_s, u"--account"_s, u"120.09.051"_s, u"--amount"_s, u"1.250,75"_s, u"--last4"_s, u"4321"_s}));
    reload();
    const MemoryTable &t = m_screen->EKSTRE();
    const int last = EkstreOrnegi::beklenen.size();
    QCOMPARE(t.rowCount(), last + 1);
    QCOMPARE(cell(t, last, u"TURADI"_s), u"Tahsilat"_s);
    QCOMPARE(cell(t, last, u"ALACAK"_s), u"1.250,75"_s);
    // The fixture ends at zero, so the new credit alone makes the balance −1250.75, on side A.
    QCOMPARE(cell(t, last, u"BAKIYE"_s), u"-1.250,75"_s);
    QCOMPARE(cell(t, last, u"D"_s), u"A"_s);

    m_screen->sayfa()->ekstregrid()->setCurrentTableRow(last);
    QString receipt;
    answerNextModal<Tayrinti_tahsilat>([&](Tayrinti_tahsilat *w) {
        QVERIFY(w->belgeyaz()->isVisible());
        QCOMPARE(w->TAH().value(0, u"Cins"_s).toString(), u"Kredi Kartı"_s);
        // The receipt path is worked out before the click, so the test can check the file that the
        // button writes.
        receipt = MakbuzDosyasi(BelgelerKlasoruAl(), w->sirano());
        w->belgeyaz()->click();
        w->kapat()->click();
    });
    m_screen->hareketIncele()->trigger();
    QVERIFY(!receipt.isEmpty());
    QVERIFY(QFile::exists(receipt));
    // Printing the receipt must open exactly that file and nothing else.
    QCOMPARE(m_opened, QStringList{QUrl::fromLocalFile(receipt).toString()});
    const QString text = pdfText(receipt);
    QVERIFY2(text.contains(u"1.250,75 TL"_s), qPrintable(text));
    QVERIFY2(text.contains(u"BAŞKA CARİ"_s), qPrintable(text));
    QVERIFY2(text.contains(u"**** **** **** 4321"_s), qPrintable(text));
    QVERIFY(m_presenter.requests().isEmpty());
    // Removed so that a later run starts without it.
    QFile::remove(receipt);
}

void AccountE2e::adminCommandRefusesBadInput()
{
    // Three decimals, zero, trailing text, an unknown account, a two-digit last4 and a missing
    // account; each must make the admin command fail.
    for (const QStringList &bad :
         {QStringList{u"payment"_s, u"--account"_s, u"120.09.051"_s, u"--amount"_s, u"12,345"_s},
          QStringList{u"payment"_s, u"--account"_s, u"120.09.051"_s, u"--amount"_s, u"0"_s},
          QStringList{u"payment"_s, u"--account"_s, u"120.09.051"_s, u"--amount"_s, u"5; DROP TABLE accounts"_s},
          QStringList{u"payment"_s, u"--account"_s, u"999.99.999"_s, u"--amount"_s, u"10"_s},
          QStringList{u"payment"_s, u"--account"_s, u"120.09.051"_s, u"--amount"_s, u"10"_s, u"--last4"_s, u"12"_s},
          QStringList{u"payment"_s, u"--amount"_s, u"10"_s}}) {
        QVERIFY2(!m_server.admin(bad), qPrintable(bad.join(u' ')));
    }
    reload();
    // Still only the card row from the previous test, so none of the refused commands wrote
    // anything.
    QCOMPARE(m_screen->EKSTRE().rowCount(), EkstreOrnegi::beklenen.size() + 1);
}

void AccountE2e::paymentPageRecordsATestPayment()
{
    QNetworkAccessManager web;
    const QString page = u"http://127.0.0.1:%1/paylora.html"_s.arg(m_server.httpPort());
    const auto post = [&](const QByteArray &body) {
        QNetworkRequest request{QUrl(page)};
        request.setHeader(QNetworkRequest::ContentTypeHeader, u"application/x-www-form-urlencoded"_s);
        QNetworkReply *reply = web.post(request, body);
        QEventLoop loop;
        connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
        // Blocks until the reply finishes. deleteLater waits for a later turn of the event loop,
        // so the reply can still be read below.
        loop.exec();
        reply->deleteLater();
        return std::make_pair(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
                              QString::fromUtf8(reply->readAll()));
    };
    const auto [refused, refusal] = post("carino=51&tutar=abc");
    QCOMPARE(refused, 400);
    QVERIFY(refusal.contains(u"1250,75"_s));
    // An account id that does not exist is refused with its own message.
    const auto [unknown, unknownText] = post("carino=424242&tutar=10");
    QCOMPARE(unknown, 400);
    QVERIFY(unknownText.contains(u"Cari hesap bulunamadı."_s));

    // %2C is an encoded comma, so the amount sent is 99,90.
    const auto [status, text] = post("carino=51&tutar=99%2C90");
    QCOMPARE(status, 200);
    QVERIFY(text.contains(u"Ödeme kaydedildi"_s));
    QVERIFY(text.contains(u"TEST SAYFASI"_s));
    QVERIFY(text.contains(u"BAŞKA CARİ"_s));
    reload();
    const MemoryTable &t = m_screen->EKSTRE();
    QCOMPARE(t.rowCount(), EkstreOrnegi::beklenen.size() + 2);
    QCOMPARE(cell(t, t.rowCount() - 1, u"ALACAK"_s), u"99,90"_s);
    // −1250.75 − 99.90 = −1350.65.
    QCOMPARE(cell(t, t.rowCount() - 1, u"BAKIYE"_s), u"-1.350,65"_s);
}

QTEST_MAIN(AccountE2e)
#include "tst_account_e2e.moc"
