/*
 * Tests the client proxy TServerMethods1Client, ServerConnection, BaglantiKur and ServerCall
 * against a real RPC server that runs in this process and records what each method receives.
 * initTestCase starts one server for the whole run, on a port the system chooses. The server's
 * registry gives a canned object for TusSonuclariVer and a canned failure for CariDurumVer. init
 * opens a fresh connection for each test and cleanup drops it. ScriptedListener stands in for
 * peers that send bad greetings or drop connections, and ScriptedPresenter captures the messages
 * meant for the user, so retry and reporting rules can be checked.
 */
#include "RecordingRegistry.h"
#include "ScriptedListener.h"
#include "support/ScriptedPresenter.h"

#include "listener/InProcessRpcServer.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/rpc/ServerMethodCommand.h"
#include "server/BaglantiKur.h"
#include "server/ServerCall.h"
#include "server/StreamCopy.h"
#include "server/TServerMethods1Client.h"

#include <QBuffer>
#include <QElapsedTimer>
#include <QJsonArray>
#include <QPointer>
#include <QSet>
#include <QTest>

#include <atomic>
#include <functional>
#include <thread>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

// Calls one operation and describes its out values and result.
using ProxyCall = std::function<QString(TServerMethods1Client &)>;
// Registers ProxyCall as a metatype so positions_data can use it as a QTest column type.
Q_DECLARE_METATYPE(ProxyCall)

namespace {

// Turns each argument the recorder saw into a short tag, so a whole argument list can be compared
// with a QStringList. Text shows its content and a callback shows its name and number. Json is
// only told apart as the object built by session(), which carries CARINO 42, or as any other
// object.
QString describe(const RpcValue &v)
{
    switch (v.kind) {
    case RpcValue::Kind::Null:
        return u"null"_s;
    case RpcValue::Kind::Int32:
        // Int32, Int64 and Bool all print the integer field, so true shows as "bool:1".
        return u"int32:%1"_s.arg(v.number);
    case RpcValue::Kind::Int64:
        return u"int64:%1"_s.arg(v.number);
    case RpcValue::Kind::Double:
        return u"double:%1"_s.arg(v.real);
    case RpcValue::Kind::Bool:
        return u"bool:%1"_s.arg(v.number);
    case RpcValue::Kind::Text:
        return u"text:"_s + v.text;
    case RpcValue::Kind::Json:
        return v.bytes.contains("\"FCARINO\":42") ? u"json:session"_s : u"json"_s;
    case RpcValue::Kind::Stream:
        return u"stream"_s;
    case RpcValue::Kind::Table:
        return u"table"_s;
    case RpcValue::Kind::Callback:
        return u"callback:%1/%2"_s.arg(v.text).arg(v.number);
    }
    // Reached only for a kind value outside the enumerators; it gives an empty tag.
    return {};
}

// A port on which nothing listens: taken from the system, then given back.
quint16 closedPort()
{
    // Port 0 makes the system pick a free port.
    QTcpServer probe;
    probe.listen(QHostAddress::LocalHost, 0);
    // The probe closes when it goes out of scope on return, so a connect to this port is refused.
    return probe.serverPort();
}

// Returns a new object on each call because the proxy takes ownership of it. CARINO 42 is what
// describe detects as "json:session".
std::unique_ptr<TSonucBilgisi> session()
{
    auto s = std::make_unique<TSonucBilgisi>();
    s->setCARINO(42);
    return s;
}

} // namespace

class TestServerProxy : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanupTestCase();
    void init();
    void cleanup();

    void catalogueHasEveryMethodOnce();
    void positions_data();
    void positions();
    void everyOperationRunsItsFrame();
    void slotIsCreatedOnFirstUseAndReused();
    void resultsLiveUntilTheSameOperationRunsAgain();
    void nullAndPresentObjectResults();
    void objectArgumentIsACopyAndNullIsSent();
    void serverErrorCarriesItsText();
    void notImplementedMethod();
    void proxyNeedsAnOpenConnection();
    void cloneKeepsSettingsAndIsClosed();
    void firstExchangeRefusesABadGreeting_data();
    void firstExchangeRefusesABadGreeting();
    void streamCopy_data();
    void streamCopy();
    void aPeerThatDropsUnansweredCountsAsNotReached_data();
    void aPeerThatDropsUnansweredCountsAsNotReached();
    void baglantiKurAgainstAClosedPort_data();
    void baglantiKurAgainstAClosedPort();
    void baglantiKurMeetsAServerStartedDuringItsRetries();
    void baglantiKurReopensAnOpenConnection();
    void callPatterns();

private:
    // Shared by every test; lastArgs reads the most recent arguments per method name.
    std::unique_ptr<RecordingRegistry> m_recorder;
    // Lives for the whole run; init points every connection at its port.
    std::unique_ptr<InProcessRpcServer> m_server;
    // Rebuilt in init and dropped in cleanup, so no test sees another test's open socket or
    // prepared commands.
    std::unique_ptr<ServerConnection> m_connection;
};

