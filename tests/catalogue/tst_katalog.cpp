/*
 * Runs the catalogue screens against the server process in sunucu, which is started once for the
 * whole test case. pencereKur builds a fresh logged-in window, Katalog and KayitliSepet for each
 * test. Searches go through the box and Enter and are awaited on aramaBitti. A detail window is
 * driven by queuing a step with pencereyle before the opener is called, because the opener waits
 * on the modal window. What reaches the basket is read from KayitliSepet::islemler, messages from
 * a ScriptedPresenter, and web pictures come from FixedWebServer on a local port.
 */
#include "OrnekJpeg.h"

#include "demo/PictureFormats.h"

#include "catalogue/AramaKutusu.h"
#include "catalogue/FiyatHesabi.h"
#include "catalogue/KampanyaYeniListesi.h"
#include "catalogue/Katalog.h"
#include "catalogue/KatalogGridleri.h"
#include "catalogue/SepetIslemleri.h"
#include "catalogue/StokListesi.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/tasks/UnhandledError.h"
#include "shell/BusyIndicator.h"
#include "shell/GridColumnRights.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/BackgroundSteps.h"
#include "support/FixedWebServer.h"
#include "support/ScreenHarness.h"
#include "support/Screenshot.h"
#include "support/ScriptedPresenter.h"
#include "support/StandinProcess.h"

#include <QAbstractItemView>
#include <QApplication>
#include <QBuffer>
#include <QCompleter>
#include <QDoubleSpinBox>
#include <QHeaderView>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QTableView>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <memory>

using namespace Qt::StringLiterals;

namespace {

// The basket as the detail window's openers see it: a table and a record of what was asked.
class KayitliSepet : public SepetIslemleri
{
public:
    // The columns follow a basket line in this order, and the tests' appendRow calls give their
    // values in the same order: {77, stokno, …, 100.0, 2.0} is SIRANO 77, BIRIMFIYAT 100 and
    // MIKTAR 2.
    KayitliSepet()
    {
        tablo.create({{u"SIRANO"_s, FieldType::Int32},
                      {u"STOKNO"_s, FieldType::Int32},
                      {u"BARKOD"_s, FieldType::Text},
                      {u"STOKADI"_s, FieldType::Text},
                      {u"MARKA"_s, FieldType::Text},
                      {u"FINISHKOD"_s, FieldType::Text},
                      {u"MODEL"_s, FieldType::Text},
                      {u"KDV"_s, FieldType::Double},
                      {u"INDIRIMORANI1"_s, FieldType::Double},
                      {u"INDIRIMORANI2"_s, FieldType::Double},
                      {u"INDIRIMORANI3"_s, FieldType::Double},
                      {u"INDIRIMORANI4"_s, FieldType::Double},
                      {u"INDIRIMYAZI"_s, FieldType::Text},
                      {u"BIRIMFIYAT"_s, FieldType::Double},
                      {u"MIKTAR"_s, FieldType::Double}});
    }

    MemoryTable &sepet() override { return tablo; }
    // Starts false, so a stock row activated before anything else loads the basket first. Tests
    // that set yuklendi themselves open an existing line with no load before it.
    bool sepetYuklendi() const override { return yuklendi; }
    void SepetYenile() override
    {
        // Marks the basket loaded, which the openers read through sepetYuklendi, and records the
        // call.
        yuklendi = true;
        islemler << u"SepetYenile"_s;
    }
    void SepetSatirEkle(MemoryTable &kaynak, double miktar) override
    {
        // Only the source's STOK_STOKNO and the quantity are kept. QString::arg writes a double in
        // its shortest form with a point, so 3 pieces of product 4711 read "SepetSatirEkle 4711
        // 3".
        islemler << u"SepetSatirEkle %1 %2"_s.arg(kaynak.fieldValue(u"STOK_STOKNO"_s).toInt()).arg(miktar);
    }
    void SepetSatirGuncelle(qint32 sirano, double fiyat, double miktar) override
    {
        // Price and quantity are written the same way: 120 and 2.5 become "SepetSatirGuncelle 77
        // 120 2.5", which is the text the tests compare.
        islemler << u"SepetSatirGuncelle %1 %2 %3"_s.arg(sirano).arg(fiyat).arg(miktar);
    }

    MemoryTable tablo;
    bool yuklendi = false;
    QStringList islemler;
};

// Runs the step on the next modal detail window once it is shown.
void pencereyle(std::function<void(Tstokayarinti &)> adim)
{
    // The timer has no parent and deletes itself after the step. Polling is needed because the
    // opener blocks in the modal window's own event loop, where only queued work such as this
    // timer still runs.
    auto *zaman = new QTimer;
    zaman->setInterval(20);
    QObject::connect(zaman, &QTimer::timeout, zaman, [zaman, adim] {
        // qobject_cast gives null for any other modal widget, such as a message box, so polling
        // goes on until the detail window itself is modal and visible.
        auto *p = qobject_cast<Tstokayarinti *>(QApplication::activeModalWidget());
        if (!p || !p->isVisible())
            return;
        // Stopped before the step runs, so a step that opens event loops of its own cannot fire
        // the timer a second time.
        zaman->stop();
        zaman->deleteLater();
        adim(*p);
    });
    zaman->start();
}

// One product as a catalogue list holds it: VAT 18, price 100, discounts 10, 5, 2 and 1.
void urunTablosu(MemoryTable &t, qint32 stokno, qint64 k)
{
    // The field names are those of a catalogue list row as the openers read it: IND1 to IND4 hold
    // the product's discounts and K its campaign flag.
    t.create({{u"STOK_STOKNO"_s, FieldType::Int32},
              {u"BARKOD"_s, FieldType::Text},
              {u"ADI"_s, FieldType::Text},
              {u"MARKA"_s, FieldType::Text},
              {u"FINISHKOD"_s, FieldType::Text},
              {u"MODEL"_s, FieldType::Text},
              {u"KDV"_s, FieldType::Double},
              {u"FIYAT"_s, FieldType::Double},
              {u"IND1"_s, FieldType::Double},
              {u"IND2"_s, FieldType::Double},
              {u"IND3"_s, FieldType::Double},
              {u"IND4"_s, FieldType::Double},
              {u"INDIRIMYAZI"_s, FieldType::Text},
              {u"K"_s, FieldType::Int32}});
    // k goes into K; the tests pass 0, 1 and -1 to choose between the plain title and the campaign
    // title.
    t.appendRow({stokno, u"BRK-1"_s, u"BALATA"_s, u"MRK"_s, u"FN"_s, u"MDL"_s, 18.0, 100.0, 10.0, 5.0, 2.0, 1.0,
                 u"10+5+2+1"_s, k});
}

// A picture of one colour in the given format, padded after its end to at least 1200 bytes so the
// web host's "no picture" rule does not hide it.
QByteArray tekRenkResim(const QByteArray &bicim)
{
    QByteArray bayt;
    RgbImage kirmizi(60, 40);
    PictureFormats::fill(kirmizi, 0, 0, 60, 40, {200, 0, 0});
    // JPEG, GIF and BMP come from the project's own encoders; any other name, such as "PNG", is
    // handed to QImage's writer.
    if (bicim == "JPEG") {
        bayt = JpegEncoder::encode(kirmizi, 95);
    } else if (bicim == "GIF") {
        bayt = PictureFormats::gif({kirmizi}, 10);
    } else if (bicim == "BMP") {
        bayt = PictureFormats::bmp(kirmizi);
    } else {
        QImage resim(60, 40, QImage::Format_RGB32);
        resim.fill(QColor(200, 0, 0));
        QBuffer tampon(&bayt);
        tampon.open(QIODevice::WriteOnly);
        resim.save(&tampon, bicim.constData());
    }
    // leftJustified only pads: NUL bytes are added up to 1500, and a longer picture is kept whole.
    return bayt.leftJustified(1500, '\0');
}

} // namespace

class TestKatalog : public QObject
{
    Q_OBJECT

    StandinProcess sunucu;
    std::unique_ptr<ScreenHarness> form;
    std::unique_ptr<KayitliSepet> sepet;
    std::unique_ptr<Katalog> katalog;

    // The catalogue on a bare window, logged in from the machine, handing its products to a
    // recording basket instead of the server's.
    void pencereKur(const QString &makine, int tipDegistir = 0)
    {
        // The old Katalog is destroyed first, while the window and basket it was built on still
        // exist; form and sepet are replaced only after it.
        katalog.reset();
        form = std::make_unique<ScreenHarness>(sunucu.deployment());
        QVERIFY(form->oturumAc(makine));
        // 0 keeps the customer type the login gave; any other value replaces it before Katalog is
        // built on the screen.
        if (tipDegistir)
            form->sbilgi().setMusteriTipi(tipDegistir);
        sepet = std::make_unique<KayitliSepet>();
        // Katalog keeps the screen and the recording basket, which is why both outlive it here and
        // in cleanup.
        katalog = std::make_unique<Katalog>(form->ekran(), *sepet);
        form->resize(1400, 900);
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }

    StokListesi &liste() { return katalog->stokListesi(); }
    QLineEdit *kutu() { return form->aramaCubugu()->araedit(); }
    QString stokBasligi() { return form->sayfalar()->tabText(0); }

    bool ara(const QString &metin)
    {
        // The spy exists before Enter is pressed, so a search that ends at once is still caught.
        QSignalSpy bitti(&liste(), &StokListesi::aramaBitti);
        kutu()->setText(metin);
        QTest::keyClick(kutu(), Qt::Key_Return);
        // A timeout counts as a failed search; otherwise the result is the first argument of
        // aramaBitti.
        if (!bitti.wait(15000))
            return false;
        return bitti.first().first().toBool();
    }

    // First row of the stock list whose field passes the test, -1 when none.
    int satirBul(const QString &alan, std::function<bool(const QVariant &)> uygun)
    {
        MemoryTable &t = liste().stok();
        for (int r = 0; r < t.rowCount(); ++r) {
            if (uygun(t.value(r, alan)))
                return r;
        }
        return -1;
    }

private slots:
    void initTestCase()
    {
        // The server is prepared and started once for all tests; every window below reaches it
        // through sunucu.deployment().
        QVERIFY2(sunucu.init(300), qPrintable(sunucu.error()));
        QVERIFY2(sunucu.start({}), qPrintable(sunucu.error()));
    }

    // Each test starts logged in from DEMO-DEMO with the customer type the login gives; tests that
    // need another type call pencereKur again.
    void init() { pencereKur(u"DEMO-DEMO"_s); }

    void cleanup()
    {
        // The catalogue goes before the window it was built on; the basket stays until the next
        // pencereKur replaces it.
        katalog.reset();
        form.reset();
    }

