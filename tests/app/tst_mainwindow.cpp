/*
 * Drives the main window TForm1, built through pencere with injected dependencies. The login
 * callback fills the session record. The exit callback records codes instead of ending the
 * process. The address opener records what it is given, and the deployment points at a local port
 * where nothing listens. Tests cover what the customer type shows or hides, the exit question
 * answered through ScriptedPresenter, menus and their modal windows, the header labels, start-up
 * completion via baslangicBitti, the search bar, tab captions and the style sheet. init resets the
 * records and the deployment before each test, so every window starts alike.
 */
#include "app/StyleLoader.h"
#include "app/TForm1.h"
#include "basket/BasketPage.h"
#include "basket/Sepet.h"
#include "basket/SepetKolonlari.h"
#include "catalogue/KampanyaYeniListesi.h"
#include "catalogue/Katalog.h"
#include "catalogue/KatalogGridleri.h"
#include "catalogue/StokListesi.h"
#include "platform/grid/DataGrid.h"
#include "server/WebAdresleri.h"
#include "shell/ArtWork.h"
#include "shell/BusyIndicator.h"
#include "shell/GeneralMenu.h"
#include "shell/HeaderPanel.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"
#include "shell/SearchBar.h"
#include "support/ModalAnswer.h"
#include "support/ScriptedPresenter.h"
#include "util/MakineKimligi.h"

#include <QAction>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QTabBar>
#include <QTableView>
#include <QTcpServer>
#include <QTest>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

// grid -> "FIELD+" (shown and offered) / "FIELD-" (hidden and withdrawn), sorted by field
using KolonTablosu = QMap<QString, QStringList>;

namespace {

// The columns a customer type may show or withdraw.
const QStringList TipKolonlari = {u"ALINANSIPARIS"_s, u"DURUM"_s,     u"K"_s,
                                  u"KALAN"_s,         u"KAMPFIYAT"_s, u"VERILENSIPARIS"_s};

// How the grid stands against its own column table for the customer-type columns: "FIELD+" shown
// and offered, "FIELD-" hidden and withdrawn, for every column that differs from the table.
QStringList tipFarklari(const DataGrid &grid, const QList<GridColumn> &tablo)
{
    // Collects one entry per customer-type column whose visibility or chooser state differs from
    // its table row.
    QStringList farklar;
    for (const GridColumn &kolon : tablo) {
        if (!TipKolonlari.contains(kolon.field))
            continue;
        const bool gorunur = grid.isColumnVisible(kolon.field);
        const bool secicide = grid.isColumnInChooser(kolon.field);
        // Columns that match their table row are left out, so an empty list means the grid follows
        // its table exactly.
        if (gorunur == kolon.visible && secicide == kolon.chooser)
            continue;
        // A column that is shown but not offered, or offered but hidden, gets "?". Such an entry
        // can never equal an expected "+" or "-" entry. Example: a table row for KALAN with
        // visible and chooser both false, on a grid that shows and offers KALAN, gives "KALAN+".
        if (gorunur != secicide)
            farklar << kolon.field + u"?"_s;
        else
            farklar << kolon.field + (gorunur ? u"+"_s : u"-"_s);
    }
    // Sorting makes the result independent of table order; the expected lists in customerType_data
    // are written already sorted.
    farklar.sort();
    return farklar;
}

QStringList menuYazilari(const QMenu *menu)
{
    QStringList yazilar;
    // Separators become "-", so a whole menu compares as one plain string list.
    for (const QAction *a : menu->actions())
        yazilar << (a->isSeparator() ? u"-"_s : a->text());
    return yazilar;
}

} // namespace

class TestMainWindow : public QObject
{
    Q_OBJECT

private:
    // Exit codes passed to the window's sonlandir callback, in call order; empty means the window
    // never asked to end the process.
    QList<int> sonlandirmalar;
    // Addresses handed to the window's adresAc callback, in call order.
    QStringList acilanAdresler;
    // Deployment given to each new window; init rebuilds it before every test.
    Deployment dagitim;