void TestServerProxy::initTestCase()
{
    m_recorder = std::make_unique<RecordingRegistry>();
    // TusSonuclariVer answers with a default TTusSonuclari, which nullAndPresentObjectResults
    // compares against.
    m_recorder->objects.insert(u"TusSonuclariVer"_s, RecordJson::marshal(TTusSonuclari()));
    // CariDurumVer fails with this text; serverErrorCarriesItsText, everyOperationRunsItsFrame and
    // callPatterns all expect it.
    m_recorder->failures.insert(u"CariDurumVer"_s, u"Cari bulunamadı: 42"_s);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    // Port 0 lets the system choose; init reads the real port back through port().
    options.port = 0;
    m_server = std::make_unique<InProcessRpcServer>(m_recorder->registry, options);
    // Stops the whole run early if the listener could not bind, and shows the server's error text.
    QVERIFY2(m_server->isListening(), qPrintable(m_server->error()));
}

void TestServerProxy::cleanupTestCase()
{
    // Stops the server at the end of the run, before the recorder whose registry it was given is
    // destroyed with the test object.
    m_server.reset();
}

void TestServerProxy::init()
{
    m_connection = std::make_unique<ServerConnection>();
    m_connection->setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    m_connection->setParam(ServerConnection::portKey(), QString::number(m_server->port()));
    // Each test starts with an open connection, because the proxy constructor refuses a closed one
    // (see proxyNeedsAnOpenConnection).
    m_connection->open();
}

void TestServerProxy::cleanup()
{
    m_connection.reset();
}

void TestServerProxy::catalogueHasEveryMethodOnce()
{
    const auto &methods = ServerMethodCatalogue::instance().methods();
    // The catalogue size must match MethodCount, and the set size must match the list size, so no
    // name appears twice.
    QCOMPARE(methods.size(), ServerMethodCatalogue::MethodCount);
    QSet<QString> names;
    for (const ServerMethodInfo &m : methods)
        names.insert(m.name);
    QCOMPARE(names.size(), methods.size());
    QCOMPARE(methods.first().name, u"DSServerModuleCreate"_s);
    QCOMPARE(methods.last().name, u"CariVadeGunGecmismiBul"_s);
    // resultPosition is the result's index after the parameters: TeslimVer has none, so 0;
    // SepetEkle2 takes 14 arguments, so 14.
    QCOMPARE(ServerMethodCatalogue::instance().find(u"TeslimVer")->resultPosition, 0);
    QCOMPARE(ServerMethodCatalogue::instance().find(u"SepetEkle2")->resultPosition, 14);
}

