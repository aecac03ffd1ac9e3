// The order screens driven through their widgets against a stand-in served in this process: the
// previous orders page, the order detail, the balances window with its three changes, the order
// movements, the reports and the reorder.
#include "SiparisFixture.h"

#include "account/BakiyeSiparisler.h"
#include "account/OncekiSiparisler.h"
#include "account/Raporlar.h"
#include "account/SiparisDipPaneli.h"
#include "account/SiparisHareketleri.h"
#include "account/Siparisler.h"
#include "account/Tayrinti_siparis.h"
#include "account/Tbakiyedegistir.h"
#include "account/TekrarSiparis.h"
#include "account/Tfiyatdegistir.h"
#include "app/TForm1.h"
#include "basket/Sepet.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "storage/Sql.h"
#include "support/BoxCatcher.h"
#include "support/ModalAnswer.h"
#include "support/ScreenHarness.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTabWidget>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// The text shown once for failed calls when the server cannot be reached; the away-server tests
// count how often it appears.
const QString ConnectionMessage = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;

void sayfaGoster(TForm1 &form, Sayfa sayfa)
{
    PageArea *sayfalar = form.sayfalar();
    sayfalar->setCurrentWidget(sayfalar->sayfa(sayfa));
}

// The page's tab text, looked up through the index of the page widget.
QString baslik(TForm1 &form, Sayfa sayfa)
{
    PageArea *sayfalar = form.sayfalar();
    return sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(sayfa)));
}

int satiriBul(const MemoryTable &tablo, const QString &alan, const QVariant &deger)
{
    for (int satir = 0; satir < tablo.rowCount(); ++satir)
        if (tablo.value(satir, alan) == deger)
            return satir;
    return -1;
}

// Reads the open quantity of order line satirNo from the server's storage rather than from the
// window; the line must exist, because the result of line() is dereferenced.
double acikBakiye(SiparisFixture &f, int satirNo)
{
    return f.server().storage().orderHistory().line(satirNo)->open();
}

// A port nothing listens on.
quint16 bosPort()
{
    // The temporary server takes a free local port and releases it when it goes out of scope, so
    // nothing listens on the returned port.
    QTcpServer gecici;
    gecici.listen(QHostAddress::LocalHost);
    return gecici.serverPort();
}

// A screen context of its own on the fixture's server, with the session of the fixture's window; a
// failing open takes its eleven pauses long enough to be seen under way.
std::unique_ptr<ScreenHarness> ayriEkran(SiparisFixture &f)
{
    Deployment dagitim;
    dagitim.setCompanyDomain(u"127.0.0.1"_s);
    // Points at the same server as the fixture's window, on the port its connection uses.
    dagitim.setServerPort(quint16(f.window().bagc().param(ServerConnection::portKey()).toUInt()));
    auto ekran = std::make_unique<ScreenHarness>(dagitim);
    ekran->sbilgi().Kopyala(f.window().sbilgi());
    // The copied account data and session token let this harness call as the window's logged-in
    // user without a login of its own.
    ekran->bagc().setParam(ServerConnection::sessionTokenKey(), f.window().oturumAnahtari());
    ekran->ekran().bekleme = 100ms;
    return ekran;
}

void sunucuGitsin(ScreenHarness &ekran)
{
    // Only the port changes, so writing the old value back, as balancesWhileTheServerIsAway does,
    // reaches the server again.
    ekran.bagc().setParam(ServerConnection::portKey(), QString::number(bosPort()));
}

} // namespace