    // A window whose login fills the session record as the test wants it; by default a user of
    // the record's default type with a public address.
    std::unique_ptr<TForm1> pencere(std::function<bool(TForm1 &)> giris = girisTipli(1))
    {
        MainWindowDependencies bag;
        bag.dagitim = dagitim;
        bag.giris = std::move(giris);
        // Records the code instead of ending the process, so a test can check how a login or exit
        // question would have ended.
        bag.sonlandir = [this](int kod) { sonlandirmalar.append(kod); };
        // The basket page reaches for the (absent) server when shown; no need to wait between tries.
        bag.baglantiBeklemesi = std::chrono::milliseconds(1);
        // Records the address and reports success without opening anything.
        bag.adresAc = [this](const QString &adres) {
            acilanAdresler.append(adres);
            return true;
        };
        // Login runs while the window is built: the login tests read sonlandirmalar as soon as
        // this returns.
        return std::make_unique<TForm1>(std::move(bag));
    }

public:
    // Login callback that sets the given customer type and a non-blank public address; a blank
    // address would end the process.
    static std::function<bool(TForm1 &)> girisTipli(int musteriTipi)
    {
        return [musteriTipi](TForm1 &f) {
            f.sbilgi().setMusteriTipi(musteriTipi);
            f.sbilgi().setDisip(u"203.0.113.7"_s);
            return true;
        };
    }

private slots:
    void init()
    {
        sonlandirmalar.clear();
        acilanAdresler.clear();
        dagitim = Deployment();
        // Nothing listens there: the start-up loads fail at once, each with its connection message.
        QTcpServer bos;
        // Port 0 lets the system pick a free port. The server is destroyed when init returns, so
        // the port is known but nothing listens on it.
        QVERIFY(bos.listen(QHostAddress::LocalHost, 0));
        dagitim.setCompanyDomain(u"127.0.0.1"_s);
        dagitim.setServerPort(bos.serverPort());
        dagitim.setCompanyWebsite(u"www.firma.test"_s);
    }

    // One row per customer type 0 to 5. The row holds whether the customer-choice button, the R1
    // entry and the campaign page are visible, and the expected column differences per grid.
    void customerType_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("musteriSecimi");
        QTest::addColumn<bool>("raporlar");
        QTest::addColumn<bool>("kampanyaSayfasi");
        QTest::addColumn<KolonTablosu>("kolonlar");