void TestServerProxy::positions_data()
{
    // Each row gives the method the recorder is asked about, a call through the proxy, the tags
    // expected at the server, and the text the call builds from its out values and result.
    QTest::addColumn<QString>("method");
    QTest::addColumn<ProxyCall>("call");
    QTest::addColumn<QStringList>("sent");
    QTest::addColumn<QString>("received");

    // Out parameters go to the server as null whatever their local value (-1 and "eski" here). The
    // session object follows the two outs at index 3.
    QTest::newRow("BelgeIndir2: in after outs") << u"BelgeIndir2"_s << ProxyCall([](TServerMethods1Client &p) {
        qint64 size = -1;
        QString adi = u"eski"_s;
        QBuffer *stream = p.BelgeIndir2(7, size, adi, session());
        // A missing stream prints -1, so a null result cannot match the expected size 5.
        return u"%1 %2 %3"_s.arg(size).arg(adi).arg(stream ? stream->size() : -1);
    }) << QStringList{u"int32:7"_s, u"null"_s, u"null"_s, u"json:session"_s}
                                                << u"1001 t2 5"_s;
    QTest::newRow("MobilStokaraAdimli: two outs then the object")
        << u"MobilStokaraAdimli"_s << ProxyCall([](TServerMethods1Client &p) {
               bool kalan = false;
               qint32 toplam = 0;
               // Two outs come after four in-values, and the object result is returned rather than
               // passed, so eight arguments are expected.
               TMobilStoklar *r = p.MobilStokaraAdimli(u"fren"_s, session(), 1, 2, 3, 4, kalan, toplam);
               // The expected "none" means the server's object result comes back null while both
               // outs are still filled.
               return u"%1 %2 %3"_s.arg(kalan).arg(toplam).arg(r ? u"object"_s : u"none"_s);
           })
        << QStringList{u"text:fren"_s, u"json:session"_s, u"int32:1"_s, u"int32:2"_s,
                       u"int32:3"_s,   u"int32:4"_s,      u"null"_s,    u"null"_s}
        << u"1 107 none"_s;
    QTest::newRow("KurlariAl: double outs") << u"KurlariAl"_s << ProxyCall([](TServerMethods1Client &p) {
        double usd = 0, eur = 0;
        // Both doubles are outs, so the server sees two nulls and the int32 result comes back
        // separately.
        const qint32 r = p.KurlariAl(usd, eur);
        return u"%1 %2 %3"_s.arg(usd).arg(eur).arg(r);
    }) << QStringList{u"null"_s, u"null"_s} << u"0.5 1.5 102"_s;
    QTest::newRow("BalonGetir2: six int32 outs") << u"BalonGetir2"_s << ProxyCall([](TServerMethods1Client &p) {
        qint32 a = 0, b = 0, c = 0, d = 0, e = 0, f = 0;
        const qint32 r = p.BalonGetir2(5, a, b, c, d, e, f);
        return u"%1 %2 %3 %4 %5 %6 %7"_s.arg(a).arg(b).arg(c).arg(d).arg(e).arg(f).arg(r);
    }) << QStringList{u"int32:5"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s, u"null"_s}
                                                 << u"101 102 103 104 105 106 107"_s;
    QTest::newRow("MobilStokaraGeri: callback at 4")
        << u"MobilStokaraGeri"_s << ProxyCall([](TServerMethods1Client &p) {
               // The callback goes fifth (index 4) and reaches the server as its name and number,
               // "Dervan/9".
               return QString::number(p.MobilStokaraGeri(u"k"_s, session(), 1, 2, CallbackRef{u"Dervan"_s, 9}));
           })
        << QStringList{u"text:k"_s, u"json:session"_s, u"int32:1"_s, u"int32:2"_s, u"callback:Dervan/9"_s} << u"105"_s;
    QTest::newRow("SifremiUnuttum: int32 out, bool result")
        << u"SifremiUnuttum"_s << ProxyCall([](TServerMethods1Client &p) {
               qint32 mailvarmi = 0;
               const bool r = p.SifremiUnuttum(u"id"_s, mailvarmi);
               return u"%1 %2"_s.arg(mailvarmi).arg(r);
           })
        << QStringList{u"text:id"_s, u"null"_s} << u"101 1"_s;
    QTest::newRow("BuyukResimVer: int32 out, text result")
        << u"BuyukResimVer"_s << ProxyCall([](TServerMethods1Client &p) {
               qint32 boy = 0;
               const QString r = p.BuyukResimVer(3, boy);
               return u"%1 %2"_s.arg(boy).arg(r);
           })
        << QStringList{u"int32:3"_s, u"null"_s} << u"101 t2"_s;
    QTest::newRow("TeslimVer: no parameters, result at 0") << u"TeslimVer"_s << ProxyCall([](TServerMethods1Client &p) {
        TableReader *r = p.TeslimVer();
        // The table must have a first row whose column 0 reads "1".
        return r && r->next() ? r->value(0).toString() : u"none"_s;
    }) << QStringList{} << u"1"_s;
    QTest::newRow("SepetEkle2: result at 14") << u"SepetEkle2"_s << ProxyCall([](TServerMethods1Client &p) {
        // Whole numbers in double parameters are sent as doubles, so 2 appears as "double:2",
        // while the int32 parameters at indexes 9 and 10 stay int32.
        return QString::number(
            p.SepetEkle2(session(), 42, 1001, u"869"_s, u"Fren balatası"_s, 2, 20, 150.5, 10, 3, 0, 1, 2, 3));
    }) << QStringList{u"json:session"_s, u"int32:42"_s,  u"int32:1001"_s,   u"text:869"_s,  u"text:Fren balatası"_s,
                      u"double:2"_s,     u"double:20"_s, u"double:150.5"_s, u"double:10"_s, u"int32:3"_s,
                      u"int32:0"_s,      u"double:1"_s,  u"double:2"_s,     u"double:3"_s}
                                              << u"114"_s;
}

void TestServerProxy::positions()
{
    QFETCH(QString, method);
    QFETCH(ProxyCall, call);
    QFETCH(QStringList, sent);
    QFETCH(QString, received);

    // A new proxy for each row, so every method is prepared on first use within the row.
    TServerMethods1Client proxy(m_connection.get());
    // The call must run before lastArgs is read, because the recorder only holds arguments it has
    // already received.
    QCOMPARE(call(proxy), received);
    QStringList seen;
    for (const RpcValue &v : m_recorder->lastArgs(method))
        seen.append(describe(v));
    QCOMPARE(seen, sent);
}