class TestSiparisEkranlari : public QObject
{
    Q_OBJECT

private slots:
    // Turkish is the default locale, so amounts are written with decimal commas such as "600,00"
    // and "7,5", as the checks expect.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void previousOrdersLoadWhenShown()
    {
        SiparisFixture f;
        // ilk is placed before ikinci, and since the list shows the newest first, ikinci comes at
        // row 0.
        const int ilk = f.placeOrder({{900001, 1}});
        const int ikinci = f.placeOrder({{900003, 2}}, u"İkinci sipariş"_s);
        f.start();
        OncekiSiparisler &oncekiler = f.siparisler().oncekiler();
        sayfaGoster(f.window(), Sayfa::OncekiSiparisler);
        QTRY_VERIFY(!oncekiler.yukleniyor());
        QCOMPARE(oncekiler.ONCEKILER().rowCount(), 2);
        QCOMPARE(oncekiler.ONCEKILER().value(0, u"IDNO"_s).toInt(), ikinci);
        QCOMPARE(oncekiler.ONCEKILER().value(1, u"IDNO"_s).toInt(), ilk);
        QCOMPARE(oncekiler.ONCEKILER().value(0, u"VERENINNOTU"_s).toString(), u"İkinci sipariş"_s);
        QCOMPARE(baslik(f.window(), Sayfa::OncekiSiparisler), u"2="_s + PageArea::sayfaAdi(Sayfa::OncekiSiparisler));
        // Both note columns have width 200; CARIKOD is hidden but can be brought back through the
        // column chooser, while KUR cannot.
        QCOMPARE(oncekiler.grid().columnWidth(u"VERENINNOTU"_s), 200);
        QCOMPARE(oncekiler.grid().columnWidth(u"ALANNOTU"_s), 200);
        QVERIFY(oncekiler.grid().isEnabled());
        QVERIFY(!oncekiler.grid().isColumnVisible(u"CARIKOD"_s));
        QVERIFY(oncekiler.grid().isColumnInChooser(u"CARIKOD"_s));
        QVERIFY(!oncekiler.grid().isColumnInChooser(u"KUR"_s));
        QVERIFY(f.messages().isEmpty());

        // Shown again, the list comes again with the new order.
        f.placeOrder({{900002, 1}});
        // The third order was placed after the first load; it appears only because switching away
        // and back loads the list again.
        sayfaGoster(f.window(), Sayfa::StokListesi);
        sayfaGoster(f.window(), Sayfa::OncekiSiparisler);
        QTRY_COMPARE(oncekiler.ONCEKILER().rowCount(), 3);
    }

    void detailShowsLinesTotalsAndFooter()
    {
        SiparisFixture f;
        const int siparis = f.placeOrder({{900001, 2}, {900003, 4}}, u"Kapıya bırakın"_s);
        // State 3 with two notes; both end up joined in the footer's bizim field, which is checked
        // at the end.
        f.server().storage().orderHistory().changeState({siparis, 3, {}, u"Onay verildi"_s, u"Salı sevk edilir"_s});
        f.start();
        OncekiSiparisler &oncekiler = f.siparisler().oncekiler();
        sayfaGoster(f.window(), Sayfa::OncekiSiparisler);
        QTRY_VERIFY(!oncekiler.yukleniyor() && oncekiler.ONCEKILER().rowCount() == 1);

        // Without a focused row nothing opens.
        int acilan = 0;
        connect(&oncekiler, &OncekiSiparisler::ayrintiAcildi, this, [&acilan](Tayrinti_siparis *) { ++acilan; });
        // With no current row SiparisiIncele opens nothing. This first lambda stays connected and
        // also counts the later opening, so acilan ends at 1.
        oncekiler.grid().setCurrentTableRow(-1);
        oncekiler.SiparisiIncele();
        QCOMPARE(acilan, 0);

        QStringList etiketler;
        QString bizim;
        int satirSayisi = 0;
        connect(&oncekiler, &OncekiSiparisler::ayrintiAcildi, this, [&](Tayrinti_siparis *p) {
            satirSayisi = p->sepet().rowCount();
            SiparisDipPaneli *panel = p->panel();
            etiketler = {p->windowTitle(),
                         panel->sipdurun()->text(),
                         panel->teslimcinsi()->text(),
                         panel->kargocinsi()->text(),
                         panel->kargo()->text(),
                         panel->veren()->text(),
                         panel->sizin()->toPlainText(),
                         panel->aratoplaml()->text(),
                         panel->indiriml()->text(),
                         panel->nettutarl()->text(),
                         panel->vergil()->text(),
                         panel->geneltoplaml()->text()};
            bizim = panel->bizim()->toPlainText();
            // Accepting is queued so that the dialog closes once its own event loop runs, and
            // SiparisiIncele then returns.
            QTimer::singleShot(0, p, &QDialog::accept);
        });
        oncekiler.grid().setCurrentTableRow(0);
        oncekiler.SiparisiIncele();
        QCOMPARE(acilan, 1);
        QCOMPARE(satirSayisi, 2);
        // Worked out by hand. The filter: 2 × 300,00 = 600,00 less 10 % and 5 % is 513,00; 256,50 a
        // piece, 307,80 with 20 % VAT, 615,60 for two: VAT 102,60. The bulb: 4 × 99,99 = 399,96 less
        // the brand's 20 % is 319,97; 79,99 a piece (319,96 for four), 87,99 with 10 % VAT, 351,96 for
        // four: VAT 32,00. Gross 999,96, discount 167,00, net 832,96, VAT 134,60, in all 967,56.
        QCOMPARE(etiketler, (QStringList{u"Sipariş Ayrıntısı"_s, u"Onaylandı"_s, u"Kargo ile Gönderim"_s,
                                         u"Alıcı Ödemeli"_s, u"Yurtiçi Kargo"_s, u"TESTUSER"_s, u"Kapıya bırakın"_s,
                                         u"999,96"_s, u"167,00"_s, u"832,96"_s, u"134,60"_s, u"967,56"_s}));
        // The list says what the detail says.
        QCOMPARE(oncekiler.ONCEKILER().value(0, u"TUTAR"_s).toDouble(), 967.56);
        QCOMPARE(oncekiler.ONCEKILER().value(0, u"VERGI"_s).toDouble(), 134.60);
        // The two notes are joined by a dashed line, with a label before the second one.
        QCOMPARE(bizim, u"Onay verildi\n----------------------\nSatıcı Notu:\nSalı sevk edilir"_s);
    }

