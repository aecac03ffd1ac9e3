#include "BasketFixture.h"

#include "app/TForm1.h"
#include "basket/BasketPage.h"
#include "basket/Sepet.h"
#include "listener/InProcessRpcServer.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/UnhandledError.h"
#include "server/ServerMethodCatalogue.h"
#include "shell/PageArea.h"
#include "storage/Sql.h"
#include "support/BackgroundSteps.h"

#include <QLabel>
#include <QSignalSpy>
#include <QSqlQuery>
#include <QTcpServer>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Unhandled errors go into m_reports, which reports() returns. The destructor sets the reporter
// back to nullptr.
BasketFixture::BasketFixture() : m_standin(u"sqlite"_s)
{
    setUnhandledErrorReporter([this](const QString &message) { m_reports.append(message); });
}

// The window and the server are released before the reporter is cleared, so errors raised while
// they shut down still reach m_reports.
BasketFixture::~BasketFixture()
{
    m_window.reset();
    m_server.reset();
    setUnhandledErrorReporter(nullptr);
}

// A second replacement for the same method overwrites the first.
void BasketFixture::replace(const QString &method, MethodImpl impl)
{
    m_replacements.insert(method, std::move(impl));
}

void BasketFixture::start(const QString &machine)
{
    // Every method of the stand-in, counted, unless the test replaced it.
    for (const QString &method :
         {u"BuyukGetir"_s,       u"SepetVer2"_s,       u"SepetEkle2"_s,         u"SepetGuncelle2"_s,
          u"SepetSatirSil"_s,    u"SepetHepsiniSil"_s, u"SepetSecimGuncelle"_s, u"CariVadeGunGecmismiBul"_s,
          u"TeslimVer"_s,        u"KargoVer"_s,        u"KargolarVer"_s,        u"SiparisKaydet"_s,
          u"KayanYaziGetir"_s,   u"BannerResimVer"_s,  u"BannerResimVer2"_s,    u"BannerResimVer3"_s,
          u"AcilisReklamAdet"_s, u"BalonGetir"_s,      u"StokAraGetir"_s,       u"HizliSiparisCoz"_s,
          u"HizliSepetEkle"_s,   u"HizliSepetEkle2"_s, u"MuadilleriVer"_s}) {
        // Without extensions, any method whose catalogue slot is at or beyond MethodCount is left
        // unregistered, so the server answers only the base methods.
        if (!m_extensions && ServerMethodCatalogue::instance().find(method)->slot >= ServerMethodCatalogue::MethodCount)
            continue;
        const MethodImpl impl = m_replacements.value(method, *m_standin.registry().find(method));
        // The count is raised under m_mutex, which calls() also takes, before the call is
        // forwarded, so a call counts even if the implementation then fails.
        m_registry.add(method, [this, method, impl](const MethodArgs &args, const CallContext &context) {
            {
                std::lock_guard lock(m_mutex);
                ++m_calls[method];
            }
            return impl(args, context);
        });
    }
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system pick a free port; port() reads it back for the window's settings
    // below.
    options.port = 0;
    m_server = std::make_unique<InProcessRpcServer>(m_registry, options);
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));

    MainWindowDependencies bag;
    bag.dagitim.setCompanyDomain(u"127.0.0.1"_s);
    bag.dagitim.setServerPort(m_server->port());
    // sonlandir does nothing and adresAc reports success, so the window neither ends the test
    // process nor opens anything.
    bag.sonlandir = [](int) {};
    bag.adresAc = [](const QString &) { return true; };
    bag.baglantiBeklemesi = 1ms;
    // Forwards to m_savePath at call time, so a setSavePath made after start still applies; by
    // default the answer is an empty string.
    bag.kayitYeri = [this](QWidget *parent, const QString &filter) { return m_savePath(parent, filter); };
    const TSonucBilgisi oturum = m_standin.login(machine);
    bag.giris = [oturum, anahtar = m_standin.signIn(machine)](TForm1 &f) {
        f.sbilgi().Kopyala(oturum);
        f.setOturumAnahtari(anahtar);
        f.sbilgi().setDisip(u"127.0.0.1"_s);
        return true;
    };
    // No opening adverts over the basket; the start-up loads end before a test goes on.
    m_standin.exec(u"DELETE FROM adverts"_s);
    m_window = std::make_unique<TForm1>(std::move(bag));
    m_window->resize(1400, 900);
    // The spy is created before waiting so the signal is caught. If baslangicBitti does not arrive
    // within 30 s, QVERIFY fails and returns from start.
    QSignalSpy started(m_window.get(), &TForm1::baslangicBitti);
    QVERIFY(started.wait(30000));
}

