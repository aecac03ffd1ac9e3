/*
 * Checks the basket's building blocks under a Turkish default locale. It covers the column list
 * the basket grid is built from (order, captions, weights, and which hidden columns the user may
 * pick), the totals over ticked rows, the aligned order summary text and the confirmation dialog
 * that shows it, and the radio group widget. Each slot builds its objects fresh, so the slots
 * share nothing but the locale set once in initTestCase. The dialog slots run exec() alongside a
 * zero-delay timer that clicks a button, so the modal loop ends without a user.
 */
#include "basket/SepetKolonlari.h"
#include "basket/SiparisOzeti.h"
#include "basket/TONAYSIP.h"
#include "platform/table/MemoryTable.h"
#include "platform/widgets/RadioGroup.h"
#include "util/SatirToplami.h"

#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QSet>
#include <QTest>
#include <QTimer>

using namespace Qt::StringLiterals;

class TestBasketUnits : public QObject
{
    Q_OBJECT

private slots:
    // Set before any slot runs, so number and text formatting in every test follows Turkish rules.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }

    void columnsStartInDisplayOrder()
    {
        const QList<GridColumn> kolonlar = SepetKolonlari();
        // The count covers every column, shown or hidden, so adding or removing one also breaks
        // the counts checked in columnsChooser.
        QCOMPARE(kolonlar.size(), 52);
        QStringList shown, captions;
        QList<int> weights;
        // Only visible columns are collected, in list order, so the three lists below describe the
        // grid as it first appears.
        for (const GridColumn &k : kolonlar) {
            if (!k.visible)
                continue;
            shown << k.field;
            captions << k.caption;
            weights << k.weight;
        }
        QCOMPARE(shown, (QStringList{u"SEC"_s, u"VERILISTARIHI"_s, u"BARKOD"_s, u"FINISHKOD"_s, u"OEMNO"_s,
                                     u"STOKADI"_s, u"MIKTAR"_s, u"BIRIMFIYAT"_s, u"TUTAR"_s, u"INDIRIMYAZI"_s,
                                     u"NETBIRIMFIYAT"_s, u"NETTUTAR"_s, u"VEREN"_s, u"DURUM"_s}));
        QCOMPARE(captions, (QStringList{u"Seç"_s, u"Sipariş Tarihi"_s, u"Barkod"_s, u"FinishKod"_s, u"OEMNo"_s,
                                        u"Stok Açıklama"_s, u"Miktar"_s, u"Birim Fiyat"_s, u"Tutar"_s,
                                        u"İndirim Oran"_s, u"Net Fiyat"_s, u"Net Tutar"_s, u"Veren"_s, u"Durum"_s}));
        // Weights pair with the shown fields by position: the stock description gets 3, barcode,
        // finish code, OEM number and discount text get 2, and the rest get 1.
        QCOMPARE(weights, (QList<int>{1, 1, 2, 2, 2, 3, 1, 1, 1, 2, 1, 1, 1, 1}));
        QCOMPARE(kolonlar.first().kind, GridColumn::Kind::Check);
        // These indexes count the full column list, hidden columns included, not the visible list
        // built above.
        QCOMPARE(kolonlar.at(13).kind, GridColumn::Kind::Image);
        QCOMPARE(kolonlar.at(9).alignment & Qt::AlignHCenter, Qt::AlignHCenter);
    }

    void columnsChooser()
    {
        QSet<QString> offered, kept, all;
        for (const GridColumn &k : SepetKolonlari()) {
            // Field names must be unique; on a repeat, QVERIFY2 prints the offending name.
            QVERIFY2(!all.contains(k.field), qPrintable(k.field));
            all.insert(k.field);
            // Visible columns go into neither set. Hidden ones go to offered when the chooser lets
            // the user show them, and to kept otherwise.
            if (k.visible)
                continue;
            (k.chooser ? offered : kept).insert(k.field);
        }
        QCOMPARE(offered,
                 (QSet<QString>{u"SIPARISNO"_s, u"TARIH"_s, u"KDV"_s, u"VERGITUTARI"_s, u"KUR"_s, u"SAAT"_s,
                                u"ACIKLAMA"_s, u"OEM1"_s, u"OEM2"_s, u"OEM3"_s, u"OEM4"_s, u"DIGERADI"_s, u"DPKOD"_s,
                                u"MARKA"_s, u"MODEL"_s, u"ANAGRUP"_s, u"OZELKOD"_s, u"PKOD"_s, u"INDIRIMORANI4"_s}));
        // 14 visible, 19 offered and 19 kept add up to the 52 columns counted in
        // columnsStartInDisplayOrder.
        QCOMPARE(kept.size(), 19);
        QVERIFY(kept.contains(u"KALAN"_s) && kept.contains(u"SIRANO"_s) && kept.contains(u"CARIADI"_s));
        // The tick column can never be hidden by the user; the status column can.
        for (const GridColumn &k : SepetKolonlari()) {
            if (k.field == u"SEC"_s)
                QVERIFY(!k.chooser);
            if (k.field == u"DURUM"_s)
                QVERIFY(k.chooser);
        }
    }

