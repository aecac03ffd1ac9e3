/*
 * Drives the customer selection dialog, the mail form, the password request form and the main
 * window's account switch against an RPC server served in this process. Each test builds a Server,
 * which loads ServicesData on a fresh fixture database, listens on a free local port and registers
 * this computer. A ScreenHarness then opens a session from a chosen machine and hands its screen
 * context to the window under test. Messages for the user are read back from a ScriptedPresenter
 * recreated in init for each test. Results are checked in widgets, stored mails and requests, and
 * files read back by helper programs.
 */
#include "ServicesData.h"
#include "account/TarihSec.h"
#include "app/TForm1.h"
#include "callback/CallbackNotices.h"
#include "callback/CallbackRelay.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "listener/CallbackHub.h"
#include "listener/InProcessRpcServer.h"
#include "methods/CallerCheck.h"
#include "platform/grid/DataGrid.h"
#include "platform/rpc/CallbackChannel.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/UnhandledError.h"
#include "services/CariBilgileri.h"
#include "services/Tkullanicikayit.h"
#include "services/Tmailform.h"
#include "services/Tseccari.h"
#include "shell/HeaderPanel.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/Klavye.h"
#include "support/ModalAnswer.h"
#include "support/ScreenHarness.h"
#include "support/Screenshot.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinFixture.h"
#include "util/MakineKimligi.h"

#include <QApplication>
#include <QDateEdit>
#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProcess>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Runs the read_mail.py helper under python3 on the message file and parses its standard output as
// a JSON object. A timeout after 30 seconds or a non-zero exit returns an empty object, so the
// caller's field comparisons fail instead of the test hanging.
QJsonObject readMail(const QString &path)
{
    QProcess reader;
    reader.start(QStandardPaths::findExecutable(u"python3"_s), {QFINDTESTDATA("read_mail.py"), path});
    if (!reader.waitForFinished(30000) || reader.exitCode() != 0)
        return {};
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).object();
}

// Keeps the texts in the order the presenter received them, so one QCOMPARE checks both the count
// and the sequence of messages.
QStringList texts(const ScriptedPresenter &presenter)
{
    QStringList out;
    for (const MessageRequest &r : presenter.requests())
        out.append(r.text);
    return out;
}

// A server on a fresh database with the services' rows, served in this process, and a screen
// harness logged in from a machine; this computer's own identity is registered for account 60, as
// the mail and request windows send it.
class Server
{
public:
    // All seed rows are in place before the server object is created, so the server sees them from
    // its first call.
    explicit Server(const MailSettings &mail = {}) : standin(u"sqlite"_s, mail)
    {
        for (const QString &sql : ServicesData::sql)
            standin.exec(sql);
        RpcServerOptions options;
        options.listenAddress = QHostAddress::LocalHost;
        // Port 0 lets the system pick a free port, which is read back through rpc->port() below.
        options.port = 0;
        rpc = std::make_unique<InProcessRpcServer>(standin.registry(), options);
        // Harnesses and the main window reach the server through this deployment, so it must name
        // the loopback address and the port actually bound.
        dagitim.setCompanyDomain(u"127.0.0.1"_s);
        dagitim.setServerPort(rpc->port());
        // Like the CAGDAS row in ServicesData, this row has customer_type 3, account 60 and no
        // representative, keyed by the machine id computed from the deployment.
        standin.exec(u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
                     "account_id, mail) VALUES ('%1', 'BUBILGISAYAR', 'SIFRE9', 1, 3, 5, 60, 'bu@ornek.com')"_s.arg(
                         BilgisayarIdAl(dagitim)));
    }

    // Notifications issued against the database reach this server's subscribers, as the served
    // program relays them.
    bool relayNotices()
    {
        bool started = false;
        // Inside the hub's context, the resolver maps a machine, account and token to a subscriber
        // through CallerCheck, and the relay carries database notifications to the hub. started
        // stays false unless this callback runs and the relay starts; the error text is dropped.
        rpc->withCallbacks([this, &started](CallbackHub &hub) {
            Storage &storage = standin.storage();
            hub.setResolver([&storage](const QString &machine, int account, const QString &token) {
                return CallerCheck::subscriber(storage, machine, account, token, false);
            });
            auto *relay = new CallbackRelay(storage.database(), hub, &hub);
            QString error;
            started = relay->start(&error);
        });
        return started;
    }

    // A notification for one account: how many clients received it and answered true.
    std::pair<int, int> notifyAccount(const QString &code)
    {
        // Addresses the account with this code, sends a fixed balance-event payload and waits at
        // most 5 seconds. reached counts the clients the notice got to, and answered counts those
        // that replied true, so (0, 0) means no subscriber holds that account.
        const CallbackNotices::Result result = CallbackNotices::issue(
            standin.storage().database(), {CallbackTarget::Kind::Account, code}, R"({"olay":"bakiye"})", 5000ms);
        return {result.reached, result.answered};
    }