void BasketFixture::cutConnection()
{
    // A port that was free a moment ago: nothing listens there.
    QTcpServer bos;
    QVERIFY(bos.listen(QHostAddress::LocalHost, 0));
    const quint16 port = bos.serverPort();
    bos.close();
    // Only the port setting changes; the window's calls then find nothing listening.
    m_window->bagc().setParam(ServerConnection::portKey(), QString::number(port));
}

Sepet &BasketFixture::basket()
{
    return *m_window->sepetIslemleri();
}

BasketPage &BasketFixture::page()
{
    return *basket().sayfa();
}

// The count before switching pages lets the wait below look for exactly one new
// CariVadeGunGecmismiBul call.
void BasketFixture::showBasket()
{
    const int before = calls(u"CariVadeGunGecmismiBul"_s);
    PageArea *sayfalar = m_window->sayfalar();
    // If the basket is already current, another page is selected first, so selecting the basket is
    // a real page change.
    if (sayfalar->currentWidget() == sayfalar->sayfa(Sayfa::Sepet))
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::StokListesi));
    sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Sepet));
    QTRY_COMPARE(calls(u"CariVadeGunGecmismiBul"_s), before + 1);
    // The warning reaches the label when its step has ended and handed the text over.
    QVERIFY(waitForBackgroundSteps());
}

void BasketFixture::addProduct(int productId, double quantity)
{
    // The server prices a new line itself; the row only has to name the product.
    MemoryTable stok;
    stok.create({{u"STOK_STOKNO"_s, FieldType::Int32, 0},
                 {u"BARKOD"_s, FieldType::Text, 40},
                 {u"ADI"_s, FieldType::Text, 120},
                 {u"KDV"_s, FieldType::Double, 0},
                 {u"FIYAT"_s, FieldType::Double, 0},
                 {u"IND1"_s, FieldType::Double, 0},
                 {u"IND2"_s, FieldType::Double, 0},
                 {u"IND3"_s, FieldType::Double, 0},
                 {u"IND4"_s, FieldType::Double, 0},
                 {u"K"_s, FieldType::Int32, 0}});
    QVERIFY(stok.appendRow({productId, u"KOD"_s, u"AD"_s, 20.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0}));
    // Positions the table on its only row before SepetSatirEkle reads it.
    stok.first();
    basket().SepetSatirEkle(stok, quantity);
}

QList<QVariantMap> BasketFixture::serverLines() const
{
    return StandinFixture::rows(
        m_standin.call(u"SepetVer2"_s, {RpcValue::int32(StandinFixture::account), RpcValue::null()}).last());
}

int BasketFixture::calls(const QString &method) const
{
    std::lock_guard lock(m_mutex);
    return m_calls.value(method);
}

// Returns -1 when the query fails or yields no row; otherwise it returns the first column of the
// first row, e.g. the total for "SELECT COUNT(*) FROM orders".
qint64 BasketFixture::count(const QString &sql)
{
    QSqlQuery q(m_standin.storage().database().connection());
    if (!q.exec(sql) || !q.next())
        return -1;
    return q.value(0).toLongLong();
}

// The texts of every message shown through m_presenter, in the order they were requested.
QStringList BasketFixture::messages() const
{
    QStringList texts;
    for (const MessageRequest &r : m_presenter.requests())
        texts.append(r.text);
    return texts;
}