void TestServerProxy::everyOperationRunsItsFrame()
{
    // Each operation names its method; a wrong name or position list would fail at prepare or execute.
    TServerMethods1Client p(m_connection.get());
    // Shared out variables; only whether each call succeeds matters here, not the values.
    qint64 i64 = 0;
    qint32 i32 = 0;
    QString text;
    bool flag = false;
    double d = 0;
    p.DSServerModuleCreate(session());
    QCOMPARE(p.EchoString(u"x"_s), u"t1"_s);
    p.ReverseString(u"x"_s);
    p.StokAra(u"a"_s, u"1"_s, 1);
    p.SepetVer(1);
    QVERIFY(!p.SepetVer2(1).isEmpty());
    p.OncekiSiparisler(1);
    p.OncekiSiparisler2(1);
    p.CariEkstreVer(1);
    p.CariEkstreVer2(1, 1, 2);
    p.CariEkstreVer2Baslik(1, 1);
    p.YenilerVer(1);
    p.ArvenYenilerVer(1);
    p.YenilerVerMobile(1);
    p.KampanyaliVer(1, 1);
    p.KampanyaliVer2(1, 1);
    p.ArvenKampanyaliVer(1, 1);
    p.KampanyaliVermMobil(1, 1);
    p.DuyuruVer();
    p.DuyuruVer2();
    p.BakiyelerVer(1);
    p.BakiyelerVer2(1);
    QCOMPARE(p.BuyukGetir(u"id"_s), nullptr);
    p.ResimVer5(1, i64);
    p.SAnalPosPdfVer(1, i64);
    QVERIFY(p.ResimVer6(1, i64));
    p.StokAraTesmir(u"a"_s, session());
    p.StokAraGetir(u"a"_s, session());
    p.StokAraFerdal2(u"a"_s, session());
    p.YenilerVer2(1);
    p.Tunvar(u"a"_s, session());
    p.StokAraArven(u"a"_s, session());
    p.StokAraFerdal(u"a"_s, session());
    p.TeslimVer();
    p.KargoVer();
    p.KargolarVer(1);
    p.SepetEkle(session(), 1, 1, text, text, 1, 1, 1, 1, 1, 1);
    p.SepetEkle2(session(), 1, 1, text, text, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    p.SepetGuncelle(session(), 1, 1, text, text, 1, 1, 1, 1, 1, 1);
    p.SepetGuncelle2(session(), 1, 1, text, text, 1, 1, 1, 1, 1, 1, 1, 1, 1);
    p.SepetHepsiniSil(session());
    p.CikisGonder(session());
    p.SepetSatirSil(session(), 1, text);
    QVERIFY(p.SiparisKaydet(session(), 1, 1, 1, text, 1, 1));
    p.Oncekiler(1);
    p.SiparisAyrintisi(1, 1);
    p.SiparisAyrintisi2(1, 1);
    p.FaturaGetir(1, 1);
    p.FaturaAltGetir(1);
    p.Tahsilat(1);
    p.SanalposSiranoVer(1);
    p.BakiyeDuzenle(session(), 1, 1, 1, 1, 1, text);
    p.BakiyeDegistir(session(), 1, 1, 1, 1, 1, text);
    p.BakiyeFiyatDegistir(session(), 1, 1, 1, 1, 1, text, 1, 1);
    p.SiparisAytintisiDip(0, 1);
    p.CariAra(session(), text);
    p.SepetSayisi(session());
    p.TusSonuclariVer(session());
    p.CariSepetVer(session(), 1);
    p.DosyaIndir(i64);
    p.BelgeIndir(1, i64, text);
    p.BelgeIndir2(1, i64, text, session());
    p.KayanYaziGetir();
    p.BannerResimVer(i64);
    p.BannerResimVer2(i64);
    p.BannerResimVer3(i64);
    p.RaporGetir(1, 1, 1, 1, text, 1, 2, i64);
    p.KurlariAl(d, d);
    p.BalonGetir(session());
    p.TumSiparislerVer(1, 1);
    p.SepetSecimGuncelle(1, 1);
    p.MobilStokara(text, session(), 1, 1);
    p.MobilStokNoAra(1, session());
    p.SepetMobilVer(1);
    p.MailGonserCari(text, text, text, text, text, text, text, text, text, text, text, text, text, text, text, text);
    p.MailGonserCariNormal(text, text, text, text, text, text, text, text, text, text, text, text, text, text, text,
                           text, text);
    p.MobilCariBilgisiGetir(0, text);
    p.AcilisReklamAdet();
    p.AcilisREklamVer(1);
    p.AcilisEkranlarVer();
    p.AcilisEkranlarVer2();
    p.MobilStokaraGeri(text, session(), 1, 1, CallbackRef{u"Dervan"_s, 1});
    p.MobilStokaraAdimli(text, session(), 1, 1, 1, 1, flag, i32);
    p.DepartmanlariGetir();
    p.ArvendeAra(text);
    p.DosyaListesi();
    p.DosyaListesi2();
    p.AcilisEkranlariVerData();
    p.BuyukResimVer(1, i32);
    p.HttpResimVer(1);
    p.KucukResimVer(1);
    p.SifremiUnuttum(text, i32);
    p.BalonGetir2(1, i32, i32, i32, i32, i32, i32);
    p.MobilSiparisKaydet(1);
    p.RaporAlinanSiparisler(session(), 1, 2);
    p.RaporEnCokSatilanStoklar(session(), 1, 2);
    // This throws because of the recorded failure, yet its command is still prepared, so the loop
    // below still passes for it.
    QVERIFY_THROWS_EXCEPTION(RpcError, p.CariDurumVer(1));
    p.AramaGonderAl(session(), text, 1);
    QVERIFY(p.CarileriVer());
    p.VedoraVer();
    p.SiparisAlinirmi(1);
    p.CariVadeGunGecmismiBul(1);
    // Every catalogue method must have a prepared command after the calls above, so a method left
    // out of the list fails with its name shown.
    for (const ServerMethodInfo &m : ServerMethodCatalogue::instance().methods())
        QVERIFY2(p.command(m.name) && p.command(m.name)->isPrepared(), qPrintable(m.name));
}

void TestServerProxy::slotIsCreatedOnFirstUseAndReused()
{
    TServerMethods1Client proxy(m_connection.get());
    // No command exists before the first call to that operation.
    QCOMPARE(proxy.command(u"EchoString"), nullptr);
    proxy.EchoString(u"a"_s);
    const ServerMethodCommand *first = proxy.command(u"EchoString");
    QVERIFY(first && first->isPrepared());
    // The command text is the method name with the TServerMethods1 prefix.
    QCOMPARE(first->text(), u"TServerMethods1.EchoString"_s);
    proxy.EchoString(u"b"_s);
    // The second call reuses the same command object instead of building a new one.
    QCOMPARE(proxy.command(u"EchoString"), first);
    // Using one operation prepares nothing for the others.
    QCOMPARE(proxy.command(u"ReverseString"), nullptr);
}

void TestServerProxy::resultsLiveUntilTheSameOperationRunsAgain()
{
    // Held by pointer so it can be destroyed mid-test to show that results die with the proxy.
    auto proxy = std::make_unique<TServerMethods1Client>(m_connection.get());
    qint64 boy = 0;
    // QPointer becomes null when the QBuffer is deleted, which is how each lifetime step below is
    // observed.
    QPointer<QBuffer> first = proxy->ResimVer5(1, boy);
    QVERIFY(first);
    const QByteArray firstBytes = first->data();
    // A call to a different operation does not free ResimVer5's result.
    proxy->KayanYaziGetir(); // another operation leaves it alone
    QVERIFY(first);
    QPointer<QBuffer> second = proxy->ResimVer5(1, boy);
    // Running ResimVer5 again deletes the previous result.
    QVERIFY(!first);
    QVERIFY(second);
    // The server returns different bytes on each call, so this shows the new buffer holds new data
    // and not a reused copy.
    QVERIFY(second->data() != firstBytes);
    proxy.reset();
    // Destroying the proxy deletes the last result it still owned.
    QVERIFY(!second);
}

void TestServerProxy::nullAndPresentObjectResults()
{
    TServerMethods1Client proxy(m_connection.get());
    // A null object reply becomes nullptr, not an empty object.
    QCOMPARE(proxy.SiparisAytintisiDip(0, 5), nullptr);
    TTusSonuclari *first = proxy.TusSonuclariVer(session());
    QVERIFY(first);
    // The marshalled default object from initTestCase unmarshals equal to a default TTusSonuclari.
    QCOMPARE(*first, TTusSonuclari());
    // A second call replaces the first result, so first is not read after this line.
    QVERIFY(proxy.TusSonuclariVer(session()));
}

void TestServerProxy::objectArgumentIsACopyAndNullIsSent()
{
    TSonucBilgisi sbilgi;
    sbilgi.setCARINO(42);
    sbilgi.setADI(u"Ayşe"_s);
    TServerMethods1Client proxy(m_connection.get());
    // kopya hands the proxy a copy, so sbilgi stays owned and usable here.
    proxy.SepetHepsiniSil(ServerCall::kopya(sbilgi));
    const QList<RpcValue> sent = m_recorder->lastArgs(u"SepetHepsiniSil"_s);
    QCOMPARE(sent.size(), 1);
    // The recorder keeps the raw JSON bytes; unmarshalling them shows every field, including the
    // non-ASCII name, arrived intact.
    auto received = RecordJson::unmarshal<TSonucBilgisi>(sent.at(0).bytes, nullptr);
    QVERIFY(received);
    QCOMPARE(*received, sbilgi);
    // The original is unchanged after the call.
    QCOMPARE(sbilgi.CARINO(), 42);

    // A null object argument must reach the server as a Null value, not as an empty JSON object.
    proxy.SepetHepsiniSil(nullptr);
    QVERIFY(m_recorder->lastArgs(u"SepetHepsiniSil"_s).at(0).isNull());
}

void TestServerProxy::serverErrorCarriesItsText()
{
    TServerMethods1Client proxy(m_connection.get());
    try {
        // Comes back from the server as the recorded failure and is thrown as RpcError.
        proxy.CariDurumVer(42);
        QFAIL("no error raised");
    } catch (const RpcError &e) {
        // A failure inside a method reports MethodFailed and carries the server's own text
        // unchanged.
        QCOMPARE(e.code(), RpcErrorCode::MethodFailed);
        QCOMPARE(e.message(), u"Cari bulunamadı: 42"_s);
    }
    // The connection is still usable after a method failure.
    QCOMPARE(proxy.EchoString(u"x"_s), u"t1"_s);
}

void TestServerProxy::notImplementedMethod()
{
    // A server with no methods registered, so any call is refused as not implemented.
    MethodRegistry empty;
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = 0;
    // Declared before the connection, so the connection is destroyed first when the scope ends.
    InProcessRpcServer server(empty, options);
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(server.port()));
    connection.open();
    TServerMethods1Client proxy(&connection);
    try {
        proxy.StokAraGetir(u"fren"_s, session());
        QFAIL("no error raised");
    } catch (const RpcError &e) {
        // NotImplemented is a separate code from MethodFailed, and the message names the method.
        QCOMPARE(e.code(), RpcErrorCode::NotImplemented);
        QVERIFY(e.message().contains(u"StokAraGetir is not implemented"_s));
    }
}