    // Aborts the run through qFatal when the machine cannot open a session, so callers never
    // receive a harness without a session.
    std::unique_ptr<ScreenHarness> harness(const QString &machine)
    {
        auto h = std::make_unique<ScreenHarness>(dagitim);
        if (!h->oturumAc(machine))
            qFatal("no session for %s", qPrintable(machine));
        return h;
    }

    // Declared before rpc, the fixture is built first and destroyed last, so the server never
    // outlives the storage it was given.
    StandinFixture standin;
    std::unique_ptr<InProcessRpcServer> rpc;
    Deployment dagitim;
};

} // namespace

// The customer selection, the mail window and the password request window against a real server,
// and the main window's "Başka Cari Seç".
class TestServicesScreens : public QObject
{
    Q_OBJECT

private slots:
    // Each test gets a fresh presenter, so message texts from one test never reach the next one's
    // comparisons.
    void init() { m_presenter = std::make_unique<ScriptedPresenter>(); }
    void cleanup() { m_presenter.reset(); }

    void countersOnTheButtons();
    void managementListsEveryAccount();
    void emptyBasketCountIsNoCaption();
    void searchAndChoose();
    void statusButtonLists_data();
    void statusButtonLists();
    void chooseWithoutRowsDoesNothing();
    void cancelEndsTheProgram();
    void reportIsSavedAndOpened();
    void mailChecks_data();
    void mailChecks();
    void mailArrivesAsEml();
    void mailThroughSmtpRelay();
    void closeDuringSendWaitsForTheResult_data();
    void closeDuringSendWaitsForTheResult();
    void closeWithoutSendIsImmediate_data();
    void closeWithoutSendIsImmediate();
    void mailWithoutServer();
    void requestChecks_data();
    void requestChecks();
    void requestPrefilledAndSent();
    void mainWindowChoosesAnotherAccount();

private:
    std::unique_ptr<ScriptedPresenter> m_presenter;
};

// SepetSayisiYaz fills the basket counter and TusSonuclari fills the others. For representative 9,
// categories 1 to 7 must read 1, 2, 1, 0, 1, 0, 1, and account 62's basket line and order,
// belonging to another representative, are left out.
void TestServicesScreens::countersOnTheButtons()
{
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    Tseccari w(h->ekran(), [](int) {});
    w.SepetSayisiYaz();
    w.TusSonuclari();
    const QStringList expected = {u"1"_s, u"2"_s, u"1"_s, u"0"_s, u"1"_s, u"0"_s, u"1"_s};
    for (int kategori = 1; kategori <= 7; ++kategori)
        QCOMPARE(w.durumTusu(kategori)->text(), expected.at(kategori - 1));
    QCOMPARE(w.durumTusu(1)->toolTip(), u"Sipariş sepetinde \r\nstok olan carileri listeler."_s);
    QCOMPARE(w.sBitBtn2()->toolTip(), u"Tüm Carileri Listeler"_s);
}

// Signed in from the fixture's staff machine, the all-accounts button lists accounts of both
// representatives, 60 and 62 included, together with the fixture's own accounts, which gives more
// than 20 rows.
void TestServicesScreens::managementListsEveryAccount()
{
    Server s;
    auto h = s.harness(StandinFixture::staffMachine);
    Tseccari w(h->ekran(), [](int) {});
    w.SepetSayisiYaz();
    w.TusSonuclari();
    w.show();
    QTest::mouseClick(w.sBitBtn2(), Qt::LeftButton);
    QStringList codes;
    for (int r = 0; r < w.CARILER().rowCount(); ++r)
        codes.append(w.CARILER().value(r, u"CARIKOD"_s).toString());
    QVERIFY(codes.contains(u"120.60.001"_s));
    QVERIFY(codes.contains(u"120.60.003"_s));
    QVERIFY(codes.size() > 20);
    // After listing, row 0 is current. Moving the current row to account 60 must refresh the
    // detail panel to that account's code.
    QCOMPARE(w.grid()->currentTableRow(), 0);
    w.grid()->setCurrentTableRow(int(codes.indexOf(u"120.60.001"_s)));
    QCOMPARE(w.bilgiler()->deger(u"CariKod:"_s), u"120.60.001"_s);
    screenshot(&w, u"screenshot-customer-selection.png"_s);
}

// When none of the representative's accounts has basket lines, the counter becomes empty instead
// of showing 0. Setting it to 9 beforehand shows that the old caption is overwritten.
void TestServicesScreens::emptyBasketCountIsNoCaption()
{
    Server s;
    s.standin.exec(u"DELETE FROM basket_lines WHERE account_id = 60"_s);
    auto h = s.harness(ServicesData::representativeMachine);
    Tseccari w(h->ekran(), [](int) {});
    w.durumTusu(1)->setText(u"9"_s);
    w.SepetSayisiYaz();
    QCOMPARE(w.durumTusu(1)->text(), QString());
}