    // Only a SEC value of exactly 1 counts a row as ticked; 0, 2, -1 and a null value all leave
    // the totals at zero.
    void totalsSkipAnythingButOne_data()
    {
        QTest::addColumn<QVariant>("sec");
        QTest::addColumn<double>("gross");
        QTest::newRow("1 counts") << QVariant(1) << 10.0;
        QTest::newRow("0 skipped") << QVariant(0) << 0.0;
        QTest::newRow("2 skipped") << QVariant(2) << 0.0;
        QTest::newRow("-1 skipped") << QVariant(-1) << 0.0;
        QTest::newRow("null skipped") << QVariant() << 0.0;
    }

    void totalsSkipAnythingButOne()
    {
        QFETCH(QVariant, sec);
        QFETCH(double, gross);
        // One row with no discount and no tax, so the gross total and the grand total both equal
        // TUTAR: 10 when the row counts, and 0 otherwise.
        MemoryTable sepet;
        sepet.create({{u"SEC"_s, FieldType::Int32, 0},
                      {u"TUTAR"_s, FieldType::Double, 0},
                      {u"INDIRIMTUTAR"_s, FieldType::Double, 0},
                      {u"VERGITUTARI"_s, FieldType::Double, 0}});
        QVERIFY(sepet.appendRow({sec, 10.0, 0.0, 0.0}));
        QCOMPARE(SatirToplami::secilenler(sepet).toplam, gross);
        QCOMPARE(SatirToplami::secilenler(sepet).genel, gross);
    }

    void totalsOfAnUnloadedTable()
    {
        // A table that was never created has no fields and no rows. Its totals come out zero and
        // neither the discount nor the tax line asks to be shown.
        const MemoryTable kapali;
        const SatirToplami t = SatirToplami::secilenler(kapali);
        QCOMPARE(t.genel, 0.0);
        QVERIFY(!t.indirimGoster() && !t.vergiGoster());
    }

    void summaryText()
    {
        // Fields in order: user, customer, delivery, shipping payment, amount, carrier, note.
        SiparisOzeti ozet{u"AHMET"_s,    u"DEMİR OTO"_s,  u"Kargo ile Gönderim"_s,  u"Alıcı Ödemeli"_s,
                          u"1.234,50"_s, u"Aras Kargo"_s, u"satır bir\nsatır iki"_s};
        const QString metin = ozet.metin();
        // Entries are joined with CRLF, while the note keeps its own bare LF inside the last
        // entry.
        QCOMPARE(metin, u"Kullanıcı: AHMET\r\nCari     : DEMİR OTO\r\nTeslim   : Kargo ile Gönderim\r\n"
                        "Kargo    : Alıcı Ödemeli\r\nTutar    : 1.234,50\r\nKargo    : Aras Kargo\r\n"
                        "Açıklama : satır bir\nsatır iki"_s);
        // Every line's colon in the same column.
        const QStringList satirlar = metin.split(u"\r\n"_s);
        // Splitting on CRLF leaves the note's LF inside the seventh piece, so there are 7 pieces.
        // Each label is padded so its colon sits at index 9; for example "Cari" is 4 letters plus
        // 5 spaces, and "Açıklama" is 8 letters plus 1 space.
        QCOMPARE(satirlar.size(), 7);
        for (const QString &satir : satirlar)
            QCOMPARE(satir.indexOf(u':'), 9);
    }