void TestServerProxy::proxyNeedsAnOpenConnection()
{
    // A null connection and an unopened connection give the same message.
    const QString text = u"Connection cannot be nil.  Make sure the connection has been opened."_s;
    try {
        // The constructor itself throws, so no call is ever made.
        TServerMethods1Client proxy(nullptr);
        QFAIL("created without a connection");
    } catch (const InvalidOperationError &e) {
        QCOMPARE(e.message(), text);
    }
    ServerConnection closed;
    try {
        // A connection that was never opened is refused just like a null one.
        TServerMethods1Client proxy(&closed);
        QFAIL("created on a closed connection");
    } catch (const InvalidOperationError &e) {
        QCOMPARE(e.message(), text);
    }
}

void TestServerProxy::cloneKeepsSettingsAndIsClosed()
{
    // A parameter set after open, to show that clone copies the current parameters.
    m_connection->setParam(ServerConnection::sessionTokenKey(), u"oturum"_s);
    auto clone = m_connection->clone();
    // A clone starts closed, whatever state the source is in.
    QVERIFY(!clone->isOpen());
    QCOMPARE(clone->params(), m_connection->params());
    QCOMPARE(clone->param(ServerConnection::sessionTokenKey()), u"oturum"_s);
    clone->open();
    // The clone opens on its own with the copied host and port.
    QVERIFY(clone->isOpen());
}