// Typed text is uppercased with Turkish letters, Return runs the search, and the single match
// leaves the search text selected. The detail panel stays hidden until a row exists.
void TestServicesScreens::searchAndChoose()
{
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    const TSonucBilgisi before = h->sbilgi();
    Tseccari w(h->ekran(), [](int) {});
    w.show();
    QVERIFY(!w.bilgiler()->isVisible());
    yaz(w.NEdit1(), u"çağdaş"_s);
    QCOMPARE(w.NEdit1()->text(), u"ÇAĞDAŞ"_s);
    QTest::keyClick(w.NEdit1(), Qt::Key_Return);
    QCOMPARE(w.CARILER().rowCount(), 1);
    QCOMPARE(w.NEdit1()->selectedText(), u"ÇAĞDAŞ"_s);
    QVERIFY(w.bilgiler()->isVisible());
    QVERIFY(w.bilgiler()->width() > 100);
    QCOMPARE(w.bilgiler()->deger(u"Cari Adı:"_s), u"ÇAĞDAŞ OTO TEST"_s);
    // The address lines, then district and city joined by a slash, appear on three lines. The tax
    // office and tax number are joined by a slash, and the 12.5 discount is shown with a decimal
    // comma.
    QCOMPARE(w.bilgiler()->deger(u"Adres:"_s), u"Sanayi Cad. No:5\nKat 2\nÇankaya/ANKARA"_s);
    QCOMPARE(w.bilgiler()->deger(u"Vergi D.:"_s), u"Ulus V.D./1234567890"_s);
    QCOMPARE(w.bilgiler()->deger(u"Bakiye:"_s), u"1.200,00 B"_s);
    QCOMPARE(w.bilgiler()->deger(u"İndirim %:"_s), u"12,5"_s);
    // PARCALIHAZIRLANDI is shown by default, while EMAIL is hidden but still offered in the column
    // chooser.
    QVERIFY(w.grid()->isColumnVisible(u"PARCALIHAZIRLANDI"_s));
    QVERIFY(!w.grid()->isColumnVisible(u"EMAIL"_s));
    QVERIFY(w.grid()->isColumnInChooser(u"EMAIL"_s));

    QTest::mouseClick(w.secDugmesi(), Qt::LeftButton);
    QCOMPARE(w.result(), int(QDialog::Accepted));
    const TSonucBilgisi &after = h->sbilgi();
    QCOMPARE(after.CARINO(), ServicesData::ownAccount);
    QCOMPARE(after.carikod(), u"120.60.001"_s);
    QCOMPARE(after.CariAdi(), u"ÇAĞDAŞ OTO TEST"_s);
    // Only the account changes: the user, the representative and the type stay.
    TSonucBilgisi expected = before;
    // Starting from the earlier copy and overwriting only the three account fields makes the
    // equality fail if anything else in the session changed.
    expected.setCARINO(after.CARINO());
    expected.setcarikod(after.carikod());
    expected.setCariAdi(after.CariAdi());
    QVERIFY(after == expected);
}

// With this seed, category 1 lists only account 60, 5 lists only account 61 and 6 lists nothing.
// The empty case also checks that the detail panel stays hidden.
void TestServicesScreens::statusButtonLists_data()
{
    QTest::addColumn<int>("kategori");
    QTest::addColumn<QStringList>("codes");
    QTest::newRow("basket") << 1 << QStringList{u"120.60.001"_s};
    QTest::newRow("partly prepared") << 5 << QStringList{u"120.60.002"_s};
    QTest::newRow("prepared: none") << 6 << QStringList{};
}

void TestServicesScreens::statusButtonLists()
{
    QFETCH(int, kategori);
    QFETCH(QStringList, codes);
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    Tseccari w(h->ekran(), [](int) {});
    w.show();
    QTest::mouseClick(w.durumTusu(kategori), Qt::LeftButton);
    QStringList got;
    for (int r = 0; r < w.CARILER().rowCount(); ++r)
        got.append(w.CARILER().value(r, u"CARIKOD"_s).toString());
    QCOMPARE(got, codes);
    QCOMPARE(w.bilgiler()->isVisible(), !codes.isEmpty());
}

// Choose is pressed twice: once before any list is loaded and once on category 6's empty list.
// Neither press may close the dialog or change the session.
void TestServicesScreens::chooseWithoutRowsDoesNothing()
{
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    const TSonucBilgisi before = h->sbilgi();
    Tseccari w(h->ekran(), [](int) {});
    w.show();
    QTest::mouseClick(w.secDugmesi(), Qt::LeftButton);
    QTest::mouseClick(w.durumTusu(6), Qt::LeftButton); // an empty list
    QTest::mouseClick(w.secDugmesi(), Qt::LeftButton);
    QVERIFY(w.isVisible());
    QVERIFY(h->sbilgi() == before);
}