    void balancesPageForTypeThree()
    {
        SiparisFixture f;
        f.placeOrder({{900001, 2}});
        f.start();
        sayfaGoster(f.window(), Sayfa::Bakiyeler);
        // The window exists only while the Bakiyeler page is shown, so the pointer is taken after
        // the switch.
        Tbakiyesiparisler *pencere = f.siparisler().bakiyeSekmesi();
        QVERIFY(pencere);
        QTRY_VERIFY(!pencere->yukleniyor());
        QCOMPARE(pencere->bakiyesepet().rowCount(), 1);
        // For this login DURUM and ELDEKI stay hidden, DURUM and ILKFIYAT are not even in the
        // chooser, and F1 and kapat are not shown; priceChangeForARepresentative expects F1,
        // ILKFIYAT and DURUM visible instead.
        QVERIFY(!pencere->grid()->isColumnVisible(u"DURUM"_s));
        QVERIFY(!pencere->grid()->isColumnInChooser(u"DURUM"_s));
        QVERIFY(!pencere->grid()->isColumnVisible(u"ELDEKI"_s));
        QVERIFY(!pencere->grid()->isColumnInChooser(u"ILKFIYAT"_s));
        QVERIFY(!pencere->F1()->isVisible());
        QVERIFY(!pencere->panel()->kapat()->isVisible());
        // 2 pieces at 300,00 give 600,00, the gross amount before discounts.
        QCOMPARE(pencere->panel()->aratoplaml()->text(), u"600,00"_s);
        // Leaving the page releases the window; coming back builds a fresh one.
        QPointer<Tbakiyesiparisler> eski = pencere;
        // The QPointer becomes null when the window is destroyed, which is how the release on
        // leaving the page is seen.
        sayfaGoster(f.window(), Sayfa::Sepet);
        QVERIFY(!eski);
        QVERIFY(!f.siparisler().bakiyeSekmesi());
        sayfaGoster(f.window(), Sayfa::Bakiyeler);
        QVERIFY(f.siparisler().bakiyeSekmesi());
    }