void TestServerProxy::firstExchangeRefusesABadGreeting_data()
{
    // Each row gives the bytes the scripted peer answers with, the error code expected, and a
    // fragment of the message.
    QTest::addColumn<QByteArray>("greeting");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("text");

    const QByteArray hello = RpcMessage::hello(u"x"_s).toFrame();
    RpcMessage version2 = RpcMessage::hello(u"x"_s);
    version2.version = 2;
    // An empty reply and a frame cut three bytes short both count as a lost connection.
    QTest::newRow("closed without a word") << QByteArray() << RpcErrorCode::Transport << u"was lost"_s;
    QTest::newRow("half a frame") << hello.left(hello.size() - 3) << RpcErrorCode::Transport << u"was lost"_s;
    // A framed byte that is not valid CBOR counts as unreadable, not as lost.
    QTest::newRow("not CBOR") << FrameBuffer::frame("\xff") << RpcErrorCode::Transport << u"Unreadable reply"_s;
    // A well-formed message that is not a hello, or a hello with version 2, fails the protocol
    // version 1 check.
    QTest::newRow("another message") << RpcMessage::result({}).toFrame() << RpcErrorCode::Transport
                                     << u"does not answer as a server of protocol version 1"_s;
    QTest::newRow("another version") << version2.toFrame() << RpcErrorCode::Transport
                                     << u"does not answer as a server of protocol version 1"_s;
    // Extra frames after a valid hello break the rule of one reply per request.
    QTest::newRow("more replies than requests") << hello + RpcMessage::result({}).toFrame() + hello
                                                << RpcErrorCode::Transport << u"more replies than requests"_s;
    // These bytes must be refused with "exceeds the limit".
    QTest::newRow("over the cap") << QByteArray::fromHex("7fffffff") << RpcErrorCode::Transport
                                  << u"exceeds the limit"_s;
    // An error reply from the peer keeps its own code and text instead of being turned into
    // Transport.
    QTest::newRow("error reply")
        << RpcMessage::error(RpcErrorCode::VersionNotSupported, u"Sürüm desteklenmiyor"_s).toFrame()
        << RpcErrorCode::VersionNotSupported << u"Sürüm desteklenmiyor"_s;
}

void TestServerProxy::firstExchangeRefusesABadGreeting()
{
    QFETCH(QByteArray, greeting);
    QFETCH(int, code);
    QFETCH(QString, text);

    ScriptedListener listener(0, greeting);
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(listener.port()));
    // Bounds the wait so a peer that stays silent fails within 5s and does not hang the test.
    connection.setReplyTimeout(5s);
    connection.open();
    try {
        // open alone is not enough; the first exchange is what reads the greeting and so raises
        // the error.
        connection.exchangeAll({RpcMessage::prepare(u"EchoString"_s)});
        QFAIL("exchanged with a bad greeting");
    } catch (const RpcError &e) {
        QCOMPARE(e.code(), code);
        QVERIFY2(e.message().contains(text), qPrintable(e.message()));
    }
    // Any refused greeting leaves the connection closed.
    QVERIFY(!connection.isOpen());
}