// The callback given to the dialog receives an exit code. Cancelling must call it exactly once,
// with 0.
void TestServicesScreens::cancelEndsTheProgram()
{
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    QList<int> codes;
    Tseccari w(h->ekran(), [&codes](int code) { codes.append(code); });
    w.show();
    QTest::mouseClick(w.vazgecDugmesi(), Qt::LeftButton);
    QCOMPARE(codes, QList<int>{0});
}

// adresAc is replaced so the opened address is recorded instead of launched. Returning true
// reports the opening as successful.
void TestServicesScreens::reportIsSavedAndOpened()
{
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    QStringList opened;
    h->ekran().adresAc = [&opened](const QString &address) {
        opened.append(address);
        return true;
    };
    Tseccari w(h->ekran(), [](int) {});
    w.show();
    QTest::keyClicks(w.NEdit1(), u"120.60.001"_s);
    QTest::keyClick(w.NEdit1(), Qt::Key_Return);
    bool ikinciTarih = true;
    // The date dialog is modal, so its answer is registered before the action that opens it. Both
    // the second date picker and its label must be hidden.
    answerNextModal<Ttarihsec>([&ikinciTarih](Ttarihsec *d) {
        // A one-date report asks for one date only.
        ikinciTarih = d->DateTimePicker2()->isVisible() || d->Label2()->isVisible();
        d->accept();
    });
    w.ozetEylemi()->trigger();
    QVERIFY(!ikinciTarih);
    QCOMPARE(opened.size(), 1);
    // The address must end in rapor66.pdf and resolve to a local file that begins with a PDF
    // header.
    QVERIFY2(opened.first().endsWith(u"/rapor66.pdf"_s), qPrintable(opened.first()));
    QFile pdf(QUrl(opened.first()).toLocalFile());
    QVERIFY(pdf.open(QIODevice::ReadOnly));
    QVERIFY(pdf.readAll().startsWith("%PDF-"));
    pdf.close();
    // The report's first page as the independent reader draws it.
    if (const QString dir = qEnvironmentVariable("ORVANE_SCREENSHOT_DIR"); !dir.isEmpty()) {
        QProcess draw;
        draw.start(QStandardPaths::findExecutable(u"pdftoppm"_s),
                   {u"-png"_s, u"-r"_s, u"90"_s, u"-singlefile"_s, pdf.fileName(), dir + u"/screenshot-report"_s});
        QVERIFY(draw.waitForFinished(30000) && draw.exitCode() == 0);
    }

    // A report the server refuses writes and opens nothing.
    QVERIFY(pdf.remove());
    // With customer_type 3 on the representative's user, the server refuses the report, so opened
    // keeps its single entry.
    s.standin.exec(u"UPDATE users SET customer_type = 3 WHERE machine_id = 'TEST-MACHINE-2'"_s);
    answerNextModal<Ttarihsec>([](Ttarihsec *d) { d->accept(); });
    w.ozetEylemi()->trigger();
    QCOMPARE(opened.size(), 1);
    QVERIFY(!pdf.exists());
}

// The subject is checked before the text. Values made only of blanks count as empty in both
// fields, and focus moves to the widget named in focused.
void TestServicesScreens::mailChecks_data()
{
    QTest::addColumn<QString>("subject");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    QTest::newRow("no subject") << QString() << u"metin"_s << u"Lütfen Başlık Giriniz !"_s << u"baslik"_s;
    QTest::newRow("subject of blanks, text filled")
        << u"   "_s << u"metin"_s << u"Lütfen Başlık Giriniz !"_s << u"baslik"_s;
    QTest::newRow("no text") << u"Konu"_s << QString() << u"Lütfen Konu Giriniz !"_s << u"konu"_s;
    QTest::newRow("text of blank lines") << u"Konu"_s << u"  \n \n"_s << u"Lütfen Konu Giriniz !"_s << u"konu"_s;
    QTest::newRow("both empty: the subject first")
        << QString() << QString() << u"Lütfen Başlık Giriniz !"_s << u"baslik"_s;
}

void TestServicesScreens::mailChecks()
{
    QFETCH(QString, subject);
    QFETCH(QString, text);
    QFETCH(QString, warning);
    QFETCH(QString, focused);
    Server s;
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    Tmailform w(h->ekran());
    w.show();
    // Focus is reported only inside the active window, so the form is made active before the
    // focused widget is compared.
    QApplication::setActiveWindow(&w);
    w.baslik()->setText(subject);
    w.konu()->setPlainText(text);
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    QCOMPARE(texts(*m_presenter), QStringList{warning});
    QCOMPARE(m_presenter->requests().first().kind, MesajTuru::Uyari);
    QCOMPARE(QApplication::focusWidget()->objectName(), focused);
    QVERIFY(w.gonder()->isEnabled());
    // A failed check stores no mail at all.
    QVERIFY(s.standin.storage().mails().list(StoredMessage::Kind::Mail).isEmpty());
}