    void balancesWhileTheServerIsAway()
    {
        SiparisFixture f;
        f.placeOrder({{900001, 2}});
        f.placeOrder({{900003, 1}});
        f.start();
        const std::unique_ptr<ScreenHarness> ekran = ayriEkran(f);
        const QString port = ekran->bagc().param(ServerConnection::portKey());
        // Dialog mode on the separate harness, so its calls can be redirected without touching the
        // fixture's window.
        Tbakiyesiparisler p(ekran->ekran(), ekran->sbilgi(), BakiyeAcilisi::Dialog);
        QSignalSpy yuklendi(&p, &Tbakiyesiparisler::yuklendi);
        // BakiyeAlalim returns while the load runs, with mesgul shown; yuklendi(true) then brings
        // the 2 rows, and a footer fetch follows.
        p.BakiyeAlalim();
        QVERIFY(p.yukleniyor());
        QVERIFY(p.mesgul()->isVisibleTo(&p));
        QTRY_COMPARE(yuklendi.size(), 1);
        QCOMPARE(yuklendi.first().first().toBool(), true);
        QCOMPARE(p.bakiyesepet().rowCount(), 2);
        QTRY_VERIFY(!p.dipYukleniyor());
        QVERIFY(!p.mesgul()->isVisibleTo(&p));

        // The server goes away: nothing listens where the window calls.
        sunucuGitsin(*ekran);
        const qsizetype onceki = f.messages().size();

        // Focus changes return at once, with the footer's fetch under way; the window goes on
        // handling its events meanwhile.
        for (const int satir : {1, 0, 1}) {
            // Each focus change starts a footer fetch against the dead port and returns at once;
            // rows 1, 0, 1 make three fetches in a row.
            p.grid()->setCurrentTableRow(satir);
            QVERIFY(p.dipYukleniyor());
        }
        QVERIFY(p.mesgul()->isVisibleTo(&p));
        std::optional<bool> olayda;
        // Queued, the lambda runs only on the event loop's next turn; finding the footer still
        // loading then shows that the loop is not blocked by the failing fetch.
        QMetaObject::invokeMethod(
            &p, [&olayda, &p] { olayda = p.dipYukleniyor(); }, Qt::QueuedConnection);
        QTRY_VERIFY(olayda.has_value());
        QCOMPARE(*olayda, true);
        QTRY_VERIFY(!p.dipYukleniyor());
        // One message for the whole run of failed footers, none per focus change.
        QCOMPARE(f.messages().mid(onceki), QStringList{ConnectionMessage});
        QVERIFY(!p.mesgul()->isVisibleTo(&p));

        // A load that fails: one message, and the rows stay.
        p.BakiyeAlalim();
        // The load is asynchronous here too: yukleniyor is true on return, and the outcome comes
        // later as yuklendi(false).
        QVERIFY(p.yukleniyor());
        QTRY_COMPARE(yuklendi.size(), 2);
        QCOMPARE(yuklendi.last().first().toBool(), false);
        QCOMPARE(f.messages().mid(onceki), (QStringList{ConnectionMessage, ConnectionMessage}));
        QCOMPARE(p.bakiyesepet().rowCount(), 2);

        // Back again: the next load and footer go through.
        ekran->bagc().setParam(ServerConnection::portKey(), port);
        p.BakiyeAlalim();
        QTRY_COMPARE(yuklendi.size(), 3);
        QCOMPARE(yuklendi.last().first().toBool(), true);
        p.grid()->setCurrentTableRow(0);
        QTRY_VERIFY(!p.dipYukleniyor());
        // Two messages in all since the server went away, one for the run of footers and one for
        // the failed load; the successful calls add none.
        QCOMPARE(f.messages().size(), onceki + 2);
    }

    void movementsLoadInTheBackground()
    {
        SiparisFixture f;
        f.placeOrder({{900001, 1}, {900003, 2}});
        f.start();
        const std::unique_ptr<ScreenHarness> ekran = ayriEkran(f);
        // With 0 the window is not narrowed to a product: both lines of the one order come back.
        Ttumsiparisler hepsi(ekran->ekran(), 0);
        QSignalSpy yuklendi(&hepsi, &Ttumsiparisler::yuklendi);
        hepsi.Getir();
        QVERIFY(hepsi.yukleniyor());
        QVERIFY(hepsi.mesgul()->isVisibleTo(&hepsi));
        QTRY_COMPARE(yuklendi.size(), 1);
        QCOMPARE(hepsi.bakiyesepet().rowCount(), 2);
        QVERIFY(!hepsi.mesgul()->isVisibleTo(&hepsi));

        // With the server away the window opens at once and says so once, when the load has failed.
        sunucuGitsin(*ekran);
        Ttumsiparisler uzak(ekran->ekran(), 0);
        QSignalSpy uzakYuklendi(&uzak, &Ttumsiparisler::yuklendi);
        uzak.Getir();
        QVERIFY(uzak.yukleniyor());
        // No message yet while the load is pending; it appears only once yuklendi(false) has come.
        QVERIFY(f.messages().isEmpty());
        QTRY_COMPARE(uzakYuklendi.size(), 1);
        QCOMPARE(uzakYuklendi.first().first().toBool(), false);
        QCOMPARE(f.messages(), QStringList{ConnectionMessage});
        QCOMPARE(uzak.bakiyesepet().rowCount(), 0);
    }