        // Empty table: every grid follows its own column table for the customer-type columns.
        const KolonTablosu bos;
        const QStringList siparisli = {u"ALINANSIPARIS+"_s, u"KALAN+"_s, u"VERILENSIPARIS+"_s};
        // Types 1 and 2 see remaining stock everywhere and order quantities in the product lists.
        const KolonTablosu miktarlar = {
            {u"stok"_s, siparisli}, {u"sepet"_s, {u"KALAN+"_s}}, {u"yeni"_s, siparisli}, {u"kampanya"_s, siparisli}};
        QTest::newRow("type 0") << 0 << false << false << true << bos;
        QTest::newRow("type 1") << 1 << true << true << true << miktarlar;
        QTest::newRow("type 2") << 2 << true << true << true << miktarlar;
        // Type 3 differs only in the basket, where DURUM is hidden and withdrawn.
        QTest::newRow("type 3") << 3 << false << false << true << KolonTablosu{{u"sepet"_s, {u"DURUM-"_s}}};
        // Type 4 loses the campaign page, and K and KAMPFIYAT in the stock and new-stock lists.
        QTest::newRow("type 4") << 4 << false << false << false
                                << KolonTablosu{{u"stok"_s, {u"K-"_s, u"KAMPFIYAT-"_s}},
                                                {u"yeni"_s, {u"K-"_s, u"KAMPFIYAT-"_s}}};
        QTest::newRow("type 5") << 5 << false << false << true << bos;
    }

    void customerType()
    {
        QFETCH(int, tip);
        QFETCH(bool, musteriSecimi);
        QFETCH(bool, raporlar);
        QFETCH(bool, kampanyaSayfasi);
        QFETCH(KolonTablosu, kolonlar);

        auto f = pencere(girisTipli(tip));
        QVERIFY(sonlandirmalar.isEmpty());
        // isHidden is used rather than isVisible because the window is never shown, and isVisible
        // would be false for every child.
        QCOMPARE(!f->findChild<QPushButton *>(u"musteritus"_s)->isHidden(), musteriSecimi);
        QCOMPARE(f->Genelmenu()->R1()->isVisible(), raporlar);
        PageArea *sayfalar = f->sayfalar();
        // Only the campaign page depends on the type; the loop below requires every other tab to
        // stay visible.
        QCOMPARE(sayfalar->isTabVisible(sayfalar->indexOf(sayfalar->sayfa(Sayfa::KampanyaliStoklar))), kampanyaSayfasi);
        // The other pages never disappear.
        for (int i = 0; i < sayfalar->count(); ++i) {
            if (sayfalar->widget(i) != sayfalar->sayfa(Sayfa::KampanyaliStoklar))
                QVERIFY(sayfalar->isTabVisible(i));
        }

        const Katalog &katalog = *f->katalog();
        // Each grid is paired with the column table it was built from, so only type-driven
        // departures from that table are reported.
        const QList<std::tuple<QString, const DataGrid *, QList<GridColumn>>> gridler = {
            {u"stok"_s, &katalog.stokListesi().grid(), KatalogGridleri::stokKolonlari()},
            {u"sepet"_s, f->sepetIslemleri()->sayfa()->sepetgrid(), SepetKolonlari()},
            {u"yeni"_s, &katalog.yeniler().grid(), KatalogGridleri::yeniKolonlari()},
            {u"kampanya"_s, &katalog.kampanyalilar().grid(), KatalogGridleri::kampanyaKolonlari()}};
        // A grid missing from the row's table gets an empty list from value(), meaning no
        // difference is expected.
        for (const auto &[ad, grid, tablo] : gridler)
            QCOMPARE(tipFarklari(*grid, tablo), kolonlar.value(ad));
    }

    void loginCancelledEndsProcess()
    {
        // A login that returns false ends the process with code 0.
        auto f = pencere([](TForm1 &) { return false; });
        QCOMPARE(sonlandirmalar, QList<int>{0});
    }

    void loginWithoutPublicAddressEndsProcess()
    {
        auto f = pencere([](TForm1 &f) {
            // An address of only spaces counts as no public address and also ends with code 0.
            f.sbilgi().setDisip(u"   "_s);
            return true;
        });
        QCOMPARE(sonlandirmalar, QList<int>{0});
    }

    void creationSetsTitleConnectionMachineAndMenuCaption()
    {
        auto f = pencere();
        QCOMPARE(f->windowTitle(), u"Orvane Otomotiv B2B Programı"_s);
        // No display name: Qt would append it to every title the window system gets.
        QCOMPARE(QGuiApplication::applicationDisplayName(), QCoreApplication::applicationName());
        QCOMPARE(f->acilisAdet(), 0);
        QCOMPARE(f->acilisGoruldu(), false);
        // Connection parameters come from the deployment set up in init.
        QCOMPARE(f->bagc().param(u"HostName"_s), u"127.0.0.1"_s);
        QCOMPARE(f->bagc().param(u"Port"_s), QString::number(dagitim.serverPort()));
        // The machine identity fields match the util helpers; the machine id is derived from the
        // deployment.
        QCOMPARE(f->sbilgi().BilgiSayarAdi(), BilgisayarAdiAl());
        QCOMPARE(f->sbilgi().BilgisayarKullanici(), BilgisayarKullaniciAl());
        QCOMPARE(f->sbilgi().Icip(), IcIpAl());
        QCOMPARE(f->sbilgi().BILGISAYARID(), BilgisayarIdAl(dagitim));
        // The website entry's caption is the deployment's company website.
        QCOMPARE(f->Genelmenu()->webSitesi()->text(), u"www.firma.test"_s);
        QVERIFY(f->font().bold());
        QCOMPARE(f->font().pointSize(), 10);
    }

    void exitQuestion_data()
    {
        QTest::addColumn<int>("cevap");
        QTest::addColumn<QList<int>>("beklenen");
        // Rows pair a presenter answer with the exit codes expected; Escape arrives as Vazgec.
        QTest::newRow("Evet ends the process") << MesajSonucu::Evet << QList<int>{0};
        QTest::newRow("Hayır keeps the window") << MesajSonucu::Hayir << QList<int>{};
        QTest::newRow("Escape keeps the window") << MesajSonucu::Vazgec << QList<int>{};
    }

    void exitQuestion()
    {
        QFETCH(int, cevap);
        QFETCH(QList<int>, beklenen);
        ScriptedPresenter sunucu;
        auto f = pencere();
        f->show();
        sunucu.enqueue(cevap);
        // close() returns false in every row. With Evet the window asks sonlandir for code 0
        // instead of closing itself, so it stays visible as well.
        QVERIFY(!f->close());
        QCOMPARE(sunucu.requests().size(), 1);
        const MessageRequest soru = sunucu.requests().first();
        QCOMPARE(soru.text, u"Programdan Çıkmak İstiyor musunuz ?"_s);
        QCOMPARE(soru.kind, MesajTuru::Soru);
        // The question offers Evet and Hayır, with focus on Evet.
        QCOMPARE(soru.buttons, (QList<int>{MesajDugmesi::Evet, MesajDugmesi::Hayir}));
        QCOMPARE(soru.focused, MesajDugmesi::Evet);
        QCOMPARE(sonlandirmalar, beklenen);
        QVERIFY(f->isVisible());
    }

    void exitMenuEntryAsksToo()
    {
        ScriptedPresenter sunucu;
        auto f = pencere();
        f->show();
        sunucu.enqueue(MesajSonucu::Evet);
        f->Genelmenu()->G1()->trigger();
        // The menu entry asks the same single question, and Evet ends with code 0.
        QCOMPARE(sunucu.requests().size(), 1);
        QCOMPARE(sonlandirmalar, QList<int>{0});
    }

    void pagesInOrder()
    {
        auto f = pencere();
        const QList<std::pair<QString, QString>> beklenen = {{u"sstoklistesi"_s, u"Stok Listesi"_s},
                                                             {u"ssepet"_s, u"Sepet"_s},
                                                             {u"sonceki"_s, u"Önceki Siparişler"_s},
                                                             {u"sccariekstre"_s, u"Cari Ekstre"_s},
                                                             {u"syeniler"_s, u"Yeni Stoklar"_s},
                                                             {u"skampanyali"_s, u"Kampanyalı Stoklar"_s},
                                                             {u"sTabSheetduyuru"_s, u"Duyurular"_s},
                                                             {u"sTabbakiyeler"_s, u"Bakiyeler"_s},
                                                             {u"ss"_s, u"Sanal Pos"_s}};
        PageArea *sayfalar = f->sayfalar();
        // The tab count must match exactly, so an added or removed page fails here, not only a
        // reordered one.
        QCOMPARE(sayfalar->count(), beklenen.size());
        for (int i = 0; i < beklenen.size(); ++i) {
            QCOMPARE(sayfalar->widget(i)->objectName(), beklenen[i].first);
            QCOMPARE(sayfalar->tabText(i), beklenen[i].second);
            // Every tab carries an icon.
            QVERIFY(!sayfalar->tabIcon(i).isNull());
        }
        // The stock list is the current page at start.
        QCOMPARE(sayfalar->currentIndex(), 0);
        // Each list grid sits on its own page.
        const QList<std::pair<Sayfa, QString>> gridler = {{Sayfa::StokListesi, u"stokgrid"_s},
                                                          {Sayfa::Sepet, u"sepetgrid"_s},
                                                          {Sayfa::YeniStoklar, u"yenigrid"_s},
                                                          {Sayfa::KampanyaliStoklar, u"kampanyagrid"_s}};
        for (const auto &[sayfa, grid] : gridler)
            QVERIFY2(sayfalar->sayfa(sayfa)->findChild<DataGrid *>(grid), qPrintable(grid));
    }

    void searchBoxHasFocusAtStart()
    {
        auto f = pencere();
        f->show();
        // Focus is only reported once the window is active, so the test waits for that first.
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QCOMPARE(QApplication::focusWidget(), f->findChild<QLineEdit *>(u"araedit"_s));
    }

    void menus()
    {
        auto f = pencere();
        // Entries are separated by "-"; the website entry reads as the deployment's company
        // website.
        QCOMPARE(menuYazilari(f->Genelmenu()),
                 (QStringList{u"Mail Gönder"_s, u"-"_s, u"Şifre Değiştirme İsteği"_s, u"-"_s, u"www.firma.test"_s,
                              u"-"_s, u"Çıkış"_s, u"-"_s, u"Raporlar"_s, u"-"_s, u"Hızlı Sipariş"_s}));
        // The header panel's menu button opens this same general menu.
        QCOMPARE(f->ustPanel()->menuButonu()->menu(), f->Genelmenu());
        QCOMPARE(menuYazilari(f->katalog()->stokListesi().popstok()),
                 (QStringList{u"Sepete Ekle"_s, u"-"_s, u"Sipariş Bakiyeleriniz"_s, u"-"_s, u"Siparişleri Göster"_s,
                              u"-"_s, u"Muadillerini Göster"_s}));
        QCOMPARE(menuYazilari(f->sepetIslemleri()->popsepet()),
                 (QStringList{u"Satır Değiştir"_s, u"-"_s, u"Satır Sil"_s, u"-"_s, u"Hepsini Sil"_s}));
    }

    void menuEntriesOpenTheirWindows_data()
    {
        // Each row gives the action's object name, the expected dialog object name and the
        // expected title.
        QTest::addColumn<QString>("giris");
        QTest::addColumn<QString>("pencereAdi");
        QTest::addColumn<QString>("baslik");
        QTest::newRow("Mail Gönder") << u"M1"_s << u"mailform"_s << u"Mail Gönder"_s;
        QTest::newRow("Şifre Değiştirme İsteği") << u"N4"_s << u"kullanicikayit"_s << u"Şifre Değiştirme İsteği"_s;
        QTest::newRow("Raporlar") << u"R1"_s << u"raporform"_s << u"Raporlar"_s;
    }

    // Each entry is clicked in the open menu, as a user chooses it, and its modal window comes up.
    void menuEntriesOpenTheirWindows()
    {
        QFETCH(QString, giris);
        QFETCH(QString, pencereAdi);
        QFETCH(QString, baslik);
        // The windows ask the (absent) server for their data; the messages go nowhere.
        ScriptedPresenter sunucu;
        auto f = pencere();
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        GeneralMenu *menu = f->Genelmenu();
        QAction *eylem = menu->findChild<QAction *>(giris);
        QVERIFY(eylem);
        // The menu is popped up over the window and must be exposed before actionGeometry gives a
        // usable rectangle.
        menu->popup(f->mapToGlobal(QPoint(10, 10)));
        QVERIFY(QTest::qWaitForWindowExposed(menu));
        const QRect yer = menu->actionGeometry(eylem);
        QVERIFY(yer.isValid());

        // Shared, not borrowed: on a failure the answer may come after this test has ended.
        auto acilan = std::make_shared<QStringList>();
        // The next modal QDialog is recorded and rejected at once, so its exec returns and the
        // test can go on.
        answerNextModal<QDialog>([acilan](QDialog *d) {
            *acilan << d->objectName() << d->windowTitle();
            d->reject();
        });
        // Clicking the middle of the entry's rectangle chooses it as a user would, rather than
        // calling trigger.
        QTest::mouseClick(menu, Qt::LeftButton, {}, yer.center());
        // The dialog opens later from the event loop, so the comparison is retried until it
        // matches or times out.
        QTRY_COMPARE(*acilan, (QStringList{pencereAdi, baslik}));
        // Choosing an entry closes the popup menu.
        QVERIFY(!menu->isVisible());
    }

    void webSiteEntryOpensHomePageAndSelectsSearchBox()
    {
        auto f = pencere();
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QLineEdit *kutu = f->findChild<QLineEdit *>(u"araedit"_s);
        kutu->setText(u"fren balatası"_s);
        // Focus is moved away first, so the test can see the entry return it to the search box.
        f->sayfalar()->setFocus();
        f->Genelmenu()->webSitesi()->trigger();
        QCOMPARE(acilanAdresler, QStringList{AnaSayfaAdresi(dagitim)});
        QVERIFY(acilanAdresler.first().startsWith(u"http://www.firma.test"_s));
        // The whole search text ends up selected, with focus in the box.
        QCOMPARE(kutu->selectedText(), u"fren balatası"_s);
        QVERIFY(kutu->hasFocus());
    }

    void legendTexts()
    {
        auto f = pencere();
        QVERIFY(f->findChild<QLabel *>(u"durumbaslik"_s));
        // The trailing spaces are part of the expected caption.
        QCOMPARE(f->findChild<QLabel *>(u"durumbaslik"_s)->text(), u"Durum Açıklaması:    "_s);
        QStringList yazilar;
        // Labels come in creation order, and each carries a durumKodu property that ArtWork must
        // know.
        for (const QLabel *l : f->findChildren<QLabel *>(u"durumyazi"_s)) {
            yazilar << l->text();
            const int kod = l->property("durumKodu").toInt();
            QVERIFY(ArtWork::durumVar(kod));
        }
        QCOMPARE(yazilar, (QStringList{u" Stok mevcut  "_s, u" Telefon Açınız  "_s, u" Yolda  "_s,
                                       u" Tedarik Sürecinde "_s, u" Özel Sipariş  "_s, u" Yok  "_s}));
    }

    void statusPicturesDifferByCode()
    {
        QSet<QRgb> renkler;
        // Codes 0 to 5 each have a 24x24 picture and a colour of their own; six distinct colours
        // prove no two codes share one.
        for (int kod = 0; kod <= 5; ++kod) {
            QVERIFY(!ArtWork::durumResmi(kod).isNull());
            QCOMPARE(ArtWork::durumResmi(kod).size(), QSize(24, 24));
            renkler.insert(ArtWork::durumRengi(kod).rgb());
        }
        QCOMPARE(renkler.size(), 6);
        // Codes outside 0 to 5 give a null picture; durumSimgesi also gives null for 9.
        QVERIFY(ArtWork::durumResmi(6).isNull());
        QVERIFY(ArtWork::durumResmi(-1).isNull());
        QVERIFY(ArtWork::durumSimgesi(9).isNull());
    }

    void searchBarLayout()
    {
        auto f = pencere();
        SearchBar *cubuk = f->aramaCubugu();
        QCOMPARE(cubuk->height(), 35);
        QCOMPARE(cubuk->araButonu()->toolTip(), u"Ara"_s);
        QCOMPARE(cubuk->temizleButonu()->toolTip(), u"Temizle"_s);
        QCOMPARE(cubuk->araedit()->font().pointSize(), 15);
        QCOMPARE(cubuk->musteritus()->text(), u"Başka Cari Seç"_s);
        for (const QString &ad : {u"gifstokara"_s, u"gifyeniler"_s, u"gifkampanyali"_s, u"gifduyuru"_s, u"gifekstre"_s,
                                  u"gifoncekiler"_s}) {
            BusyIndicator *gosterge = f->findChild<BusyIndicator *>(ad);
            // Every busy indicator exists and starts hidden; the name is printed on failure.
            QVERIFY2(gosterge && gosterge->isHidden(), qPrintable(ad));
        }
        QCOMPARE(f->ustPanel()->height(), 100);
        // The top banner takes no height.
        QCOMPARE(f->ustbanner()->height(), 0);
        QCOMPARE(f->Panel5()->height(), 40);
        QVERIFY(f->kayanyazi());
    }

    void header_data()
    {
        QTest::addColumn<QString>("adi");
        QTest::addColumn<QString>("cari");
        QTest::addColumn<QString>("satici");
        QTest::addColumn<QString>("telefon");
        QTest::addColumn<QString>("mail");
        QTest::addColumn<QString>("beklenen");
        // saticilbl is satici, " Telefonu: ", telefon, " email: " and mail joined without
        // trimming. The "empty" row gives "" + " Telefonu: " + "" + " email: " + "" = " Telefonu:
        // email: ".
        QTest::newRow("filled") << u"ayse"_s << u"Öztürk Oto Ltd."_s << u"Çağrı Şen"_s << u"0532 111 22 33"_s
                                << u"cagri@firma.test"_s
                                << u"Çağrı Şen Telefonu: 0532 111 22 33 email: cagri@firma.test"_s;
        QTest::newRow("blanks kept") << u" x "_s << u" "_s << u" Ali "_s << u""_s << u" a@b "_s
                                     << u" Ali  Telefonu:  email:  a@b "_s;
        QTest::newRow("empty") << u""_s << u""_s << u""_s << u""_s << u""_s << u" Telefonu:  email: "_s;
    }

    void header()
    {
        QFETCH(QString, adi);
        QFETCH(QString, cari);
        QFETCH(QString, satici);
        QFETCH(QString, telefon);
        QFETCH(QString, mail);
        QFETCH(QString, beklenen);
        auto f = pencere();
        f->sbilgi().setADI(adi);
        f->sbilgi().setCariAdi(cari);
        f->sbilgi().setSaticiAdi(satici);
        f->sbilgi().setSaticiTelefon(telefon);
        f->sbilgi().setSaticiMail(mail);
        // The record is changed after the window was built, so AnaBilgiAl must run for the labels
        // to show the new values.
        f->AnaBilgiAl();
        QCOMPARE(f->findChild<QLabel *>(u"kullanicilbl"_s)->text(), adi);
        QCOMPARE(f->findChild<QLabel *>(u"cariadilbl"_s)->text(), cari);
        QCOMPARE(f->findChild<QLabel *>(u"saticilbl"_s)->text(), beklenen);
    }

    void startupFillsHeaderInBackground()
    {
        auto f = pencere([](TForm1 &f) {
            f.sbilgi().setADI(u"mehmet"_s);
            f.sbilgi().setCariAdi(u"Yıldız Otomotiv"_s);
            f.sbilgi().setDisip(u"198.51.100.2"_s);
            return true;
        });
        // The spy is attached before any event loop runs; the start-up loads only finish inside
        // wait, so the signal cannot be missed.
        QSignalSpy bitti(f.get(), &TForm1::baslangicBitti);
        QVERIFY(bitti.wait(5000));
        // No AnaBilgiAl call here: start-up completion alone fills the labels from the login's
        // record.
        QCOMPARE(f->findChild<QLabel *>(u"kullanicilbl"_s)->text(), u"mehmet"_s);
        QCOMPARE(f->findChild<QLabel *>(u"cariadilbl"_s)->text(), u"Yıldız Otomotiv"_s);
    }

    void startupCompletionRestoresMinimisedWindow()
    {
        auto f = pencere();
        QSignalSpy bitti(f.get(), &TForm1::baslangicBitti);
        // Minimised before the event loop lets the start-up loads finish.
        f->showMinimized();
        QVERIFY(f->isMinimized());
        QVERIFY(bitti.wait(5000));
        // A window minimised when start-up finishes is brought back maximised.
        QVERIFY(!f->isMinimized());
        QVERIFY(f->isMaximized());
    }

    void startupCompletionLeavesNormalWindowAlone()
    {
        auto f = pencere();
        QSignalSpy bitti(f.get(), &TForm1::baslangicBitti);
        f->showNormal();
        QVERIFY(bitti.wait(5000));
        // A normal window keeps its normal state when start-up finishes.
        QVERIFY(!f->isMaximized());
        QVERIFY(!f->isMinimized());
    }

    void clearButton()
    {
        auto f = pencere();
        f->show();
        QVERIFY(QTest::qWaitForWindowActive(f.get()));
        QLineEdit *kutu = f->findChild<QLineEdit *>(u"araedit"_s);
        PageArea *sayfalar = f->sayfalar();
        kutu->setText(u"amortisör"_s);
        // SayfaBasligiYaz puts the count before the caption: 17 on the stock list gives "17=Stok
        // Listesi".
        sayfalar->SayfaBasligiYaz(Sayfa::StokListesi, 17);
        QCOMPARE(sayfalar->tabText(0), u"17=Stok Listesi"_s);
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Sepet));
        sayfalar->setFocus();

        // One click empties the box, returns to the stock page, drops the count from its caption
        // and focuses the box.
        QTest::mouseClick(f->aramaCubugu()->temizleButonu(), Qt::LeftButton);
        QCOMPARE(kutu->text(), QString());
        QCOMPARE(sayfalar->currentWidget(), sayfalar->sayfa(Sayfa::StokListesi));
        QCOMPARE(sayfalar->tabText(0), u"Stok Listesi"_s);
        QVERIFY(kutu->hasFocus());
    }

    void clearAndSearchDoNothingWhileSearchRuns()
    {
        ScriptedPresenter sunucu;
        auto f = pencere();
        // The start-up loads' connection messages come first.
        QSignalSpy baslangic(f.get(), &TForm1::baslangicBitti);
        // Waiting for start-up first keeps its connection messages out of the counts taken below.
        QVERIFY(baslangic.wait(10000));
        QLineEdit *kutu = f->findChild<QLineEdit *>(u"araedit"_s);
        PageArea *sayfalar = f->sayfalar();
        kutu->setText(u"filtre"_s);
        sayfalar->SayfaBasligiYaz(Sayfa::StokListesi, 3);
        // The basket page loads when shown; without a server that ends with the connection message.
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Sepet));
        // The baseline already includes the basket page's connection message.
        const qsizetype sepetMesajlari = sunucu.requests().size();
        // With the box disabled, as it is while a search runs, both buttons are ignored. Text,
        // caption, page and message count all stay as they were.
        kutu->setEnabled(false);

        QTest::mouseClick(f->aramaCubugu()->temizleButonu(), Qt::LeftButton);
        QTest::mouseClick(f->aramaCubugu()->araButonu(), Qt::LeftButton);
        QCOMPARE(kutu->text(), u"filtre"_s);
        QCOMPARE(sayfalar->tabText(0), u"3=Stok Listesi"_s);
        QCOMPARE(sayfalar->currentWidget(), sayfalar->sayfa(Sayfa::Sepet));
        QCOMPARE(sunucu.requests().size(), sepetMesajlari);

        // Enabled again, "Ara" searches: there is no server here, so it ends with the connection message.
        kutu->setEnabled(true);
        QSignalSpy bitti(&f->katalog()->stokListesi(), &StokListesi::aramaBitti);
        QTest::mouseClick(f->aramaCubugu()->araButonu(), Qt::LeftButton);
        QVERIFY(bitti.wait(10000));
        // aramaBitti reports false because the search could not reach the server.
        QCOMPARE(bitti.first().first().toBool(), false);
        QCOMPARE(sayfalar->currentWidget(), sayfalar->sayfa(Sayfa::StokListesi));
        // Exactly one new message, the connection failure, is added by the search.
        QCOMPARE(sunucu.requests().size(), sepetMesajlari + 1);
        QCOMPARE(sunucu.requests().last().text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s);
    }

    void pageCaption_data()
    {
        QTest::addColumn<int>("adet");
        QTest::addColumn<QString>("ad");
        QTest::addColumn<QString>("beklenen");
        QTest::newRow("zero") << 0 << u"Stok Listesi"_s << u"0=Stok Listesi"_s;
        QTest::newRow("basket") << 12 << u"Sepet"_s << u"12=Sepet"_s;
        QTest::newRow("large") << 20000 << u"Önceki Siparişler"_s << u"20000=Önceki Siparişler"_s;
    }

    void pageCaption()
    {
        QFETCH(int, adet);
        QFETCH(QString, ad);
        QFETCH(QString, beklenen);
        // The format is "count=name" for any count, zero included, and 20000 is written without
        // grouping.
        QCOMPARE(SayfaBasligi(adet, ad), beklenen);
    }

    void styleKalsen()
    {
        // The kalsen resource must be registered before StyleLoader can read the style from it.
        Q_INIT_RESOURCE(kalsen);
        auto *uygulama = qobject_cast<QApplication *>(QCoreApplication::instance());
        const QString onceki = uygulama->styleSheet();
        // An unknown style name returns false and leaves the application's style sheet untouched.
        QVERIFY(!StyleLoader::apply(*uygulama, u"Yok"_s));
        QCOMPARE(uygulama->styleSheet(), onceki);
        QVERIFY(StyleLoader::apply(*uygulama, u"Kalsen"_s));
        QVERIFY(uygulama->styleSheet().contains(u"QTabBar::tab"_s));

        // Under the style the controls keep the window's bold 10-point font.
        auto f = pencere();
        f->show();
        for (const QString &ad : {u"kullanicilbl"_s, u"durumbaslik"_s}) {
            const QFont yazi = f->findChild<QLabel *>(ad)->font();
            QVERIFY2(yazi.bold(), qPrintable(ad));
            QCOMPARE(yazi.pointSize(), 10);
        }
        QCOMPARE(f->sayfalar()->tabBar()->font().pointSize(), 10);
        // The previous style sheet is restored so later tests run unstyled.
        uygulama->setStyleSheet(onceki);
    }

    // Every tab, with counters of up to four digits in the captions and whatever the stock list
    // holds, is in view on a 1366-pixel screen.
    void tabsFitA1366PixelScreen_data()
    {
        QTest::addColumn<QString>("stokListesi");
        QTest::newRow("search") << u"500=Stok Listesi"_s;
        QTest::newRow("nothing found") << u"0=Stok Listesi — bulunamadı"_s;
        QTest::newRow("equivalents") << u"500=Muadiller"_s;
    }

    void tabsFitA1366PixelScreen()
    {
        QFETCH(QString, stokListesi);
        Q_INIT_RESOURCE(kalsen);
        auto *uygulama = qobject_cast<QApplication *>(QCoreApplication::instance());
        const QString onceki = uygulama->styleSheet();
        QVERIFY(StyleLoader::apply(*uygulama, u"Kalsen"_s));
        auto f = pencere();
        PageArea *sayfalar = f->sayfalar();
        const std::pair<Sayfa, QString> sayaclar[] = {{Sayfa::StokListesi, stokListesi},
                                                      {Sayfa::Sepet, u"999=Sepet"_s},
                                                      {Sayfa::YeniStoklar, u"9999=Yeni Stoklar"_s},
                                                      {Sayfa::KampanyaliStoklar, u"9999=Kampanyalı"_s},
                                                      {Sayfa::Duyurular, u"99=Duyurular"_s},
                                                      {Sayfa::Bakiyeler, u"9999=Bakiyeler"_s}};
        // baslikYaz writes the whole caption, so each page gets a caption near its widest expected
        // form.
        for (const auto &[sayfa, baslik] : sayaclar)
            sayfalar->baslikYaz(sayfa, baslik);
        f->resize(1366, 768);
        f->show();
        QVERIFY(QTest::qWaitForWindowExposed(f.get()));
        const QTabBar *sekmeler = sayfalar->tabBar();
        // The tab bar's width settles only after layout, so the check is retried.
        QTRY_VERIFY(sekmeler->width() <= 1366);
        const int son = sayfalar->indexOf(sayfalar->sayfa(Sayfa::SanalPos));
        // The last tab's right edge must lie inside the bar; otherwise it would need scrolling to
        // be seen. Both numbers are printed on failure.
        QVERIFY2(sekmeler->tabRect(son).right() < sekmeler->width(),
                 qPrintable(u"%1 > %2"_s.arg(sekmeler->tabRect(son).right()).arg(sekmeler->width())));
        for (int i = 0; i < sekmeler->count(); ++i) {
            const QString yazi = sekmeler->tabText(i);
            // Each tab is at least as wide as its text in the tab bar's font, so no caption is cut
            // off.
            QVERIFY2(sekmeler->tabRect(i).width() >= sekmeler->fontMetrics().horizontalAdvance(yazi), qPrintable(yazi));
        }
        uygulama->setStyleSheet(onceki);
    }

    void legendOnlyWhereStockStatesMatter()
    {
        auto f = pencere();
        const QWidget *lejant = f->findChild<QWidget *>(u"durumpanel"_s);
        QVERIFY(lejant);
        for (const Sayfa s : {Sayfa::CariEkstre, Sayfa::Sepet, Sayfa::SanalPos, Sayfa::YeniStoklar}) {
            f->sayfalar()->etkinlestir(s);
            // Of these pages, the legend is hidden only on CariEkstre and SanalPos.
            QCOMPARE(lejant->isHidden(), s == Sayfa::CariEkstre || s == Sayfa::SanalPos);
        }
    }
};

// QTEST_MAIN creates the application and runs every private slot in turn, with init before each.
QTEST_MAIN(TestMainWindow)
#include "tst_mainwindow.moc"