// With only mail.folder set, a sent mail arrives as one .eml file in the temporary folder, which
// readMail parses.
void TestServicesScreens::mailArrivesAsEml()
{
    QTemporaryDir folder;
    MailSettings mail;
    mail.folder = folder.path();
    Server s(mail);
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    Tmailform w(h->ekran());
    QCOMPARE(w.windowTitle(), u"Mail Gönder"_s);
    QCOMPARE(w.size(), QSize(671, 451));
    w.show();
    QSignalSpy bitti(&w, &Tmailform::gonderimBitti);
    w.baslik()->setText(u"Sipariş hakkında: Çarşamba teslimi"_s);
    w.konu()->setPlainText(u"Merhaba,\nfren balatası \"acil\" lazım, 2 adet\nİyi çalışmalar"_s);
    screenshot(&w, u"screenshot-mail.png"_s);
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    // The send button is disabled while sending. It is enabled again after gonderimBitti reports
    // true, and the window stays open with its subject kept.
    QVERIFY(!w.gonder()->isEnabled());
    QVERIFY(bitti.wait(30000));
    QCOMPARE(bitti.first().first().toBool(), true);
    QCOMPARE(texts(*m_presenter), QStringList{u"Mail Gönderildi !"_s});
    QVERIFY(w.gonder()->isEnabled());
    QVERIFY(w.isVisible());
    QCOMPARE(w.baslik()->text(), u"Sipariş hakkında: Çarşamba teslimi"_s);

    const QStringList files = QDir(folder.path()).entryList({u"*.eml"_s});
    QCOMPARE(files.size(), 1);
    const QJsonObject got = readMail(QDir(folder.path()).filePath(files.first()));
    QCOMPARE(got[u"subject"_s].toString(), u"Sipariş hakkında: Çarşamba teslimi"_s);
    const QString body = got[u"body"_s].toString();
    // The typed text comes first and ends with a newline; the sender's details follow it.
    QVERIFY2(body.startsWith(u"Merhaba,\nfren balatası \"acil\" lazım, 2 adet\nİyi çalışmalar\n"_s), qPrintable(body));
    // The sender's details come from what the server keeps of the signed-in user and his account.
    QVERIFY(body.contains(u"Firma Adı: ÇAĞDAŞ OTO TEST"_s));
    QVERIFY2(body.contains(u"Kullanıcı Adı: CAGDAS"_s), qPrintable(body));
    QVERIFY(body.contains(u"Mail: cagdas.kullanici@ornek.com"_s));
}

// smtp_receiver.py prints its listening port as its first output line, and that line becomes the
// relay port. At the end, closing its write channel is how the test ends the receiver.
void TestServicesScreens::mailThroughSmtpRelay()
{
    QTemporaryDir inbox;
    QProcess receiver;
    receiver.start(QStandardPaths::findExecutable(u"python3"_s), {QFINDTESTDATA("smtp_receiver.py"), inbox.path()});
    QVERIFY(receiver.waitForReadyRead(30000));
    MailSettings mail;
    mail.relay.host = u"127.0.0.1"_s;
    mail.relay.port = quint16(receiver.readLine().trimmed().toUInt());
    mail.to = u"siparis@orvane.com.tr"_s;
    Server s(mail);
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    Tmailform w(h->ekran());
    w.show();
    QSignalSpy bitti(&w, &Tmailform::gonderimBitti);
    w.baslik()->setText(u"Röle üzerinden"_s);
    // A line holding only a dot must come through SMTP unchanged in the body.
    w.konu()->setPlainText(u"Şükrü Işık\n.\nson satır"_s);
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    QVERIFY(bitti.wait(30000));
    QCOMPARE(texts(*m_presenter), QStringList{u"Mail Gönderildi !"_s});
    // The receiver stores its first message as 1.eml.
    const QJsonObject got = readMail(QDir(inbox.path()).filePath(u"1.eml"_s));
    QCOMPARE(got[u"subject"_s].toString(), u"Röle üzerinden"_s);
    QCOMPARE(got[u"to"_s].toString(), u"siparis@orvane.com.tr"_s);
    QVERIFY(got[u"body"_s].toString().startsWith(u"Şükrü Işık\n.\nson satır\n"_s));
    const QList<StoredMessage> stored = s.standin.storage().mails().list(StoredMessage::Kind::Mail);
    QVERIFY(stored.first().deliveredAt.has_value());
    QVERIFY(stored.first().delivery.startsWith(u"smtp://127.0.0.1:"_s));
    receiver.closeWriteChannel();
    QVERIFY(receiver.waitForFinished(30000));
}

void TestServicesScreens::closeDuringSendWaitsForTheResult_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Kapat") << u"Kapat"_s;
    QTest::newRow("Escape") << u"Escape"_s;
    QTest::newRow("window frame") << u"frame"_s;
}