    void balanceChangedAndDeleted()
    {
        SiparisFixture f;
        const int siparis = f.placeOrder({{900001, 5}, {900003, 2}});
        // The server's lines of the order: index 0 is the line of 5, which the dialog shows as the
        // old balance, and index 1 the line of 2.
        const QList<OrderLineRow> satirlar =
            f.server().storage().orderHistory().lines(StandinFixture::account, siparis);
        f.start();
        sayfaGoster(f.window(), Sayfa::Bakiyeler);
        Tbakiyesiparisler &p = *f.siparisler().bakiyeSekmesi();
        QTRY_VERIFY(!p.yukleniyor());
        MemoryTable &tablo = p.bakiyesepet();

        // Change the first line to 3: question (Yes), dialog, message.
        p.grid()->setCurrentTableRow(satiriBul(tablo, u"STOKHAR_NO"_s, satirlar.at(0).id));
        // Rows are found by STOKHAR_NO, the line id, so the grid's row order does not matter.
        QString eskiBakiye;
        answerNextModal<Tbakiyedegistir>([&eskiBakiye](Tbakiyedegistir *d) {
            eskiBakiye = d->eskibakiye()->text();
            d->adet()->setValue(3);
            QTest::mouseClick(d->degistir(), Qt::LeftButton);
        });
        // Yes answers the question that comes before the dialog, and OK the result message after
        // it.
        f.presenter().enqueue(MesajSonucu::Evet);
        f.presenter().enqueue(MesajSonucu::Tamam);
        p.B2Click();
        QCOMPARE(eskiBakiye, u"5"_s);
        QCOMPARE(acikBakiye(f, satirlar.at(0).id), 3.0);
        QTRY_COMPARE(tablo.value(satiriBul(tablo, u"STOKHAR_NO"_s, satirlar.at(0).id), u"KALAN"_s).toDouble(), 3.0);
        QCOMPARE(f.messages(),
                 (QStringList{u"Sipariş Bakiyesini Değiştirmek İstiyor musunuz ?"_s, u"Bakiye Değiştirildi !"_s}));
        // The change question puts the default focus on Evet, while the delete question below puts
        // it on Hayir.
        QCOMPARE(f.presenter().requests().at(0).focused, MesajDugmesi::Evet);

        // A "No" to the delete question sends nothing.
        p.grid()->setCurrentTableRow(satiriBul(tablo, u"STOKHAR_NO"_s, satirlar.at(1).id));
        f.presenter().enqueue(MesajSonucu::Hayir);
        p.B1Click();
        // Still 2, because the No stops the delete before anything is sent.
        QCOMPARE(acikBakiye(f, satirlar.at(1).id), 2.0);
        QCOMPARE(f.presenter().requests().last().focused, MesajDugmesi::Hayir);

        // Deleted: the line leaves the list, no message follows.
        f.presenter().enqueue(MesajSonucu::Evet);
        p.B1Click();
        QCOMPARE(acikBakiye(f, satirlar.at(1).id), 0.0);
        QTRY_COMPARE(tablo.rowCount(), 1);
        QCOMPARE(f.messages().last(), u"Sipariş Bakiyesini Silmek İstiyor musunuz ?"_s);
    }

    void balanceChangeRefusedByTheServer()
    {
        SiparisFixture f;
        const int siparis = f.placeOrder({{900001, 2}});
        // A line of 2 with nothing delivered, so at most 2 are open and the requested 5 is refused
        // by the server.
        const int satirNo = f.server().storage().orderHistory().lines(StandinFixture::account, siparis).first().id;
        f.start();
        sayfaGoster(f.window(), Sayfa::Bakiyeler);
        Tbakiyesiparisler &p = *f.siparisler().bakiyeSekmesi();
        QTRY_VERIFY(!p.yukleniyor());
        p.grid()->setCurrentTableRow(0);
        answerNextModal<Tbakiyedegistir>([](Tbakiyedegistir *d) {
            d->adet()->setValue(5);
            QTest::mouseClick(d->degistir(), Qt::LeftButton);
        });
        f.presenter().enqueue(MesajSonucu::Evet);
        f.presenter().enqueue(MesajSonucu::Tamam);
        p.B2Click();
        QCOMPARE(acikBakiye(f, satirNo), 2.0);
        QCOMPARE(f.messages().last(), u"Yeni bakiye, siparişin teslim edilmemiş miktarından büyük olamaz."_s);
        // The refusal's text is shown, and both the server and the row keep 2.
        QCOMPARE(p.bakiyesepet().value(0, u"KALAN"_s).toDouble(), 2.0);
    }