void TestServerProxy::streamCopy_data()
{
    QTest::addColumn<int>("streamSize");
    QTest::addColumn<qint64>("declared");
    QTest::addColumn<bool>("accepted");

    // A copy is accepted only when the stream holds exactly the declared, non-zero number of
    // bytes. Too short (2047 of 2048), too long (5000 over 4096), a zero declaration and an empty
    // stream all give no value.
    QTest::newRow("declared 0") << 10 << qint64(0) << false;
    QTest::newRow("shorter than declared") << 2047 << qint64(2048) << false;
    QTest::newRow("exact, under a block") << 700 << qint64(700) << true;
    QTest::newRow("exact, whole blocks") << 3072 << qint64(3072) << true;
    QTest::newRow("exact, blocks and a rest") << 5000 << qint64(5000) << true;
    QTest::newRow("longer than declared") << 5000 << qint64(4096) << false;
    QTest::newRow("empty stream, size declared") << 0 << qint64(10) << false;
}

void TestServerProxy::streamCopy()
{
    QFETCH(int, streamSize);
    QFETCH(qint64, declared);
    QFETCH(bool, accepted);

    QByteArray data(streamSize, '\0');
    // A byte pattern of i*7, cut to char, so a copy that is shifted or has gaps does not compare
    // equal.
    for (int i = 0; i < streamSize; ++i)
        data[i] = char(i * 7);
    QBuffer stream(&data);
    stream.open(QIODevice::ReadOnly);
    stream.seek(streamSize / 2); // the copy starts from position 0 regardless
    // An empty optional means refused; its value is the full copy.
    const std::optional<QByteArray> copy = copyDeclaredStream(&stream, declared);
    QCOMPARE(copy.has_value(), accepted);
    // Content is compared only for accepted rows, because the optional is empty otherwise.
    if (accepted)
        QCOMPARE(*copy, data);
}

void TestServerProxy::aPeerThatDropsUnansweredCountsAsNotReached_data()
{
    QTest::addColumn<int>("dropped");
    QTest::addColumn<int>("connections");
    QTest::addColumn<bool>("unreachable");
    // Three drops, then a peer that greets and hangs up: once greeted, the call is not sent again.
    QTest::newRow("reached at the fourth") << 3 << 4 << false;
    // With 1000 drops, the listener outlasts every attempt: 11 connections, and then the target
    // counts as unreachable.
    QTest::newRow("never reached") << 1000 << 11 << true;
}

void TestServerProxy::aPeerThatDropsUnansweredCountsAsNotReached()
{
    // A balancer without a live server takes connections and drops them: that is the same as a
    // refused connect, tried eleven times in all and told with the connection message.
    QFETCH(int, dropped);
    QFETCH(int, connections);
    QFETCH(bool, unreachable);
    ScriptedPresenter presenter;
    ScriptedListener listener(dropped);
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(listener.port()));
    connection.setReplyTimeout(5s);
    const auto result =
        ServerCall::call(connection, [](TServerMethods1Client &proxy) { return proxy.EchoString(u"ş"_s); },
                         {.rapor = true, .bekleme = 1ms});
    QVERIFY(!result.ok());
    QCOMPARE(result.unreachable(), unreachable);
    // Both rows fail on the connection; only the never-greeted row also counts as unreachable.
    QCOMPARE(result.connectionFailure(), true);
    QCOMPARE(listener.attempts(), connections);
    // The call leaves the connection closed whether or not it was greeted.
    QVERIFY(!connection.isOpen());
    QCOMPARE(presenter.requests().size(), unreachable ? 1 : 0);
    if (unreachable)
        QCOMPARE(presenter.requests().at(0).text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s);
}

void TestServerProxy::baglantiKurAgainstAClosedPort_data()
{
    QTest::addColumn<bool>("background");
    // The same failure is checked when run directly and when run from a worker thread.
    QTest::newRow("UI thread") << false;
    QTest::newRow("background step") << true;
}

void TestServerProxy::baglantiKurAgainstAClosedPort()
{
    QFETCH(bool, background);
    constexpr auto pause = 20ms;
    ScriptedPresenter presenter;
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    // closedPort gives a port with nothing listening, so every attempt is refused at once.
    connection.setParam(ServerConnection::portKey(), QString::number(closedPort()));

    QElapsedTimer clock;
    clock.start();
    // Starts true so that a step that never assigns it cannot pass the QVERIFY(!opened) check.
    bool opened = true;
    if (background) {
        // The message goes to this (UI) thread, which must keep its events running meanwhile.
        std::atomic_bool done = false;
        // opened and connection are captured by reference and read only after join.
        std::thread step([&] {
            opened = BaglantiKur(connection, true, pause);
            done = true;
        });
        // Keeps this thread's events running while the worker runs, so the message sent to this
        // thread can be shown. It gives up after 10s.
        const bool finished = QTest::qWaitFor([&] { return done.load(); }, 10000);
        // Joined before the QVERIFY, because returning with a joinable std::thread would call
        // std::terminate.
        step.join();
        QVERIFY(finished);
    } else {
        opened = BaglantiKur(connection, true, pause);
    }
    QVERIFY(!opened);
    QVERIFY(!connection.isOpen());
    // Eleven failed attempts, each followed by its pause.
    QVERIFY2(clock.elapsed() >= 11 * pause.count(), qPrintable(QString::number(clock.elapsed())));
    const QList<MessageRequest> shown = presenter.requests();
    QCOMPARE(shown.size(), 1);
    QCOMPARE(shown.at(0).text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s);
    QCOMPARE(shown.at(0).kind, MesajTuru::Hata);
    QCOMPARE(shown.at(0).buttons, QList<int>{MesajDugmesi::Tamam});
    QCOMPARE(shown.at(0).focused, MesajDugmesi::Tamam);
    // The message is shown on the test thread in both rows, even when the worker raised it.
    QCOMPARE(presenter.threads().first(), QThread::currentThread());

    // Unreported, the same failure shows nothing.
    QVERIFY(!BaglantiKur(connection, false, 1ms));
    QCOMPARE(presenter.requests().size(), 1);
}