// Closing while the send is still running is refused in every way tried: close() returns false,
// the window stays visible and no result has arrived yet. When gonderimBitti fires, the success
// message is shown first, then the window closes itself as Rejected, and exactly one mail is
// stored.
void TestServicesScreens::closeDuringSendWaitsForTheResult()
{
    QFETCH(QString, how);
    Server s;
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    Tmailform w(h->ekran());
    w.show();
    QSignalSpy bitti(&w, &Tmailform::gonderimBitti);
    w.baslik()->setText(u"Konu"_s);
    w.konu()->setPlainText(u"metin"_s);
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    if (how == u"Kapat"_s)
        QTest::mouseClick(w.kapat(), Qt::LeftButton);
    else if (how == u"Escape"_s)
        QTest::keyClick(w.baslik(), Qt::Key_Escape);
    else
        QVERIFY(!w.close());
    // The send is still running: the window waits for it.
    QVERIFY(w.isVisible());
    QVERIFY(bitti.isEmpty());
    QVERIFY(bitti.wait(30000));
    // The user has been told, then the window closed by itself.
    QCOMPARE(texts(*m_presenter), QStringList{u"Mail Gönderildi !"_s});
    QVERIFY(!w.isVisible());
    QCOMPARE(w.result(), int(QDialog::Rejected));
    QCOMPARE(s.standin.storage().mails().list(StoredMessage::Kind::Mail).size(), 1);
}

void TestServicesScreens::closeWithoutSendIsImmediate_data()
{
    QTest::addColumn<QString>("how");
    QTest::newRow("Kapat") << u"Kapat"_s;
    QTest::newRow("Escape") << u"Escape"_s;
}

// With no send pending, each way of closing hides the window at once and shows no message.
void TestServicesScreens::closeWithoutSendIsImmediate()
{
    QFETCH(QString, how);
    Server s;
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    Tmailform w(h->ekran());
    w.show();
    if (how == u"Kapat"_s)
        QTest::mouseClick(w.kapat(), Qt::LeftButton);
    else
        QTest::keyClick(w.baslik(), Qt::Key_Escape);
    QVERIFY(!w.isVisible());
    QVERIFY(texts(*m_presenter).isEmpty());
}

// Listening on port 0 and closing again leaves the harness's connection parameter pointing at a
// port with no listener. The send then reports the connection failure followed by the mail error,
// and keeps the text and the enabled button for another try. Waiting up to 60 seconds leaves time
// for the connection attempts.
void TestServicesScreens::mailWithoutServer()
{
    Server s;
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    QTcpServer free;
    QVERIFY(free.listen(QHostAddress::LocalHost, 0));
    const quint16 port = free.serverPort();
    free.close();
    h->bagc().setParam(ServerConnection::portKey(), QString::number(port));
    Tmailform w(h->ekran());
    w.show();
    QSignalSpy bitti(&w, &Tmailform::gonderimBitti);
    w.baslik()->setText(u"Konu"_s);
    w.konu()->setPlainText(u"metin"_s);
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    QVERIFY(bitti.wait(60000));
    QCOMPARE(texts(*m_presenter), (QStringList{u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s,
                                               u"Mail Göndermede Hata\r\nLütfen Tekrar Deneyin !"_s}));
    QCOMPARE(w.konu()->toPlainText(), u"metin"_s);
    QVERIFY(w.gonder()->isEnabled());
}

// The required fields are checked in the order firm, address, district, city, phone, contact,
// user, password, mail, and the first empty one is warned about and focused. adres2, fax, vd, vn
// and kargoambar are optional, so emptying them still sends.
void TestServicesScreens::requestChecks_data()
{
    QTest::addColumn<QStringList>("emptied");
    QTest::addColumn<QString>("warning");
    QTest::addColumn<QString>("focused");
    const QStringList every = {u"firmaadi"_s,     u"adres1"_s, u"adres2"_s, u"ilce"_s,      u"sehir"_s,
                               u"telefon"_s,      u"fax"_s,    u"vd"_s,     u"vn"_s,        u"yetkili"_s,
                               u"kullaniciadi"_s, u"sifre"_s,  u"mail"_s,   u"kargoambar"_s};
    QTest::newRow("everything empty: the firm first") << every << u"Firma Adı boş olamaz !"_s << u"firmaadi"_s;
    QTest::newRow("address") << QStringList{u"adres1"_s} << u"Adres boş olamaz !"_s << u"adres1"_s;
    QTest::newRow("district") << QStringList{u"ilce"_s} << u"İlçe Adı boş olamaz !"_s << u"ilce"_s;
    QTest::newRow("city") << QStringList{u"sehir"_s} << u"Şehir Adı boş olamaz !"_s << u"sehir"_s;
    QTest::newRow("phone") << QStringList{u"telefon"_s} << u"Telefon  boş olamaz !"_s << u"telefon"_s;
    QTest::newRow("contact") << QStringList{u"yetkili"_s} << u"Yetkili  boş olamaz !"_s << u"yetkili"_s;
    QTest::newRow("user") << QStringList{u"kullaniciadi"_s} << u"Kullanıcı  boş olamaz !"_s << u"kullaniciadi"_s;
    QTest::newRow("password") << QStringList{u"sifre"_s} << u"Şifre  boş olamaz !"_s << u"sifre"_s;
    QTest::newRow("mail of blanks") << QStringList{u"mail"_s} << u"Mail  boş olamaz !"_s << u"mail"_s;
    QTest::newRow("the optional ones may stay empty")
        << QStringList{u"adres2"_s, u"fax"_s, u"vd"_s, u"vn"_s, u"kargoambar"_s} << u"İsteğiniz Gönderildi!"_s
        << QString();
}