    void balanceDialogShowsFractionsWithDecimalCommas()
    {
        SiparisFixture f;
        const int siparis = f.placeOrder({{900001, 7.5}});
        const int satirNo = f.server().storage().orderHistory().lines(StandinFixture::account, siparis).first().id;
        // Written straight into the server's tables so that the dialog receives fractional
        // delivered and stock values.
        f.server().exec(u"UPDATE order_lines SET delivered = 2.25 WHERE id = %1"_s.arg(satirNo));
        f.server().exec(u"UPDATE products SET stock_qty = 1234.5 WHERE id = 900001"_s);
        f.start();
        sayfaGoster(f.window(), Sayfa::Bakiyeler);
        Tbakiyesiparisler &p = *f.siparisler().bakiyeSekmesi();
        QTRY_VERIFY(!p.yukleniyor());
        p.grid()->setCurrentTableRow(satiriBul(p.bakiyesepet(), u"STOKHAR_NO"_s, satirNo));
        QStringList goruneler;
        answerNextModal<Tbakiyedegistir>([&goruneler](Tbakiyedegistir *d) {
            goruneler << d->alinansiparis()->text() << d->teslimedilen()->text() << d->eskibakiye()->text()
                      << d->elimizde()->text();
            // Rejected, because the values are only read and nothing is to change.
            d->reject();
        });
        // Only the question before the dialog is answered.
        f.presenter().enqueue(MesajSonucu::Evet);
        p.B2Click();
        // Ordered, delivered, still open (7.5 - 2.25) and on hand, as a Turkish reader writes them.
        QCOMPARE(goruneler, (QStringList{u"7,5"_s, u"2,25"_s, u"5,25"_s, u"1234,5"_s}));
    }

    void balanceDialogEnterNeedsAPositiveValue()
    {
        Tbakiyedegistir d;
        QCOMPARE(d.adet()->minimum(), 1);
        QCOMPARE(d.adet()->maximum(), 1000);
        QCOMPARE(d.adet()->value(), 1);
        d.show();
        // 0 is typed into the spin box's line edit, below its minimum, and Return leaves the
        // dialog open; 4 then accepts it.
        d.adet()->findChild<QLineEdit *>()->setText(u"0"_s);
        QTest::keyClick(d.adet(), Qt::Key_Return);
        QVERIFY(d.isVisible());
        d.adet()->findChild<QLineEdit *>()->setText(u"4"_s);
        QTest::keyClick(d.adet(), Qt::Key_Return);
        QCOMPARE(d.result(), int(QDialog::Accepted));
    }

    void pricePreviewOnKeyRelease()
    {
        // 20 is the VAT rate the preview uses: 100 less 10 % is 90,00 net, and 90,00 × 1,20 =
        // 108,00.
        Tfiyatdegistir d(20);
        d.show();
        QCOMPARE(d.LBLNET()->text(), u"0"_s);
        d.fiyat()->setValue(100);
        d.iskonto()->setValue(10);
        // The labels are read after a key release in the discount field; before any key, LBLNET
        // shows "0".
        QTest::keyRelease(d.iskonto(), Qt::Key_0);
        QCOMPARE(d.LBLNET()->text(), u"90,00"_s);
        QCOMPARE(d.LABELKDV()->text(), u"108,00"_s);
    }