void TestServerProxy::baglantiKurMeetsAServerStartedDuringItsRetries()
{
    ScriptedPresenter presenter;
    // The port is free but closed until the server below starts on it.
    const quint16 port = closedPort();
    ServerConnection connection;
    connection.setParam(ServerConnection::hostNameKey(), u"127.0.0.1"_s);
    connection.setParam(ServerConnection::portKey(), QString::number(port));
    std::atomic_bool trying = false;
    std::atomic_bool done = false;
    bool opened = false;
    QString echoed;
    // The socket belongs to the thread that opens it, so the call is made there too. Its first
    // attempt meets the closed port at once; the pauses leave the server time to start on a busy
    // machine.
    std::thread step([&] {
        trying = true;
        // Up to eleven attempts with 300ms pauses give the server about three seconds to start on
        // this port.
        opened = BaglantiKur(connection, true, 300ms);
        try {
            if (opened)
                echoed = TServerMethods1Client(&connection).EchoString(u"ş"_s);
        } catch (const std::exception &e) {
            // An exception becomes the echoed text, so the QCOMPARE below shows what went wrong.
            echoed = QString::fromUtf8(e.what());
        }
        // Closed on the worker for the same ownership reason.
        connection.close();
        done = true;
    });
    // Waits until the worker has started, so the server comes up after the first attempt has
    // already failed.
    const bool started = QTest::qWaitFor([&] { return trying.load(); }, 10000);
    RpcServerOptions options;
    options.listenAddress = QHostAddress::LocalHost;
    options.port = port;
    InProcessRpcServer server(m_recorder->registry, options);
    const bool finished = QTest::qWaitFor([&] { return done.load(); }, 10000);
    // Joined before any QVERIFY, for the same std::thread reason as above.
    step.join();
    QVERIFY(started);
    QVERIFY2(server.isListening(), qPrintable(server.error()));
    QVERIFY(finished);
    QVERIFY(opened);
    // Retries that succeed in the end show no message.
    QVERIFY(presenter.requests().isEmpty());
    QCOMPARE(echoed, u"t1"_s);
}

void TestServerProxy::baglantiKurReopensAnOpenConnection()
{
    QVERIFY(m_connection->isOpen());
    // A command prepared on the open connection before BaglantiKur runs.
    TServerMethods1Client before(m_connection.get());
    before.EchoString(u"a"_s);
    // BaglantiKur on an already open connection succeeds and leaves it open.
    QVERIFY(BaglantiKur(*m_connection, false, 1ms));
    QVERIFY(m_connection->isOpen());
    TServerMethods1Client after(m_connection.get());
    // A new proxy works on the reopened connection.
    QCOMPARE(after.EchoString(u"b"_s), u"t1"_s);
}

void TestServerProxy::callPatterns()
{
    // Closed first, to show that ServerCall::call opens the connection itself.
    m_connection->close();
    TSonucBilgisi sbilgi;
    sbilgi.setCARINO(42);
    QString echoed;
    // The lambda may make several calls through one proxy; ok() reports that none of them threw.
    QVERIFY(ServerCall::call(*m_connection, [&](TServerMethods1Client &p) {
                p.SepetHepsiniSil(ServerCall::kopya(sbilgi));
                echoed = p.EchoString(u"a"_s);
            }).ok());
    QCOMPARE(echoed, u"t1"_s);
    // call closes the connection again once the lambda returns.
    QVERIFY(!m_connection->isOpen());

    const std::unique_ptr<ServerConnection> clone = m_connection->clone();
    // The lambda's return value becomes value() of the typed CallResult.
    const CallResult<int> rows = ServerCall::call(*clone, [](TServerMethods1Client &p) {
        TableReader *r = p.TeslimVer();
        int count = 0;
        // The table reader is read to its end to count rows; the recorder's table has one.
        while (r->next())
            ++count;
        return count;
    });
    QVERIFY(rows.ok());
    QCOMPARE(rows.value(), 1);
    // A method the server does not implement is its refusal, with its own text, not a lost connection.
    const CallResult<> refused = ServerCall::call(*clone, [](TServerMethods1Client &p) { p.CariDurumVer(1); });
    // A method failure is reported as serverFailure, and message() carries the server's text.
    QVERIFY(refused.serverFailure());
    QCOMPARE(refused.message(), u"Cari bulunamadı: 42"_s);
}

// Runs the tests with QCoreApplication only, so no GUI is created.
QTEST_GUILESS_MAIN(TestServerProxy)
#include "tst_serverproxy.moc"