void TestServicesScreens::requestChecks()
{
    QFETCH(QStringList, emptied);
    QFETCH(QString, warning);
    QFETCH(QString, focused);
    Server s;
    auto h = s.harness(u"TEST-MACHINE-60"_s);
    Tkullanicikayit w(h->ekran());
    w.show();
    QApplication::setActiveWindow(&w);
    // Contact, password and mail are filled first because the form opens with them empty, while
    // the other fields arrive prefilled. Mail is set to blanks instead of emptied, which checks
    // that blanks count as empty.
    for (const QString &name : {u"yetkili"_s, u"sifre"_s, u"mail"_s})
        w.alan(name)->setText(u"dolu"_s);
    for (const QString &name : emptied)
        w.alan(name)->setText(name == u"mail"_s ? u"   "_s : QString());
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    QCOMPARE(texts(*m_presenter), QStringList{warning});
    // The storage check applies only to rows that expect a warning; the optional row does send a
    // request.
    if (!focused.isEmpty()) {
        QCOMPARE(QApplication::focusWidget()->objectName(), focused);
        QVERIFY(s.standin.storage().mails().list(StoredMessage::Kind::Request).isEmpty());
    }
}

// Signed in as the representative, the form takes the user name and firm from the session.
// Address, district, city, fax and tax number come from account 60, the account this computer is
// registered for, not from the session's account 1.
void TestServicesScreens::requestPrefilledAndSent()
{
    Server s;
    auto h = s.harness(ServicesData::representativeMachine);
    Tkullanicikayit w(h->ekran());
    QCOMPARE(w.windowTitle(), u"Şifre Değiştirme İsteği"_s);
    QCOMPARE(w.durum(), Tkullanicikayit::Durum::teski);
    QCOMPARE(w.lblid()->text(), u"Bilgisayar ID: "_s + BilgisayarIdAl(s.dagitim));
    // From the session: the user and his account; from the server: this computer's account's address.
    QCOMPARE(w.alan(u"kullaniciadi"_s)->text(), u"TESTTEMSILCI"_s);
    QCOMPARE(w.alan(u"firmaadi"_s)->text(), h->sbilgi().CariAdi());
    QCOMPARE(w.alan(u"adres1"_s)->text(), u"Sanayi Cad. No:5"_s);
    QCOMPARE(w.alan(u"ilce"_s)->text(), u"Çankaya"_s);
    QCOMPARE(w.alan(u"sehir"_s)->text(), u"ANKARA"_s);
    QCOMPARE(w.alan(u"fax"_s)->text(), u"0312 111 22 99"_s);
    QCOMPARE(w.alan(u"vn"_s)->text(), u"1234567890"_s);
    QVERIFY(w.alan(u"yetkili"_s)->text().isEmpty());
    w.show();
    w.alan(u"yetkili"_s)->setText(u"Şükrü Işık"_s);
    w.alan(u"sifre"_s)->setText(u"YENİ ŞİFRE "_s);
    w.alan(u"mail"_s)->setText(u"sukru@ornek.com"_s);
    screenshot(&w, u"screenshot-password-request.png"_s);
    QTest::mouseClick(w.gonder(), Qt::LeftButton);
    QCOMPARE(texts(*m_presenter), QStringList{u"İsteğiniz Gönderildi!"_s});
    QVERIFY(w.isVisible());
    const QList<StoredMessage> stored = s.standin.storage().mails().list(StoredMessage::Kind::Request);
    QCOMPARE(stored.size(), 1);
    QCOMPARE(stored.first().subject, u"Şifre Değiştirme İsteği"_s);
    QCOMPARE(stored.first().person, u"Şükrü Işık"_s);
    // Sent as typed, the empty "Kargo Ambar:" empty; the typed password is not kept.
    QVERIFY(stored.first().body.contains(u"Yetkili: Şükrü Işık\n"_s));
    // The request body leaves out the typed password but keeps an empty line for the cargo field.
    QVERIFY(!stored.first().body.contains(u"YENİ ŞİFRE"_s));
    QVERIFY(stored.first().body.contains(u"Kargo Ambar: \n"_s));
}