    void aramaListeyiDoldurur_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<QString>("icerir");
        QTest::newRow("two words") << u"FREN BALATA"_s << u"ADI"_s << u"FREN BALATA"_s;
        // An empty icerir asks only for rows: a part number typed with or without dashes must find
        // something.
        QTest::newRow("part number with dashes") << u"MNR-G69130"_s << u"BARKOD"_s << QString();
        QTest::newRow("part number without dashes") << u"MNRG69130"_s << u"BARKOD"_s << QString();
        QTest::newRow("OEM number") << u"03L 756 018"_s << u"OEM1"_s << u"03L 756 018"_s;
    }

    void aramaListeyiDoldurur()
    {
        QFETCH(QString, metin);
        QFETCH(QString, alan);
        QFETCH(QString, icerir);
        ScriptedPresenter mesajlar;
        QVERIFY(ara(metin));
        MemoryTable &t = liste().stok();
        QVERIFY2(t.rowCount() > 0, qPrintable(metin));
        // The first tab's caption carries the count, so 12 rows read "12=Stok Listesi"; the grid
        // and the OEM1 footer must show the same number.
        QCOMPARE(stokBasligi(), QString::number(t.rowCount()) + u"=Stok Listesi"_s);
        QCOMPARE(liste().grid().shownRowCount(), t.rowCount());
        QCOMPARE(liste().grid().footerText(u"OEM1"_s), QString::number(t.rowCount()));
        if (!icerir.isEmpty())
            QVERIFY(satirBul(alan, [&](const QVariant &v) { return v.toString().contains(icerir); }) >= 0);
        // Every field the screens read arrived, money fields in money format.
        for (const QString &f : {u"STOK_STOKNO"_s, u"BARKOD"_s, u"ADI"_s, u"KALAN"_s, u"FIYAT"_s, u"LISTEFIYAT1"_s,
                                 u"KAMPFIYAT"_s, u"NETFIYAT"_s, u"KDVDAHIL"_s, u"IND1"_s, u"IND4"_s, u"INDIRIMYAZI"_s,
                                 u"K"_s, u"Y"_s, u"RESIM"_s, u"DURUM"_s, u"KDV"_s})
            QVERIFY2(t.fieldIndex(f) >= 0, qPrintable(f));
        QCOMPARE(t.displayFormat(t.fieldIndex(u"FIYAT"_s)), u"#,###,##0.00"_s);
        QVERIFY(kutu()->isEnabled());
        // Focus can only be seen while the window is active, so an inactive window lets this check
        // pass.
        QVERIFY(kutu()->hasFocus() || !form->isActiveWindow());
        // The whole text is left selected, so the next typing replaces the last search.
        QCOMPARE(kutu()->selectedText(), kutu()->text());
        QVERIFY(mesajlar.requests().isEmpty());
        // The search just made heads the remembered list.
        QCOMPARE(katalog->stokListesi().aramaKutusu().gecmis().value(0), metin);
    }

    void duyurudanGelenKelime()
    {
        QSignalSpy bitti(&liste(), &StokListesi::aramaBitti);
        // KelimeyleAra fills the box at once and starts the search; the spy is made before the
        // call so the end is not missed.
        liste().KelimeyleAra(u"FREN BALATA"_s);
        QCOMPARE(kutu()->text(), u"FREN BALATA"_s);
        QVERIFY(bitti.wait(15000));
        QVERIFY(liste().stok().rowCount() > 0);
    }

    void eslesmeyenArama()
    {
        QVERIFY(ara(u"QQQZZZXXX"_s));
        // An empty result is still a finished search: ara returns true, and the caption adds the
        // not-found note to the count of 0.
        QCOMPARE(liste().stok().rowCount(), 0);
        QCOMPARE(stokBasligi(), u"0=Stok Listesi — bulunamadı"_s);
    }

    void ucHarfKurali_data()
    {
        QTest::addColumn<QString>("metin");
        QTest::addColumn<bool>("uyari");
        QTest::newRow("two letters") << u"AB"_s << true;
        // Blanks around the text do not count towards the three letters.
        QTest::newRow("two letters in blanks") << u"  AB   "_s << true;
        QTest::newRow("empty") << QString() << true;
        QTest::newRow("three letters") << u"ABC"_s << false;
    }

    void ucHarfKurali()
    {
        QFETCH(QString, metin);
        QFETCH(bool, uyari);
        ScriptedPresenter mesajlar;
        // The basket page is brought forward first, so the check below shows that Enter returns to
        // the stock page whether the warning comes or not.
        form->sayfalar()->etkinlestir(Sayfa::Sepet);
        QSignalSpy bitti(&liste(), &StokListesi::aramaBitti);
        kutu()->setText(metin);
        QTest::keyClick(kutu(), Qt::Key_Return);
        QCOMPARE(form->sayfalar()->currentIndex(), 0);
        if (uyari) {
            // Exactly one warning with a single OK button, the box left usable, and no search
            // started.
            QCOMPARE(mesajlar.requests().size(), 1);
            QCOMPARE(mesajlar.requests().first().text, u"Lütfen en az 3 harf giriniz !"_s);
            QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Uyari);
            QCOMPARE(mesajlar.requests().first().buttons, QList<int>{MesajDugmesi::Tamam});
            QVERIFY(kutu()->isEnabled());
            QVERIFY(!liste().aramaSuruyor());
        } else {
            // Enter starts the search at once and disables the box until it ends.
            QVERIFY(liste().aramaSuruyor());
            QVERIFY(!kutu()->isEnabled());
            QVERIFY(bitti.wait(15000));
            QVERIFY(mesajlar.requests().isEmpty());
        }
    }

    void aramaSurerkenDugmeBosuna()
    {
        kutu()->setText(u"FREN"_s);
        QSignalSpy bitti(&liste(), &StokListesi::aramaBitti);
        QTest::keyClick(kutu(), Qt::Key_Return);
        QVERIFY(form->aramaCubugu()->mesgul(SearchBar::Gosterge::StokAra)->isVisible());
        // A second click while the busy indicator shows must not start another search, and Temizle
        // during the search does not keep its result from arriving.
        QTest::mouseClick(form->aramaCubugu()->araButonu(), Qt::LeftButton);
        liste().Temizle();
        QVERIFY(bitti.wait(15000));
        // Waiting for background steps lets any second search finish before the aramaBitti signals
        // are counted.
        QVERIFY(waitForBackgroundSteps());
        QCOMPARE(bitti.size(), 1);
        QVERIFY(!form->aramaCubugu()->mesgul(SearchBar::Gosterge::StokAra)->isVisible());
        QVERIFY(liste().stok().rowCount() > 0);
    }

    void temizle()
    {
        QVERIFY(ara(u"FREN BALATA"_s));
        QVERIFY(liste().stok().rowCount() > 0);
        // The clear button empties the table, drops the count from the caption and empties the
        // box.
        QTest::mouseClick(form->aramaCubugu()->temizleButonu(), Qt::LeftButton);
        QCOMPARE(liste().stok().rowCount(), 0);
        QCOMPARE(stokBasligi(), u"Stok Listesi"_s);
        QVERIFY(kutu()->text().isEmpty());
    }

    void katlama_data()
    {
        QTest::addColumn<QString>("yazilan");
        QTest::addColumn<QString>("kutuda");
        QTest::newRow("small Turkish letters") << u"şğüöçı"_s << u"SGUOCI"_s;
        QTest::newRow("capital Turkish letters") << u"ŞĞÜÖÇİ"_s << u"SGUOCI"_s;
        // Keyboard input is folded to capitals without Turkish letters: ş and ı become S and I,
        // while the Latin i is upper-cased the Turkish way to İ.
        QTest::newRow("dotted i upper-cased the Turkish way") << u"fiat"_s << u"FİAT"_s;
        QTest::newRow("blank kept") << u"abc "_s << u"ABC "_s;
    }

    void katlama()
    {
        QFETCH(QString, yazilan);
        QFETCH(QString, kutuda);
        kutu()->clear();
        kutu()->setFocus();
        // Key by key with the typed text, as a keyboard layout with these letters delivers them.
        for (const QChar c : yazilan) {
            // Key_unknown carries no key code, so the box can act only on the event's text.
            QKeyEvent basis(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(kutu(), &basis);
            QKeyEvent birakis(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(kutu(), &birakis);
        }
        QCOMPARE(kutu()->text(), kutuda);
    }

    void katlamaListeAcikken_data() { katlama_data(); }

    void katlamaListeAcikken()
    {
        // The same letters while the drop-down of earlier searches is open: then the keyboard belongs
        // to the drop-down, which hands the keys on to the box.
        QFETCH(QString, yazilan);
        QFETCH(QString, kutuda);
        AramaKutusu &k = liste().aramaKutusu();
        // The expected text plus a suffix is remembered, so the entry keeps matching what is typed
        // and the drop-down opens during the typing.
        k.hatirla(kutuda + u" ESKİ"_s);
        QAbstractItemView *acilir = k.tamamlayici()->popup();
        kutu()->clear();
        kutu()->setFocus();
        bool acikti = false;
        for (const QChar c : yazilan) {
            // Each key goes where a user's key would: to the drop-down while it is visible,
            // otherwise to the box. acikti records that at least one key went to the drop-down.
            QWidget *hedef = acilir->isVisible() ? static_cast<QWidget *>(acilir) : kutu();
            acikti = acikti || hedef == acilir;
            QKeyEvent basis(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(hedef, &basis);
            QKeyEvent birakis(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
            QApplication::sendEvent(hedef, &birakis);
        }
        QVERIFY2(acikti, "the drop-down opened while typing");
        QCOMPARE(kutu()->text(), kutuda);
        // Hidden so that the drop-down does not stay open into the next test.
        acilir->hide();
    }

    void listedenEnterSecileniArar()
    {
        AramaKutusu &k = liste().aramaKutusu();
        k.hatirla(u"FREN DİSKİ"_s);
        k.hatirla(u"FREN BALATA"_s);
        QAbstractItemView *acilir = k.tamamlayici()->popup();
        kutu()->clear();
        kutu()->setFocus();
        // A single F matches both remembered searches, which opens the drop-down.
        QTest::keyClick(kutu(), Qt::Key_F);
        QTRY_VERIFY(acilir->isVisible());
        // The second earlier search is highlighted; Enter searches it.
        QTest::keyClick(acilir, Qt::Key_Down);
        QTest::keyClick(acilir, Qt::Key_Down);
        const QString secili = acilir->currentIndex().data().toString();
        QVERIFY(secili.startsWith(u"FREN"_s));
        QSignalSpy bitti(&liste(), &StokListesi::aramaBitti);
        QTest::keyClick(acilir, Qt::Key_Return);
        QVERIFY(bitti.wait(15000));
        QVERIFY(bitti.first().first().toBool());
        // Enter puts the highlighted entry into the box, searches it, moves it to the head of the
        // remembered list and closes the drop-down.
        QCOMPARE(kutu()->text(), secili);
        QCOMPARE(k.gecmis().first(), secili);
        QVERIFY(!acilir->isVisible());
    }

    void yapistirmaKatlanmaz()
    {
        kutu()->clear();
        // Text that did not come through the keyboard keeps its letters; only the case changes.
        kutu()->insert(u"şaft"_s);
        emit kutu()->textEdited(kutu()->text());
        QCOMPARE(kutu()->text(), u"ŞAFT"_s);
    }

    void aramaGecmisi()
    {
        AramaKutusu &k = liste().aramaKutusu();
        for (int i = 0; i < 25; ++i)
            k.hatirla(u"ARAMA %1"_s.arg(i));
        k.hatirla(u"ARAMA 3"_s);
        // Twenty-five searches plus a repeat: the list is cut to HatirlananAdet, and the repeated
        // entry moves to the front instead of appearing twice.
        QCOMPARE(k.gecmis().size(), AramaKutusu::HatirlananAdet);
        QCOMPARE(k.gecmis().first(), u"ARAMA 3"_s);
        QCOMPARE(k.gecmis().count(u"ARAMA 3"_s), 1);
        kutu()->clear();
        kutu()->setFocus();
        // Up from an empty box starts at the newest entry and walks back: first ARAMA 3, which
        // moved to the front, then ARAMA 24, the newest from the loop. Down steps forward again.
        QTest::keyClick(kutu(), Qt::Key_Up);
        QCOMPARE(kutu()->text(), u"ARAMA 3"_s);
        QTest::keyClick(kutu(), Qt::Key_Up);
        QCOMPARE(kutu()->text(), u"ARAMA 24"_s);
        QTest::keyClick(kutu(), Qt::Key_Down);
        QCOMPARE(kutu()->text(), u"ARAMA 3"_s);
    }

    void baglantiYokken()
    {
        ScriptedPresenter mesajlar;
        QVERIFY(ara(u"FREN BALATA"_s));
        QVERIFY(liste().stok().rowCount() > 0);
        // A port where nobody listens: every attempt fails.
        form->bagc().setParam(ServerConnection::portKey(), u"1"_s);
        // The failed search clears the rows left by the earlier one and resets the caption. It
        // shows one error message and leaves the box and the busy indicator idle.
        QVERIFY(!ara(u"FREN BALATA"_s));
        QCOMPARE(liste().stok().rowCount(), 0);
        QCOMPARE(liste().grid().shownRowCount(), 0);
        QCOMPARE(stokBasligi(), u"Stok Listesi"_s);
        QCOMPARE(mesajlar.requests().size(), 1);
        QCOMPARE(mesajlar.requests().first().text, u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s);
        QCOMPARE(mesajlar.requests().first().kind, MesajTuru::Hata);
        QVERIFY(kutu()->isEnabled());
        QVERIFY(!form->aramaCubugu()->mesgul(SearchBar::Gosterge::StokAra)->isVisible());
    }

    void musteriTipiKolonlari_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<QString>("grid");
        QTest::addColumn<QString>("alan");
        QTest::addColumn<bool>("gorunur");
        QTest::addColumn<bool>("secicide");
        // Types 1 and 2 see the stock and order columns on all three grids, both shown and offered
        // in the column chooser.
        for (int tip : {1, 2}) {
            for (const QString &alan : {u"KALAN"_s, u"ALINANSIPARIS"_s, u"VERILENSIPARIS"_s}) {
                for (const QString &grid : {u"stok"_s, u"yeni"_s, u"kampanya"_s})
                    QTest::addRow("type %d %s %s", tip, qPrintable(grid), qPrintable(alan))
                        << tip << grid << alan << true << true;
            }
        }
        // Types 3 and 4 neither see KALAN nor can choose it.
        for (int tip : {3, 4}) {
            for (const QString &grid : {u"stok"_s, u"yeni"_s, u"kampanya"_s})
                QTest::addRow("type %d %s KALAN", tip, qPrintable(grid)) << tip << grid << u"KALAN"_s << false << false;
        }
        // On the stock and new grids, type 4 loses the campaign price and the flag, while type 3
        // keeps the flag.
        for (const QString &grid : {u"stok"_s, u"yeni"_s}) {
            QTest::addRow("type 4 %s KAMPFIYAT", qPrintable(grid)) << 4 << grid << u"KAMPFIYAT"_s << false << false;
            QTest::addRow("type 4 %s K", qPrintable(grid)) << 4 << grid << u"K"_s << false << false;
            QTest::addRow("type 3 %s K", qPrintable(grid)) << 3 << grid << u"K"_s << true << true;
        }
        // Named for the wide layout, where the stock grid shows the price columns that the narrow
        // layout hides.
        QTest::newRow("type 3 stock KAMPFIYAT in the wide layout") << 3 << u"stok"_s << u"KAMPFIYAT"_s << true << true;
    }

    void musteriTipiKolonlari()
    {
        QFETCH(int, tip);
        QFETCH(QString, grid);
        QFETCH(QString, alan);
        QFETCH(bool, gorunur);
        QFETCH(bool, secicide);
        // Each row rebuilds the window, so the customer type is in force before the grids are
        // made.
        pencereKur(u"DEMO-DEMO"_s, tip);
        const QMap<QString, DataGrid *> gridler = {{u"stok"_s, &katalog->stokListesi().grid()},
                                                   {u"yeni"_s, &katalog->yeniler().grid()},
                                                   {u"kampanya"_s, &katalog->kampanyalilar().grid()}};
        DataGrid *g = gridler.value(grid);
        // Only the stock grid is laid out again here before the checks.
        if (grid == u"stok"_s)
            liste().StokGridDuzenle();
        QCOMPARE(g->isColumnVisible(alan), gorunur);
        QCOMPARE(g->isColumnInChooser(alan), secicide);
    }

    void darVeGenisDuzen_data()
    {
        QTest::addColumn<int>("genislik");
        QTest::addColumn<bool>("dar");
        // 1152 is the widest narrow width and 1153 the narrowest wide one.
        QTest::newRow("1152 narrow") << 1152 << true;
        QTest::newRow("1153 wide") << 1153 << false;
        QTest::newRow("1920 wide") << 1920 << false;
        QTest::newRow("800 narrow") << 800 << true;
    }

    void darVeGenisDuzen()
    {
        QFETCH(int, genislik);
        QFETCH(bool, dar);
        DataGrid &g = liste().grid();
        GridColumnRights haklar;
        // Only the wide rows widen the grid; narrow rows keep its present size and ask for the
        // layout with the row's width below.
        if (!dar)
            g.resize(genislik, g.height());
        // As if the user had picked the first OEM column in the chooser.
        g.setColumnVisible(u"OEM1"_s, true);
        // Laid out narrow first, so each row checks a change of layout rather than a first one.
        KatalogGridleri::StokGridDuzenle(g, 700, haklar);
        KatalogGridleri::StokGridDuzenle(g, genislik, haklar);
        const QString fiyatBilgisi = QString::fromUtf16(KatalogGridleri::FiyatBilgisi);
        // Narrow shows the combined Fiyat Bilgisi column and hides the four price columns, and
        // wide does the opposite; rows are 100 pixels high in narrow and 40 in wide.
        QCOMPARE(g.isColumnVisible(fiyatBilgisi), dar);
        for (const QString &alan : {u"KDVDAHIL"_s, u"NETFIYAT"_s, u"KAMPFIYAT"_s, u"LISTEFIYAT1"_s})
            QCOMPARE(g.isColumnVisible(alan), !dar);
        QCOMPARE(g.view()->verticalHeader()->defaultSectionSize(), dar ? 100 : 40);
        if (dar) {
            // Fixed widths: 150 for Fiyat Bilgisi and 80 for the OEM column picked above. With the
            // rest they fill the width less 30 pixels, to within 40.
            QCOMPARE(g.columnWidth(fiyatBilgisi), 150);
            QCOMPARE(g.columnWidth(u"OEM1"_s), 80);
            // The fixed columns come out of the width first: the price cell stays in view.
            int toplam = 0;
            for (int k : g.visibleColumns())
                toplam += g.view()->columnWidth(k);
            QVERIFY2(toplam <= g.width() - 30, qPrintable(u"%1 > %2"_s.arg(toplam).arg(g.width() - 30)));
            QVERIFY(toplam > g.width() - 30 - 40);
        } else {
            // Proportional: one unit per weight, except that no column goes below its minimum (its
            // widest amount or caption word). Where the minimums fit, the columns above theirs share
            // one unit and fill the width less the 30-pixel reserve; where they do not, every column
            // keeps its minimum and the grid scrolls rather than cut a value.
            QList<int> genislikler;
            int enAzToplam = 0;
            int toplam = 0;
            for (int k : g.visibleColumns()) {
                const GridColumn &c = g.columns().at(k);
                const int enAz = g.minimumColumnWidth(c.field);
                QVERIFY2(g.columnWidth(c.field) >= enAz, qPrintable(c.field));
                enAzToplam += enAz;
                toplam += g.columnWidth(c.field);
                if (g.columnWidth(c.field) > enAz) {
                    // A column above its minimum is weight × unit wide, so a weight-3 column at a
                    // unit of 12 is 36 pixels; the unit read back must be the same for every such
                    // column.
                    QCOMPARE(g.columnWidth(c.field) % c.weight, 0);
                    genislikler.append(g.columnWidth(c.field) / c.weight);
                }
            }
            const int butce = g.width() - 30;
            // When the minimums alone exceed the width less 30, the columns add up to exactly
            // their minimums.
            if (enAzToplam > butce) {
                QCOMPARE(toplam, enAzToplam);
            } else {
                QVERIFY(!genislikler.isEmpty());
                QCOMPARE(genislikler.count(genislikler.first()), genislikler.size());
                QVERIFY2(toplam <= butce, qPrintable(u"%1 > %2"_s.arg(toplam).arg(butce)));
                QVERIFY2(toplam > butce - 40, qPrintable(u"%1 of %2"_s.arg(toplam).arg(butce)));
            }
        }
    }

    void pencereGenisligiDuzeniSecer()
    {
        // Resizing the window picks the layout by itself; QTRY waits for the deferred relayout.
        form->resize(1100, 800);
        QTRY_VERIFY(liste().grid().isColumnVisible(QString::fromUtf16(KatalogGridleri::FiyatBilgisi)));
        form->resize(1500, 800);
        QTRY_VERIFY(liste().grid().isColumnVisible(u"KDVDAHIL"_s));
        QVERIFY(!liste().grid().isColumnVisible(QString::fromUtf16(KatalogGridleri::FiyatBilgisi)));
    }

    void stokKolonTablosu()
    {
        const QList<GridColumn> k = KatalogGridleri::stokKolonlari();
        // 34 stock columns; the new-products and campaign grids have 31 and 33 of their own.
        QCOMPARE(k.size(), 34);
        QCOMPARE(k.first().field, u"DURUM"_s);
        QCOMPARE(k.at(5).caption, u"Açıklama"_s);
        QCOMPARE(k.at(32).caption, u"KDV Dahil Fiyat"_s);
        QCOMPARE(k.at(32).weight, 3);
        QCOMPARE(k.at(33).caption, u"Fiyat Bilgisi"_s);
        // The eighth column is kept out of the column chooser.
        QVERIFY(!k.at(7).chooser);
        // "Yeni" and "Kampanyalı" show a tick for 1 and nothing for anything else.
        QCOMPARE(k.at(28).field, u"Y"_s);
        QCOMPARE(k.at(29).field, u"K"_s);
        for (const GridColumn &bayrak : {k.at(28), k.at(29)}) {
            QCOMPARE(bayrak.images.keys(), QList<qint64>{1});
            QVERIFY(bayrak.otherImage.isNull());
            QCOMPARE(bayrak.alignment, Qt::AlignCenter);
        }
        // A campaign price of 0 is no campaign: an empty cell.
        QCOMPARE(k.at(26).field, u"KAMPFIYAT"_s);
        QVERIFY(k.at(26).emptyZero);
        QCOMPARE(KatalogGridleri::yeniKolonlari().size(), 31);
        QCOMPARE(KatalogGridleri::kampanyaKolonlari().size(), 33);
        QCOMPARE(KatalogGridleri::yeniKolonlari().at(23).caption, u"Liste Fiyatı2"_s);
    }

    void detayPenceresiKurallari_data()
    {
        QTest::addColumn<int>("tip");
        QTest::addColumn<bool>("kampanyali");
        QTest::addColumn<bool>("fiyatYazilir");
        QTest::addColumn<QString>("fiyatBasligi");
        // Type 3 cannot type over the price; the title says whether the product is in a campaign.
        QTest::newRow("type 3") << 3 << false << false << u"Fiyat:"_s;
        QTest::newRow("type 1") << 1 << false << true << u"Fiyat:"_s;
        QTest::newRow("type 2") << 2 << false << true << u"Fiyat:"_s;
        QTest::newRow("type 1 campaign") << 1 << true << true << u"Kampanyalı Fiyat:"_s;
        QTest::newRow("type 3 campaign") << 3 << true << false << u"Kampanyalı Fiyat:"_s;
    }

    void detayPenceresiKurallari()
    {
        QFETCH(int, tip);
        QFETCH(bool, kampanyali);
        QFETCH(bool, fiyatYazilir);
        QFETCH(QString, fiyatBasligi);
        pencereKur(u"DEMO-DEMO"_s, tip);
        QVERIFY(ara(u"FREN"_s));
        // The first row whose K flag matches the row's campaign setting, where K above 0 counts as
        // a campaign.
        const int satir = satirBul(u"K"_s, [&](const QVariant &v) { return (v.toInt() > 0) == kampanyali; });
        QVERIFY(satir >= 0);
        MemoryTable &t = liste().stok();
        const qint32 stokno = t.value(satir, u"STOK_STOKNO"_s).toInt();
        const double fiyat = t.value(satir, u"FIYAT"_s).toDouble();
        QString gorulen;
        double birTutar = 0;
        double ucTutar = 0;
        bool yazilabilir = false;
        QString indirimYazisi;
        // Queued before StokSepeteAc, which returns only when the window closes. The step reads
        // the window, sets 3 pieces and confirms.
        pencereyle([&](Tstokayarinti &p) {
            gorulen = p.Label2()->text();
            indirimYazisi = p.indirimoran()->text();
            yazilabilir = !p.birimfiyat()->isReadOnly();
            birTutar = p.geneltutar()->value();
            p.adet()->setValue(3);
            ucTutar = p.geneltutar()->value();
            p.siparisEkle()->click();
        });
        QVERIFY(StokSepeteAc(form->ekran(), *sepet, t, stokno));
        QCOMPARE(gorulen, fiyatBasligi);
        QCOMPARE(yazilabilir, fiyatYazilir);
        QVERIFY(indirimYazisi.startsWith(kampanyali ? u"Kampanyalı "_s : u"İndirim: %"_s));
        QVERIFY(birTutar > 0);
        // Three pieces come within two cents of three times one piece, since rounding is done on
        // the line's amount.
        QVERIFY(qAbs(ucTutar - 3 * birTutar) <= 0.02);
        QVERIFY(fiyat > 0);
        // Opened directly, the opener records only the add with quantity 3; the price does not
        // appear in the record.
        QCOMPARE(sepet->islemler, QStringList{u"SepetSatirEkle %1 3"_s.arg(stokno)});
    }

    // A price typed over the list price when adding: the list's price goes, and the user is told.
    void yazilanFiyatListeFiyatiylaEklenir_data()
    {
        QTest::addColumn<double>("fark");
        QTest::addColumn<QStringList>("mesajlar");
        QTest::newRow("typed price") << 100.0
                                     << QStringList{
                                            u"Sepete liste fiyatıyla eklendi; fiyatı sepette değiştirebilirsiniz."_s};
        QTest::newRow("list price kept") << 0.0 << QStringList{};
    }

    void yazilanFiyatListeFiyatiylaEklenir()
    {
        QFETCH(double, fark);
        QFETCH(QStringList, mesajlar);
        pencereKur(u"DEMO-DEMO"_s, 1);
        QVERIFY(ara(u"FREN"_s));
        // A product without a campaign, where type 1 can type over the price.
        const int satir = satirBul(u"K"_s, [](const QVariant &v) { return v.toInt() <= 0; });
        QVERIFY(satir >= 0);
        MemoryTable &t = liste().stok();
        const qint32 stokno = t.value(satir, u"STOK_STOKNO"_s).toInt();
        ScriptedPresenter mesajKutusu;
        // One OK answer is queued for each expected message, so the information box does not wait
        // for a user.
        for (qsizetype i = 0; i < mesajlar.size(); ++i)
            mesajKutusu.enqueue(MesajSonucu::Tamam);
        pencereyle([fark](Tstokayarinti &p) {
            p.birimfiyat()->setValue(p.birimfiyat()->value() + fark);
            p.siparisEkle()->click();
        });
        QVERIFY(StokSepeteAc(form->ekran(), *sepet, t, stokno));
        // The add carries quantity 1 only; the typed price is not sent, which is what the message
        // tells the user.
        QCOMPARE(sepet->islemler, QStringList{u"SepetSatirEkle %1 1"_s.arg(stokno)});
        QStringList gorulen;
        for (const MessageRequest &r : mesajKutusu.requests()) {
            gorulen << r.text;
            QCOMPARE(r.kind, int(MesajTuru::Bilgi));
        }
        QCOMPARE(gorulen, mesajlar);
    }

    void vazgecHicbirSeyGondermez()
    {
        QVERIFY(ara(u"FREN"_s));
        const qint32 stokno = liste().stok().value(0, u"STOK_STOKNO"_s).toInt();
        // Cancel and Escape both make the opener return false, and nothing reaches the basket.
        pencereyle([](Tstokayarinti &p) { p.vazgec()->click(); });
        QVERIFY(!StokSepeteAc(form->ekran(), *sepet, liste().stok(), stokno));
        pencereyle([](Tstokayarinti &p) { QTest::keyClick(&p, Qt::Key_Escape); });
        QVERIFY(!StokSepeteAc(form->ekran(), *sepet, liste().stok(), stokno));
        QVERIFY(sepet->islemler.isEmpty());
    }

    void listeDegisincePencereEklemez()
    {
        QVERIFY(ara(u"FREN"_s));
        const qint32 stokno = liste().stok().value(0, u"STOK_STOKNO"_s).toInt();
        pencereyle([this](Tstokayarinti &p) {
            // A load that ends while the window is open replaces the list without the product.
            liste().stok().empty();
            p.siparisEkle()->click();
        });
        // The product can no longer be found when the window is confirmed, so the opener returns
        // false and sends nothing.
        QVERIFY(!StokSepeteAc(form->ekran(), *sepet, liste().stok(), stokno));
        QVERIFY(sepet->islemler.isEmpty());
    }

    void enterMiktardanEkler()
    {
        QVERIFY(ara(u"FREN"_s));
        const qint32 stokno = liste().stok().value(0, u"STOK_STOKNO"_s).toInt();
        pencereyle([](Tstokayarinti &p) {
            // Enter in the price box does nothing; in the quantity box it confirms.
            QTest::keyClick(p.birimfiyat(), Qt::Key_Return);
            // The window is still open after Enter in the price box.
            QVERIFY(p.isVisible());
            QTest::keyClick(p.adet(), Qt::Key_Return);
        });
        QVERIFY(StokSepeteAc(form->ekran(), *sepet, liste().stok(), stokno));
        QCOMPARE(sepet->islemler.size(), 1);
    }

    void sepettekiUrunSatiriAcar()
    {
        pencereKur(u"DEMO-DEMO"_s, 1);
        QVERIFY(ara(u"FREN"_s));
        MemoryTable &t = liste().stok();
        const qint32 stokno = t.value(0, u"STOK_STOKNO"_s).toInt();
        sepet->yuklendi = true;
        sepet->tablo.appendRow({77, stokno, t.value(0, u"BARKOD"_s), t.value(0, u"ADI"_s), u"M"_s, u"F"_s, u"MD"_s,
                                18.0, 10.0, 5.0, 0.0, 0.0, u"10+5"_s, 100.0, 2.0});
        QString baslik;
        int adet = 0;
        pencereyle([&](Tstokayarinti &p) {
            baslik = p.indirimoran()->text();
            adet = p.adet()->value();
            p.birimfiyat()->setValue(120);
            p.siparisEkle()->click();
        });
        liste().grid().setCurrentTableRow(0);
        QTest::keyClick(liste().grid().view(), Qt::Key_Return);
        // The window took the line's quantity 2 and its discount text 10+5. Confirming sends the
        // typed price 120 with the kept quantity, then reloads the basket.
        QCOMPARE(adet, 2);
        QCOMPARE(baslik, u"İndirim: %10+5"_s);
        QCOMPARE(sepet->islemler, (QStringList{u"SepetSatirGuncelle 77 120 2"_s, u"SepetYenile"_s}));
    }

    void sepetSatiriDegismeyeniKorur_data()
    {
        QTest::addColumn<double>("miktar");
        QTest::addColumn<double>("fiyat");
        QTest::addColumn<QString>("gorulenAdet");
        QTest::addColumn<double>("yeniFiyat");    // 0: the price is left alone
        QTest::addColumn<QString>("yazilanAdet"); // empty: the quantity is left alone
        QTest::addColumn<QString>("giden");
        // gorulenAdet is the box's Turkish text with a decimal comma, while giden is written by
        // QString::arg with a point.
        QTest::newRow("2,5 pieces, only the price changed")
            << 2.5 << 100.0 << u"2,5"_s << 120.0 << QString() << u"SepetSatirGuncelle 77 120 2.5"_s;
        QTest::newRow("20000 pieces, only the price changed")
            << 20000.0 << 100.0 << u"20000"_s << 120.0 << QString() << u"SepetSatirGuncelle 77 120 20000"_s;
        // The row named for the largest quantity: 100000 goes back unchanged, with its price.
        QTest::newRow("the most, nothing changed")
            << 100000.0 << 100.0 << u"100000"_s << 0.0 << QString() << u"SepetSatirGuncelle 77 100 100000"_s;
        // A price with four decimals goes back as 0.1234, not rounded to cents.
        QTest::newRow("a price of four decimals, only the quantity changed")
            << 2.0 << 0.1234 << u"2"_s << 0.0 << u"3"_s << u"SepetSatirGuncelle 77 0.1234 3"_s;
        QTest::newRow("a price of four decimals, nothing changed")
            << 2.5 << 0.1234 << u"2,5"_s << 0.0 << QString() << u"SepetSatirGuncelle 77 0.1234 2.5"_s;
        QTest::newRow("a fraction typed")
            << 1.0 << 100.0 << u"1"_s << 0.0 << u"2,5"_s << u"SepetSatirGuncelle 77 100 2.5"_s;
        // Three decimals typed with a comma arrive as 0.125.
        QTest::newRow("thousandths typed")
            << 1.0 << 100.0 << u"1"_s << 0.0 << u"0,125"_s << u"SepetSatirGuncelle 77 100 0.125"_s;
    }

    void sepetSatiriDegismeyeniKorur()
    {
        // "Satır Değiştir" of a representative: what the user did not touch goes back as it was.
        QFETCH(double, miktar);
        QFETCH(double, fiyat);
        QFETCH(QString, gorulenAdet);
        QFETCH(double, yeniFiyat);
        QFETCH(QString, yazilanAdet);
        QFETCH(QString, giden);
        pencereKur(u"DEMO-DEMO"_s, 1);
        sepet->yuklendi = true;
        sepet->tablo.appendRow({77, 5, u"BRK"_s, u"BALATA"_s, u"M"_s, u"F"_s, u"MD"_s, 18.0, 10.0, 5.0, 2.0, 1.0,
                                u"10+5+2+1"_s, fiyat, miktar});
        QString adet;
        double kdv = 0;
        QList<double> indirimler;
        double indirim = -1;
        double kdvDahil = -1;
        pencereyle([&](Tstokayarinti &p) {
            adet = p.adet()->text();
            kdv = p.kdvoran;
            indirimler = {p.ind1, p.ind2, p.ind3, p.ind4};
            indirim = p.indtutar()->value();
            kdvDahil = p.kdvdahiltutar()->value();
            if (yeniFiyat > 0)
                p.birimfiyat()->setValue(yeniFiyat);
            if (!yazilanAdet.isEmpty()) {
                // Selecting the spin box's text first makes the typed keys replace the quantity
                // instead of adding to it.
                p.adet()->findChild<QLineEdit *>()->selectAll();
                QTest::keyClicks(p.adet(), yazilanAdet);
            }
            p.siparisEkle()->click();
        });
        QVERIFY(SepetSatirAc(form->ekran(), *sepet, 77));
        QCOMPARE(adet, gorulenAdet);
        // The line's VAT and discounts, not the product's, make the preview.
        QCOMPARE(kdv, 18.0);
        QCOMPARE(indirimler, (QList<double>{10, 5, 2, 1}));
        // The global SatirHesapla, called without a locale, gives the expected preview from the
        // line's price, quantity, VAT 18 and discounts 10, 5, 2 and 1; the discount may differ by
        // up to 0.006.
        const SatirSonucu beklenen = ::SatirHesapla(fiyat, miktar, 18, 10, 5, 2, 1);
        QVERIFY2(qAbs(indirim - double(beklenen.indirim)) < 0.006, qPrintable(QString::number(indirim)));
        QCOMPARE(kdvDahil, beklenen.kdvDahil);
        QCOMPARE(sepet->islemler, (QStringList{giden, u"SepetYenile"_s}));
    }

    void acicilarOnizlemeyeVerir_data()
    {
        QTest::addColumn<int>("kaynak");
        QTest::addColumn<int>("tip");
        QTest::addColumn<int>("k");
        QTest::addColumn<bool>("indirimli");
        QTest::addColumn<bool>("fiyatYazilir");
        QTest::addColumn<QString>("fiyatBasligi");
        QTest::addColumn<QString>("indirimBasligi");
        const int stok = int(AcilisKaynagi::StokListesi);
        const int yeni = int(AcilisKaynagi::YeniStoklar);
        const int kampanya = int(AcilisKaynagi::KampanyaliStoklar);
        const QString fiyat = u"Fiyat:"_s;
        const QString kampFiyat = u"Kampanyalı Fiyat:"_s;
        const QString kampIndirim = u"Kampanyalı 10+5+2+1"_s;
        // Only the stock-list opener hands the product's discounts to the window; the new and
        // campaign openers give zeros, and each writes its discount caption in its own form.
        QTest::newRow("stock list, type 3") << stok << 3 << 0 << true << false << fiyat << u"İndirim: %10+5+2+1"_s;
        QTest::newRow("stock list, type 1") << stok << 1 << 0 << true << true << fiyat << u"İndirim: %10+5+2+1"_s;
        QTest::newRow("stock list, campaign, type 2") << stok << 2 << 1 << true << true << kampFiyat << kampIndirim;
        QTest::newRow("stock list, campaign, type 3") << stok << 3 << 1 << true << false << kampFiyat << kampIndirim;
        QTest::newRow("new products, type 1") << yeni << 1 << 0 << false << true << fiyat << u"İndirim:  % 10+5+2+1"_s;
        // A K below 0 counts as no campaign.
        QTest::newRow("new products, flag below 0, type 3")
            << yeni << 3 << -1 << false << false << fiyat << u"İndirim:  % 10+5+2+1"_s;
        QTest::newRow("new products, campaign, type 1") << yeni << 1 << 1 << false << true << kampFiyat << kampIndirim;
        QTest::newRow("new products, campaign, type 3") << yeni << 3 << 1 << false << false << kampFiyat << kampIndirim;
        // On the campaign products page the price can never be typed over, whatever the type, and
        // the title is the campaign one even for a K of 0.
        QTest::newRow("campaign products, type 1") << kampanya << 1 << 1 << false << false << kampFiyat << kampIndirim;
        QTest::newRow("campaign products, type 3") << kampanya << 3 << 0 << false << false << kampFiyat << kampIndirim;
    }

    void acicilarOnizlemeyeVerir()
    {
        QFETCH(int, kaynak);
        QFETCH(int, tip);
        QFETCH(int, k);
        QFETCH(bool, indirimli);
        QFETCH(bool, fiyatYazilir);
        QFETCH(QString, fiyatBasligi);
        QFETCH(QString, indirimBasligi);
        pencereKur(u"DEMO-DEMO"_s, tip);
        ScriptedPresenter mesajlar;
        // This local table hides the liste() member within this test.
        MemoryTable liste;
        urunTablosu(liste, 4711, k);
        double kdv = 0;
        QList<double> indirimler;
        double birimFiyat = 0;
        double indirim = -1;
        double kdvDahil = -1;
        double tutar = -1;
        bool yazilabilir = false;
        QString fiyatYazisi;
        QString indirimYazisi;
        pencereyle([&](Tstokayarinti &p) {
            kdv = p.kdvoran;
            indirimler = {p.ind1, p.ind2, p.ind3, p.ind4};
            birimFiyat = p.birimfiyat()->value();
            indirim = p.indtutar()->value();
            kdvDahil = p.kdvdahiltutar()->value();
            tutar = p.geneltutar()->value();
            yazilabilir = !p.birimfiyat()->isReadOnly();
            fiyatYazisi = p.Label2()->text();
            indirimYazisi = p.indirimoran()->text();
            p.vazgec()->click();
        });
        // Picks the opener for the row's source; all three take the same arguments.
        const auto ac = kaynak == int(AcilisKaynagi::StokListesi)   ? &StokSepeteAc
                        : kaynak == int(AcilisKaynagi::YeniStoklar) ? &YeniStokSepeteAc
                                                                    : &KampanyaliSepeteAc;
        // The step cancels, so every opener returns false and nothing is recorded.
        QVERIFY(!ac(form->ekran(), *sepet, liste, 4711));
        QCOMPARE(kdv, 18.0);
        QCOMPARE(birimFiyat, 100.0);
        const QList<double> verilen = indirimli ? QList<double>{10, 5, 2, 1} : QList<double>{0, 0, 0, 0};
        QCOMPARE(indirimler, verilen);
        // With discounts 10, 5, 2 and 1 on 100, one piece goes 90, 85.5, 83.79, 82.9521, a
        // discount of about 17.05; with zeros the discount is 0.
        const SatirSonucu beklenen = ::SatirHesapla(100, 1, 18, verilen[0], verilen[1], verilen[2], verilen[3]);
        QVERIFY2(qAbs(indirim - double(beklenen.indirim)) < 0.006, qPrintable(QString::number(indirim)));
        QCOMPARE(kdvDahil, beklenen.kdvDahil);
        QCOMPARE(tutar, beklenen.tutar);
        QCOMPARE(yazilabilir, fiyatYazilir);
        QCOMPARE(fiyatYazisi, fiyatBasligi);
        QCOMPARE(indirimYazisi, indirimBasligi);
        QVERIFY(sepet->islemler.isEmpty());
    }

    void sepetYokkenYuklenir()
    {
        QVERIFY(ara(u"FREN"_s));
        pencereyle([](Tstokayarinti &p) { p.vazgec()->click(); });
        liste().grid().setCurrentTableRow(0);
        // The basket is not loaded yet, so activating the row loads it before anything else.
        emit liste().grid().rowActivated(0);
        QCOMPARE(sepet->islemler.value(0), u"SepetYenile"_s);
    }

    void baglamMenusu()
    {
        QVERIFY(ara(u"FREN"_s));
        // The stock grid's context menu; its actions are looked up by their text.
        QMenu *menu = liste().popstok();
        QVERIFY(menu);
        QMap<QString, QAction *> girisler;
        for (QAction *a : menu->actions())
            girisler.insert(a->text(), a);
        QVERIFY(girisler.value(u"Sepete Ekle"_s)->isEnabled());
        // Its window comes with the order movements; until then the entry says so by being disabled.
        QVERIFY(!girisler.value(u"Siparişleri Göster"_s)->isEnabled());
        // Without a focused row "Sepete Ekle" does nothing.
        liste().grid().setCurrentTableRow(-1);
        // Triggered with no current row: nothing is recorded.
        girisler.value(u"Sepete Ekle"_s)->trigger();
        QVERIFY(sepet->islemler.isEmpty());
        const qint32 stokno = liste().stok().value(2, u"STOK_STOKNO"_s).toInt();
        liste().grid().setCurrentTableRow(2);
        QString barkod;
        pencereyle([&](Tstokayarinti &p) {
            barkod = p.barkod()->text();
            p.siparisEkle()->click();
        });
        girisler.value(u"Sepete Ekle"_s)->trigger();
        QCOMPARE(barkod, liste().stok().value(2, u"BARKOD"_s).toString());
        // The window showed row 2's barcode. The unloaded basket is loaded first, then the product
        // is added with quantity 1.
        QCOMPARE(sepet->islemler, (QStringList{u"SepetYenile"_s, u"SepetSatirEkle %1 1"_s.arg(stokno)}));
    }

    void miktarSayiDegilseHicbirSeyGitmez()
    {
        // The quantity box emptied and closed with Enter: the general error report, nothing sent.
        QVERIFY(ara(u"FREN"_s));
        QStringList raporlar;
        // Error reports are caught here and the reporter is reset afterwards, so later tests
        // report as usual.
        setUnhandledErrorReporter([&](const QString &metin) { raporlar.append(metin); });
        const qint32 stokno = liste().stok().value(0, u"STOK_STOKNO"_s).toInt();
        pencereyle([](Tstokayarinti &p) {
            // Clearing the quantity box leaves no number to read.
            p.adet()->findChild<QLineEdit *>()->clear();
            QTest::keyClick(p.adet(), Qt::Key_Return);
        });
        // Made before the opener runs, so a message box would be caught; none is expected.
        ScriptedPresenter mesajlar;
        QVERIFY(!StokSepeteAc(form->ekran(), *sepet, liste().stok(), stokno));
        setUnhandledErrorReporter(nullptr);
        QVERIFY(sepet->islemler.isEmpty());
        QCOMPARE(raporlar, QStringList{u"'' geçerli bir sayı değil"_s});
        QVERIFY(mesajlar.requests().isEmpty());
    }

    void onizleme()
    {
        // A window made directly, with no opener: its fields are set by hand and SatirHesapla is
        // run on them.
        Tstokayarinti p;
        p.kdvoran = 18;
        p.ind1 = 10;
        p.ind2 = 5;
        p.birimfiyat()->setValue(100);
        p.adet()->setValue(3);
        p.SatirHesapla();
        QCOMPARE(p.indtutar()->value(), 43.5);
        QCOMPARE(p.kdvdahiltutar()->value(), 100.89);
        QCOMPARE(p.geneltutar()->value(), 302.67);
        QCOMPARE(p.geneltutar()->text(), u"302,67"_s);
        p.birimfiyat()->setValue(1000);
        p.SatirHesapla();
        // At a price of 1000 the line is 3026.70, shown with the Turkish thousands point.
        QCOMPARE(p.geneltutar()->text(), u"3.026,70"_s);
    }

    void sunucuResmi()
    {
        QVERIFY(ara(u"FREN"_s));
        // RESIM 1 and 0 pick a product with a server picture and one without.
        const int resimli = satirBul(u"RESIM"_s, [](const QVariant &v) { return v.toInt() == 1; });
        const int resimsiz = satirBul(u"RESIM"_s, [](const QVariant &v) { return v.toInt() == 0; });
        QVERIFY(resimli >= 0 && resimsiz >= 0);
        ScriptedPresenter mesajlar;
        Tstokayarinti p;
        const QImage once = p.Image1()->pixmap().toImage();
        // Loading for a product without a picture leaves the placeholder as it was and shows no
        // message.
        ResimYukle(form->ekran(), liste().stok().value(resimsiz, u"STOK_STOKNO"_s).toInt(), p);
        QCOMPARE(p.Image1()->pixmap().toImage(), once);
        ResimYukle(form->ekran(), liste().stok().value(resimli, u"STOK_STOKNO"_s).toInt(), p);
        QVERIFY(p.Image1()->pixmap().toImage() != once);
        QVERIFY(mesajlar.requests().isEmpty());
    }

    void webResmi()
    {
        QVERIFY(ara(u"FREN"_s));
        const int resimli = satirBul(u"RESIM"_s, [](const QVariant &v) { return v.toInt() == 1; });
        const int resimsiz = satirBul(u"RESIM"_s, [](const QVariant &v) { return v.toInt() == 0; });
        {
            Tstokayarinti p;
            p.setWebHost(sunucu.deployment());
            p._stokno = liste().stok().value(resimli, u"STOK_STOKNO"_s).toInt();
            QSignalSpy geldi(&p, &Tstokayarinti::webResmiGeldi);
            p.ResimGoster();
            // For a product with a picture, the web host's answer arrives as webResmiGeldi.
            QVERIFY(geldi.wait(10000));
        }
        {
            // The host answers a short text for a product without a picture: nothing changes.
            Tstokayarinti p;
            p.setWebHost(sunucu.deployment());
            p._stokno = liste().stok().value(resimsiz, u"STOK_STOKNO"_s).toInt();
            QSignalSpy geldi(&p, &Tstokayarinti::webResmiGeldi);
            p.ResimGoster();
            // The download is allowed to finish before the absence of the signal is checked.
            QVERIFY(waitForBackgroundSteps());
            QVERIFY(geldi.isEmpty());
        }
        {
            // Closed before the download ends: nothing is touched.
            auto p = std::make_unique<Tstokayarinti>();
            p->setWebHost(sunucu.deployment());
            p->_stokno = liste().stok().value(resimli, u"STOK_STOKNO"_s).toInt();
            p->ResimGoster();
            // The window is destroyed while its download may still run; waiting for background
            // steps then lets the late answer arrive with no window left.
            p.reset();
            QVERIFY(waitForBackgroundSteps());
        }
    }

    void webResmiBoyu_data()
    {
        QTest::addColumn<int>("boy");
        QTest::addColumn<bool>("gosterilir");
        // 1200 bytes is the smallest answer shown; one byte less is ignored.
        QTest::newRow("1199 bytes ignored") << 1199 << false;
        QTest::newRow("1200 bytes shown") << 1200 << true;
    }

    void webResmiBoyu()
    {
        QFETCH(int, boy);
        QFETCH(bool, gosterilir);
        // A whole picture, padded after its end marker to the length under test.
        QByteArray govde = ornekJpeg(16, 16, false);
        // The 16×16 picture is smaller than either length, so padding always applies.
        QVERIFY(govde.size() < boy);
        govde.append(QByteArray(boy - govde.size(), '\0'));
        FixedWebServer web(govde, "image/jpeg");
        Deployment d;
        // The host is the local fixed server on its own port. It answers once in both rows, so
        // only the length decides.
        d.setCompanyDomain(u"127.0.0.1"_s);
        d.setWebPort(web.serverPort());
        Tstokayarinti p;
        p.setWebHost(d);
        p._stokno = 5;
        QSignalSpy geldi(&p, &Tstokayarinti::webResmiGeldi);
        p.ResimGoster();
        QVERIFY(waitForBackgroundSteps());
        QCOMPARE(web.answered(), 1);
        QCOMPARE(geldi.size(), gosterilir ? 1 : 0);
    }

    void webResmiPencereKapandiktanSonra()
    {
        // The picture arrives after the window has gone: nothing is touched, nothing reported.
        FixedWebServer web(ornekJpeg(16, 16, false).leftJustified(3000, '\0'), "image/jpeg", 400);
        Deployment d;
        d.setCompanyDomain(u"127.0.0.1"_s);
        d.setWebPort(web.serverPort());
        QStringList raporlar;
        // Error reports are collected so that the end of the test can check that none came.
        setUnhandledErrorReporter([&](const QString &metin) { raporlar.append(metin); });
        auto p = std::make_unique<Tstokayarinti>();
        p->setWebHost(d);
        p->_stokno = 5;
        p->ResimGoster();
        p.reset();
        // Waiting until the server has answered makes the answer arrive after the window is gone;
        // the background steps then finish, and no report may have come.
        QTRY_COMPARE_WITH_TIMEOUT(web.answered(), 1, 10000);
        QVERIFY(waitForBackgroundSteps());
        setUnhandledErrorReporter(nullptr);
        QVERIFY(raporlar.isEmpty());
    }

    // The pictures of the documentation: both layouts of a two-word search and the detail window
    // of a product with a picture.
    void duzenlerVeDetayPenceresi()
    {
        form->resize(1500, 860);
        QVERIFY(ara(u"FREN BALATA"_s));
        QTRY_VERIFY(liste().grid().isColumnVisible(u"KDVDAHIL"_s));
        // A selected row appears in the pictures.
        liste().grid().setCurrentTableRow(1);
        screenshot(form.get(), u"screenshot-stock-wide.png"_s);
        form->resize(1100, 860);
        // The window must have its new width before the narrow layout is awaited.
        QTRY_COMPARE(form->width(), 1100);
        QTRY_VERIFY(liste().grid().isColumnVisible(QString::fromUtf16(KatalogGridleri::FiyatBilgisi)));
        // The layouts the narrowing asked for are done before the picture is taken.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        screenshot(form.get(), u"screenshot-stock-narrow.png"_s);

        const int resimli = satirBul(u"RESIM"_s, [](const QVariant &v) { return v.toInt() == 1; });
        QVERIFY(resimli >= 0);
        const qint32 stokno = liste().stok().value(resimli, u"STOK_STOKNO"_s).toInt();
        bool resimVar = false;
        pencereyle([&](Tstokayarinti &p) {
            // The server picture is loaded into the open window before its picture is taken.
            ResimYukle(form->ekran(), stokno, p);
            resimVar = !p.Image1()->pixmap().isNull();
            p.adet()->setValue(3);
            screenshot(&p, u"screenshot-detail.png"_s);
            p.vazgec()->click();
        });
        QVERIFY(!StokSepeteAc(form->ekran(), *sepet, liste().stok(), stokno));
        QVERIFY(resimVar);
    }

    void resimKoyBozukVeriyiReddeder()
    {
        Tstokayarinti p;
        const QImage once = p.Image1()->pixmap().toImage();
        // Neither 1300 bytes of text nor a four-byte piece of header is taken as a picture, and
        // the placeholder stays as it was.
        QVERIFY(!p.resimKoy(QByteArray(1300, 'x')));
        QVERIFY(!p.resimKoy(QByteArray("\xFF\xD8\xFF\xE0", 4)));
        QCOMPARE(p.Image1()->pixmap().toImage(), once);
    }

    void yeniVeKampanyaListeleri_data()
    {
        QTest::addColumn<int>("sayfa");
        QTest::addColumn<QString>("ek");
        QTest::newRow("new") << int(Sayfa::YeniStoklar) << u"=Yeni Stoklar"_s;
        QTest::newRow("campaign") << int(Sayfa::KampanyaliStoklar) << u"=Kampanyalı"_s;
    }

    void yeniVeKampanyaListeleri()
    {
        QFETCH(int, sayfa);
        QFETCH(QString, ek);
        KampanyaYeniListesi &l = sayfa == int(Sayfa::YeniStoklar) ? katalog->yeniler() : katalog->kampanyalilar();
        QSignalSpy bitti(&l, &KampanyaYeniListesi::yuklemeBitti);
        form->sayfalar()->etkinlestir(Sayfa(sayfa));
        // Showing the page starts the load, and the grid is disabled until the load ends.
        QVERIFY(l.yukleniyor());
        QVERIFY(!l.grid().isEnabled());
        // Shown again while loading: still one load.
        form->sayfalar()->etkinlestir(Sayfa::StokListesi);
        form->sayfalar()->etkinlestir(Sayfa(sayfa));
        QVERIFY(bitti.wait(15000));
        QVERIFY(waitForBackgroundSteps());
        // After the background steps there is still one finished load, so showing the page again
        // mid-load started none.
        QCOMPARE(bitti.size(), 1);
        QVERIFY(bitti.first().first().toBool());
        QVERIFY(l.tablo().rowCount() > 0);
        QVERIFY(l.grid().isEnabled());
        // The server's count of the products, asked again after the load; the demo has fewer than a list
        // brings, so it is also the number of rows.
        QTRY_COMPARE(form->sayfalar()->tabText(sayfa), QString::number(l.tablo().rowCount()) + ek);
        const qint32 stokno = l.tablo().value(0, u"STOK_STOKNO"_s).toInt();
        QString baslik;
        pencereyle([&](Tstokayarinti &p) {
            baslik = p.Label2()->text();
            p.siparisEkle()->click();
        });
        l.grid().setCurrentTableRow(0);
        emit l.grid().rowActivated(0);
        // Activating a row adds the product with quantity 1; the campaign page titles the price as
        // a campaign price.
        QCOMPARE(sepet->islemler.last(), u"SepetSatirEkle %1 1"_s.arg(stokno));
        if (sayfa == int(Sayfa::KampanyaliStoklar))
            QCOMPARE(baslik, u"Kampanyalı Fiyat:"_s);
    }

    void yeniVeKampanyaSepettekiSatiriAcar_data() { yeniVeKampanyaListeleri_data(); }

    void yeniVeKampanyaSepettekiSatiriAcar()
    {
        // A product of the new or campaign list that is already in the basket opens its line.
        QFETCH(int, sayfa);
        KampanyaYeniListesi &l = sayfa == int(Sayfa::YeniStoklar) ? katalog->yeniler() : katalog->kampanyalilar();
        QSignalSpy bitti(&l, &KampanyaYeniListesi::yuklemeBitti);
        form->sayfalar()->etkinlestir(Sayfa(sayfa));
        QVERIFY(bitti.wait(15000));
        // Row 1 is used, so the list needs at least two rows.
        QVERIFY(l.tablo().rowCount() > 1);
        const qint32 stokno = l.tablo().value(1, u"STOK_STOKNO"_s).toInt();
        sepet->yuklendi = true;
        sepet->tablo.appendRow({78, stokno, u"BRK"_s, u"SEPETTEKI"_s, u"M"_s, u"F"_s, u"MD"_s, 18.0, 10.0, 0.0, 0.0,
                                0.0, u"10"_s, 50.0, 4.0});
        QString ad;
        QString baslik;
        pencereyle([&](Tstokayarinti &p) {
            ad = p.adi()->text();
            baslik = p.indirimoran()->text();
            p.siparisEkle()->click();
        });
        l.grid().setCurrentTableRow(1);
        emit l.grid().rowActivated(1);
        QCOMPARE(ad, u"SEPETTEKI"_s);
        QCOMPARE(baslik, u"İndirim: %10"_s);
        // The window showed the basket line, not the list row, and confirming sent the line's
        // price and quantity back, then reloaded the basket.
        QCOMPARE(sepet->islemler, (QStringList{u"SepetSatirGuncelle 78 50 4"_s, u"SepetYenile"_s}));
    }

    void webResmiBicimleri_data()
    {
        QTest::addColumn<QByteArray>("govde");
        QTest::addColumn<QString>("neden");
        QTest::newRow("JPEG") << tekRenkResim("JPEG") << QString();
        QTest::newRow("PNG") << tekRenkResim("PNG") << QString();
        QTest::newRow("GIF") << tekRenkResim("GIF") << QString();
        // BMP bytes are made without trouble but are not among the shown formats, so they get the
        // same reason as plain text.
        const QString bicim = u"Resim gösterilemiyor: biçimi tanınmıyor (JPEG, PNG veya GIF olmalı)."_s;
        QTest::newRow("BMP") << tekRenkResim("BMP") << bicim;
        QTest::newRow("text") << QByteArray(1500, 'x') << bicim;
        // The first 60 bytes of a PNG padded to 1500: recognised as PNG, but broken.
        QTest::newRow("a PNG cut short") << tekRenkResim("PNG").left(60).leftJustified(1500, '\0')
                                         << u"Resim gösterilemiyor: resim bozuk."_s;
    }

    void webResmiBicimleri()
    {
        QFETCH(QByteArray, govde);
        QFETCH(QString, neden);
        // Every body is served as application/octet-stream, so the format is told from the bytes.
        FixedWebServer web(govde, "application/octet-stream");
        Deployment d;
        d.setCompanyDomain(u"127.0.0.1"_s);
        d.setWebPort(web.serverPort());
        Tstokayarinti p;
        p.setWebHost(d);
        p._stokno = 5;
        p.resize(p.size());
        const QImage once = p.Image1()->pixmap().toImage();
        QSignalSpy geldi(&p, &Tstokayarinti::webResmiGeldi);
        p.ResimGoster();
        if (neden.isEmpty()) {
            QVERIFY(geldi.wait(10000));
            const QImage gorulen = p.Image1()->pixmap().toImage();
            QVERIFY(!gorulen.isNull());
            // The middle pixel must be the picture's red (200, 0, 0) within 12 per channel, which
            // allows for lossy formats; a shown picture has no tooltip.
            const QColor orta = gorulen.pixelColor(gorulen.width() / 2, gorulen.height() / 2);
            QVERIFY2(qAbs(orta.red() - 200) < 12 && orta.green() < 12 && orta.blue() < 12, qPrintable(orta.name()));
            QCOMPARE(p.Image1()->toolTip(), QString());
        } else {
            // The placeholder stays, and says why.
            QTRY_COMPARE_WITH_TIMEOUT(p.Image1()->toolTip(), neden, 10000);
            // No picture signal comes for a refused body.
            QCOMPARE(geldi.size(), 0);
            QVERIFY(p.Image1()->pixmap().toImage() != once);
        }
    }
};

QTEST_MAIN(TestKatalog)
#include "tst_katalog.moc"