    void confirmationDialog()
    {
        QWidget ana;
        ana.resize(1000, 800);
        TONAYSIP d(&ana);
        QCOMPARE(d.windowTitle(), u"Sipariş Onay"_s);
        // A freshly made dialog has this fixed 527 by 334 size before any summary is set.
        QCOMPARE(d.size(), QSize(527, 334));
        QVERIFY(d.ozetEtiketi()->font().fixedPitch());
        QCOMPARE(d.ozetEtiketi()->font().pixelSize(), 16);
        QVERIFY(d.findChild<QLabel *>(u"sorulabel"_s)->text() ==
                u"Yukarıda bilgileri verilen siparişi onaylıyor musunuz ?"_s);
        d.setOzet(u"a\r\nb"_s);
        QCOMPARE(d.ozet(), u"a\r\nb"_s);
        // The summary is kept exactly as given, but the label shows it with CRLF turned into LF.
        QCOMPARE(d.ozetEtiketi()->text(), u"a\nb"_s);
        QCOMPARE(d.evetButonu()->text(), u"Evet"_s);
        QCOMPARE(d.hayirButonu()->text(), u"Hayır"_s);
        // exec() runs its own event loop; the zero-delay timer fires inside that loop, so clicking
        // Evet gives Accepted and clicking Hayır gives Rejected.
        QTimer::singleShot(0, &d, [&d] { d.evetButonu()->click(); });
        QCOMPARE(d.exec(), int(QDialog::Accepted));
        QTimer::singleShot(0, &d, [&d] { d.hayirButonu()->click(); });
        QCOMPARE(d.exec(), int(QDialog::Rejected));
    }

    void confirmationWrapsLongNamesAndNotes()
    {
        QWidget ana;
        ana.resize(1000, 800);
        TONAYSIP d(&ana);
        SiparisOzeti ozet;
        ozet.kullanici = u"TEMSILCI1"_s;
        ozet.cari = u"YILDIZ MARMARA OTOMOTİV YEDEK PARÇA SANAYİ VE TİCARET LİMİTED ŞİRKETİ İSTANBUL ŞUBESİ"_s;
        ozet.teslim = u"Kargo ile"_s;
        ozet.tutar = u"12.345,67"_s;
        // A note longer than the window's own room with any font: the window must grow for it.
        ozet.aciklama = u"Fren balataları acil lazım, cuma gününe kadar teslim edilmezse sipariş iptal edilecek; "
                        u"faturayı şube adresine kesiniz ve irsaliyeyi kolinin içine koyunuz. "_s.repeated(4);
        // The long customer name and the four-times repeated note force wrapping within the fixed
        // width.
        d.setOzet(ozet.metin());
        d.show();
        QVERIFY(QTest::qWaitForWindowExposed(&d));
        QLabel *etiket = d.ozetEtiketi();
        QCOMPARE(etiket->text(), ozet.metin().replace(u"\r\n"_s, u"\n"_s));
        QVERIFY(etiket->wordWrap());
        // Every line of the wrapped text is inside the label, and the label inside the window.
        QVERIFY2(etiket->height() >= etiket->heightForWidth(etiket->width()),
                 qPrintable(u"%1 < %2"_s.arg(etiket->height()).arg(etiket->heightForWidth(etiket->width()))));
        const QRect icinde(etiket->mapTo(&d, QPoint(0, 0)), etiket->size());
        QVERIFY(d.rect().contains(icinde));
        // The width stays at 527 and only the height grows past 334 to hold the text.
        QCOMPARE(d.width(), 527);
        QVERIFY2(d.height() > 334, qPrintable(QString::number(d.height())));
    }

    void radioGroup()
    {
        RadioGroup g(u"Teslim Durumu"_s);
        // A new group reports -1 for no selection, and adding items does not select one.
        QCOMPARE(g.itemIndex(), -1);
        g.addItem(u"A & B"_s, 7);
        g.addItem(u"C"_s, 9);
        QCOMPARE(g.count(), 2);
        QCOMPARE(g.itemIndex(), -1);
        QCOMPARE(g.text(0), u"A & B"_s);
        // The button text doubles the ampersand so it is drawn literally instead of marking a
        // shortcut key, while text() returns the single form.
        QCOMPARE(g.button(0)->text(), u"A && B"_s);
        g.setItemIndex(1);
        QCOMPARE(g.itemIndex(), 1);
        QCOMPARE(g.id(1), 9);
        g.setItemIndex(0);
        QCOMPARE(g.itemIndex(), 0);
        // Setting -1 clears the selection, and an index past the last item, such as 5 with two
        // items, also leaves nothing selected.
        g.setItemIndex(-1);
        QCOMPARE(g.itemIndex(), -1);
        g.setItemIndex(5);
        QCOMPARE(g.itemIndex(), -1);
        g.clear();
        QCOMPARE(g.count(), 0);
        // After clear(), out-of-range lookups return 0 for the id and an empty string for the
        // text.
        QCOMPARE(g.id(0), 0);
        QCOMPARE(g.text(0), QString());
    }
};

QTEST_MAIN(TestBasketUnits)
#include "tst_basket_units.moc"