// TForm1 is built from injected dependencies. sonlandir records exit codes, adresAc opens nothing,
// and giris copies a prepared session and sign-in key and points the server address at loopback.
// Adverts are deleted before the window is built.
void TestServicesScreens::mainWindowChoosesAnotherAccount()
{
    Server s;
    QVERIFY(s.relayNotices());
    MainWindowDependencies bag;
    bag.dagitim = s.dagitim;
    QList<int> ends;
    bag.sonlandir = [&ends](int code) { ends.append(code); };
    bag.adresAc = [](const QString &) { return true; };
    bag.baglantiBeklemesi = 1ms;
    const TSonucBilgisi oturum = s.standin.login(ServicesData::representativeMachine);
    // The init-capture calls signIn once, when the lambda is built, so every call of giris reuses
    // the same key.
    bag.giris = [oturum, anahtar = s.standin.signIn(ServicesData::representativeMachine)](TForm1 &f) {
        f.sbilgi().Kopyala(oturum);
        f.setOturumAnahtari(anahtar);
        f.sbilgi().setDisip(u"127.0.0.1"_s);
        return true;
    };
    s.standin.exec(u"DELETE FROM adverts"_s);
    TForm1 window(std::move(bag));
    window.resize(1400, 900);
    QSignalSpy started(&window, &TForm1::baslangicBitti);
    QVERIFY(started.wait(30000));
    QVERIFY(window.aramaCubugu()->musteritus()->isVisibleTo(&window));
    QVERIFY(window.aramaCubugu()->musteritus()->isEnabled());

    // Registers the answer for the next selection dialog: type the text, search, then choose. It
    // must be called before the click that opens the dialog.
    const auto choose = [](const QString &text) {
        answerNextModal<Tseccari>([text](Tseccari *d) {
            yaz(d->NEdit1(), text);
            QTest::keyClick(d->NEdit1(), Qt::Key_Return);
            QTest::mouseClick(d->secDugmesi(), Qt::LeftButton);
        });
    };
    CallbackChannel *channel = window.DSClientCallbackChannelManager1();
    QTRY_VERIFY(channel->isSubscribed());
    // The count is taken once the channel is subscribed, so each account change can be checked as
    // exactly one more subscription.
    const int subscribed = channel->subscriptions();
    choose(u"ÇAĞDAŞ"_s);
    QTest::mouseClick(window.aramaCubugu()->musteritus(), Qt::LeftButton);
    QCOMPARE(window.sbilgi().CARINO(), ServicesData::ownAccount);
    QCOMPARE(window.ustPanel()->cariadilbl()->text(), u"ÇAĞDAŞ OTO TEST"_s);
    // The chosen account's notifications reach the window, answered.
    QTRY_COMPARE(channel->subscriptions(), subscribed + 1);
    // The result (1, 1) means one client was reached and it answered true.
    QCOMPARE(s.notifyAccount(u"120.60.001"_s), std::pair(1, 1));
    PageArea *pages = window.sayfalar();
    QCOMPARE(pages->tabText(pages->indexOf(pages->sayfa(Sayfa::StokListesi))), u"0=Stok Listesi"_s);

    // A search now runs for the chosen account.
    StokListesi &stok = window.katalog()->stokListesi();
    QSignalSpy searched(&stok, &StokListesi::aramaBitti);
    stok.KelimeyleAra(u"DOBLO"_s);
    QVERIFY(searched.wait(30000));
    QVERIFY(stok.stok().rowCount() > 0);

    // Another account: the list found for the previous one is gone.
    choose(u"YILDIZ"_s);
    QTest::mouseClick(window.aramaCubugu()->musteritus(), Qt::LeftButton);
    QCOMPARE(window.sbilgi().CARINO(), ServicesData::secondAccount);
    QCOMPARE(window.ustPanel()->cariadilbl()->text(), u"YILDIZ SERVİS"_s);
    QTRY_COMPARE(channel->subscriptions(), subscribed + 2);
    QCOMPARE(s.notifyAccount(u"120.60.002"_s), std::pair(1, 1));
    // After the switch, the previous account's code reaches no client.
    QCOMPARE(s.notifyAccount(u"120.60.001"_s), std::pair(0, 0));
    // The stock rows found for the previous account are cleared, and the stock tab stays current
    // with an unchanged caption.
    QCOMPARE(stok.stok().rowCount(), 0);
    QCOMPARE(pages->tabText(pages->indexOf(pages->sayfa(Sayfa::StokListesi))), u"0=Stok Listesi"_s);
    QCOMPARE(pages->currentWidget(), pages->sayfa(Sayfa::StokListesi));

    // Closed by its frame, the window keeps the account and the program goes on.
    answerNextModal<Tseccari>([](Tseccari *d) { d->reject(); });
    QTest::mouseClick(window.aramaCubugu()->musteritus(), Qt::LeftButton);
    QCOMPARE(window.sbilgi().CARINO(), ServicesData::secondAccount);
    QVERIFY(ends.isEmpty());
}

QTEST_MAIN(TestServicesScreens)
#include "tst_services_screens.moc"