    void priceChangeForARepresentative()
    {
        SiparisFixture f;
        // A representative acts for the accounts assigned to him: account 50 is his.
        f.server().exec(u"UPDATE accounts SET representative_id = 1 WHERE id = 50"_s);
        // A second user on machine TEST-MACHINE-2 with representative_id 1, so starting from that
        // machine logs in as the representative.
        f.server().exec(
            u"INSERT INTO users (machine_id, name, password, active, customer_type, client_version, "
            "representative_id, account_id) VALUES ('TEST-MACHINE-2', 'TESTTEMSILCI', 'TEMSIL', 1, 2, 5, 1, 1)"_s);
        const int siparis = f.placeOrder({{900001, 2}});
        const int satirNo = f.server().storage().orderHistory().lines(StandinFixture::account, siparis).first().id;
        f.start(u"TEST-MACHINE-2"_s);
        sayfaGoster(f.window(), Sayfa::Bakiyeler);
        Tbakiyesiparisler &p = *f.siparisler().bakiyeSekmesi();
        QTRY_VERIFY(!p.yukleniyor());
        // For this login F1 and the price, ordered and state columns are shown, unlike in
        // balancesPageForTypeThree.
        QVERIFY(p.F1()->isVisible());
        QVERIFY(p.grid()->isColumnVisible(u"ILKFIYAT"_s));
        QVERIFY(p.grid()->isColumnVisible(u"ALINANSIPARIS"_s));
        QVERIFY(p.grid()->isColumnVisible(u"DURUM"_s));
        p.grid()->setCurrentTableRow(0);
        QString kdvDahil;
        answerNextModal<Tfiyatdegistir>([&kdvDahil](Tfiyatdegistir *d) {
            d->fiyat()->setValue(250);
            d->iskonto()->setValue(10);
            QTest::keyRelease(d->iskonto(), Qt::Key_0);
            kdvDahil = d->LABELKDV()->text();
            QTest::mouseClick(d->degistir(), Qt::LeftButton);
        });
        BoxCatcher kutular;
        p.F1Click();
        // BoxCatcher records each box as its title and text joined by "|".
        QTRY_COMPARE(kutular.boxes, QStringList{u"Bilgi|Fiyat Değiştirildi !"_s});
        // The preview at the line's own 20 %: 250,00 less 10 % is 225,00, with VAT 270,00.
        QCOMPARE(kdvDahil, u"270,00"_s);
        const std::optional<OrderLineRow> satir = f.server().storage().orderHistory().line(satirNo);
        QCOMPARE(satir->unitPrice, 250.0);
        // The new price and the first discount rate are stored, while firstPrice keeps the 300 the
        // line started with.
        QCOMPARE(satir->rates[0], 10.0);
        QCOMPARE(satir->firstPrice, 300.0);
        // The grid reloads and shows the new unit price.
        QTRY_COMPARE(p.bakiyesepet().value(0, u"BIRIMFIYAT"_s).toDouble(), 250.0);
    }

    void movementsOfOneProduct()
    {
        SiparisFixture f;
        f.placeOrder({{900001, 1}, {900003, 2}});
        f.placeOrder({{900003, 7}});
        f.start();
        StokListesi &stok = f.window().katalog()->stokListesi();
        QVERIFY(stok.siparisleriGoster()->isEnabled());
        QVERIFY(stok.siparisBakiyeleri()->isEnabled());
        QList<int> urunler;
        QString pencereBasligi;
        bool durumGorunur = true;
        answerNextModal<Ttumsiparisler>([&](Ttumsiparisler *d) {
            QTRY_VERIFY(!d->yukleniyor());
            pencereBasligi = d->windowTitle();
            for (int r = 0; r < d->bakiyesepet().rowCount(); ++r)
                urunler.append(d->bakiyesepet().value(r, u"STOK_STOKNO"_s).toInt());
            durumGorunur = d->grid()->isColumnVisible(u"DURUM"_s);
            d->accept();
        });
        // 900003 is in both orders (2 and 7 pieces), so its movements are two rows, both of that
        // product, with DURUM hidden.
        f.siparisler().HareketlerAc(900003);
        QCOMPARE(pencereBasligi, u"Sipariş Hareketleri"_s);
        QCOMPARE(urunler, (QList<int>{900003, 900003}));
        QVERIFY(!durumGorunur);

        int hepsi = 0;
        answerNextModal<Ttumsiparisler>([&hepsi](Ttumsiparisler *d) {
            QTRY_VERIFY(!d->yukleniyor());
            hepsi = d->bakiyesepet().rowCount();
            d->accept();
        });
        // The all-orders action lists every line of both orders: 2 + 1 = 3.
        f.siparisler().oncekiler().tumSiparisler()->trigger();
        QCOMPARE(hepsi, 3);
    }

    void reportsGroupedBySalesperson()
    {
        SiparisFixture f;
        f.placeOrder({{900001, 1}});
        f.placeOrder({{900003, 3}});
        f.start(StandinFixture::staffMachine);
        int siparisSatiri = 0, grup = 0, stokSatiri = 0;
        bool kapali = false;
        QString toplam;
        // Inside the modal report form: show the first tab, read its grouping, switch to tab 1 and
        // show again; the form is accepted so that RaporlarAc returns.
        answerNextModal<Traporform>([&](Traporform *d) {
            QTest::mouseClick(d->goster(), Qt::LeftButton);
            siparisSatiri = d->siparis().rowCount();
            grup = d->siparisGrid()->groupCount();
            kapali = grup > 0 && !d->siparisGrid()->isGroupExpanded(0);
            d->sayfalar()->setCurrentIndex(1);
            QTest::mouseClick(d->goster(), Qt::LeftButton);
            stokSatiri = d->stok().rowCount();
            toplam = d->stokGrid()->footerText(u"MIKTAR"_s);
            d->accept();
        });
        f.siparisler().RaporlarAc();
        QCOMPARE(siparisSatiri, 2);
        QCOMPARE(grup, 1);
        // Both orders fall into one group, and that group starts collapsed.
        QVERIFY(kapali);
        QCOMPARE(stokSatiri, 2);
        QCOMPARE(toplam, u"4"_s); // 1 + 3 pieces, read as counted
    }

    void reorderWithAVanishedProduct()
    {
        SiparisFixture f;
        // Product 900003 is gone from the catalogue by the time of the reorder.
        const MethodImpl gercek = *f.registry().find(u"MobilStokNoAra");
        // The registered implementation is copied before it is replaced, so every other product
        // still goes through it.
        f.registry().replace(u"MobilStokNoAra", [gercek](const MethodArgs &args, const CallContext &context) {
            // For 900003 the lookup answers null, as for a product no longer in the catalogue.
            if (args.int32(u"stokno") == 900003)
                return args.reply(RpcValue::null());
            return gercek(args, context);
        });
        const int siparis = f.placeOrder({{900001, 2}, {900003, 1}});
        f.start();
        OncekiSiparisler &oncekiler = f.siparisler().oncekiler();
        MemoryTable satirlar;
        // The order's lines are fetched once and reused for both reorder attempts.
        QVERIFY(oncekiler.SiparisSatirlariGetir(satirlar, siparis));

        // "Vazgeç" adds nothing.
        answerNextModal<TekrarSiparisOnay>(
            [](TekrarSiparisOnay *d) { QTest::mouseClick(d->vazgec(), Qt::LeftButton); });
        f.siparisler().TekrarSiparisVer(satirlar);
        QCOMPARE(f.server().storage().basket().lines(StandinFixture::account).size(), 0);

        QStringList listelenen;
        answerNextModal<TekrarSiparisOnay>([&listelenen](TekrarSiparisOnay *d) {
            // Column 3 of the list is read; here it holds a single row, for the vanished product.
            for (int r = 0; r < d->liste()->rowCount(); ++r)
                listelenen.append(d->liste()->item(r, 3)->text());
            QTest::mouseClick(d->ekle(), Qt::LeftButton);
        });
        // OK for the message that tells how many lines were added.
        f.presenter().enqueue(MesajSonucu::Tamam);
        f.siparisler().TekrarSiparisVer(satirlar);
        QCOMPARE(listelenen, QStringList{u"Ürün artık satılmıyor; eklenmeyecek."_s});
        const QList<BasketLine> sepet = f.server().storage().basket().lines(StandinFixture::account);
        QCOMPARE(sepet.size(), 1);
        QCOMPARE(sepet.first().product.id, 900001);
        // Only 900001 arrives, with its ordered quantity of 2, and the client's own basket shows
        // that one row as well.
        QCOMPARE(sepet.first().quantity, 2.0);
        QCOMPARE(f.messages().last(), u"1 satır sepete eklendi !"_s);
        QCOMPARE(f.window().sepetIslemleri()->sepet().rowCount(), 1);
    }

    void reorderListsPriceAndStockChanges()
    {
        SiparisFixture f;
        const int siparis = f.placeOrder({{900001, 1}, {900003, 1}});
        // The account has 10 + 5 % on everything: 300 was 256,50 net, 320 is 273,60.
        f.server().exec(u"UPDATE products SET list_price = 320 WHERE id = 900001"_s);
        // State 3 on 900003 is listed as "Yolda", next to the price change of 900001.
        f.server().exec(u"UPDATE products SET state = 3 WHERE id = 900003"_s);
        f.start();
        MemoryTable satirlar;
        QVERIFY(f.siparisler().oncekiler().SiparisSatirlariGetir(satirlar, siparis));
        QStringList listelenen;
        answerNextModal<TekrarSiparisOnay>([&listelenen](TekrarSiparisOnay *d) {
            for (int r = 0; r < d->liste()->rowCount(); ++r)
                listelenen.append(d->liste()->item(r, 3)->text());
            // Vazgeç, so nothing is added; only the listing is checked.
            QTest::mouseClick(d->vazgec(), Qt::LeftButton);
        });
        f.siparisler().TekrarSiparisVer(satirlar);
        QCOMPARE(listelenen, (QStringList{u"Net fiyat 256,50 → 273,60"_s, u"Yolda"_s}));
    }
};

QTEST_MAIN(TestSiparisEkranlari)
#include "tst_siparis_ekranlari.moc"
