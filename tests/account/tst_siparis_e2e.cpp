// An order from the basket to its open balance, against an orvane-server process on a temporary
// database: send it, find it among the previous orders, open its detail, let the distributor deliver
// part of it with order-state, change one balance and delete another, and list one product's
// movements.
#include "account/BakiyeSiparisler.h"
#include "account/OncekiSiparisler.h"
#include "account/SiparisDipPaneli.h"
#include "account/SiparisHareketleri.h"
#include "account/Siparisler.h"
#include "account/Tayrinti_siparis.h"
#include "account/Tbakiyedegistir.h"
#include "app/TForm1.h"
#include "basket/BasketPage.h"
#include "basket/Sepet.h"
#include "basket/TONAYSIP.h"
#include "platform/grid/DataGrid.h"
#include "platform/table/MemoryTable.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/PageArea.h"
#include "support/ModalAnswer.h"
#include "support/Screenshot.h"
#include "support/ScriptedPresenter.h"
#include "support/YolcuSunucusu.h"
#include "util/ParaBicimi.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTest>
#include <QTimer>

#include <cmath>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// A one-row catalogue table naming the product; the server prices the line itself.
void sepeteEkle(Sepet &sepet, int urun, double miktar)
{
    // A catalogue table holding one row for the product: placeholder code and name, VAT 20, price
    // 1 and no discounts.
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
    QVERIFY(stok.appendRow({urun, u"KOD"_s, u"AD"_s, 20.0, 1.0, 0.0, 0.0, 0.0, 0.0, 0}));
    // Makes the single row current before the table is handed to SepetSatirEkle together with the
    // quantity.
    stok.first();
    sepet.SepetSatirEkle(stok, miktar);
}

// Linear scan by QVariant equality that returns the first matching row, or -1 when none matches;
// callers either check for -1 or pass the result to setCurrentTableRow.
int satiriBul(const MemoryTable &tablo, const QString &alan, const QVariant &deger)
{
    for (int satir = 0; satir < tablo.rowCount(); ++satir)
        if (tablo.value(satir, alan) == deger)
            return satir;
    return -1;
}

} // namespace

class TestSiparisEndToEnd : public QObject
{
    Q_OBJECT

    YolcuSunucusu yolcu;

private slots:
    // The server process is started once for the whole test function; if it fails to start, its
    // own error text becomes the failure message.
    void initTestCase() { QVERIFY2(yolcu.baslat(), qPrintable(yolcu.islem().error())); }

    void fromBasketToBalance()
    {
        ScriptedPresenter sunucu;
        MainWindowDependencies bag = yolcu.bagimliliklar();
        // Two products of the catalogue.
        QList<int> urunler;
        {
            // A named connection straight to the server process's database file. It stays
            // registered after this block, so step 8 reads through it again via
            // QSqlDatabase::database.
            auto veritabani = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"siparis-e2e"_s);
            veritabani.setDatabaseName(yolcu.islem().database());
            QVERIFY(veritabani.open());
            QSqlQuery q(veritabani);
            // No opening adverts over the dialogs this walk answers.
            QVERIFY(q.exec(u"DELETE FROM adverts"_s));
            // Takes the two lowest product ids from whatever the seeded catalogue holds; the test
            // needs exactly two.
            QVERIFY(q.exec(u"SELECT id FROM products ORDER BY id LIMIT 2"_s));
            while (q.next())
                urunler.append(q.value(0).toInt());
        }
        QCOMPARE(urunler.size(), 2);

        TForm1 form(std::move(bag));
        // The spy is set before show() because baslangicBitti may come while the window starts;
        // the count check below covers a signal that was already emitted.
        QSignalSpy basladi(&form, &TForm1::baslangicBitti);
        form.resize(1500, 950);
        form.show();
        QVERIFY(QTest::qWaitForWindowActive(&form));
        // The start-up loads end before the walk begins.
        QVERIFY(basladi.count() > 0 || basladi.wait(30000));
        PageArea *sayfalar = form.sayfalar();

        // 1. The order through the basket: 5 and 3 pieces, delivery, cargo, send.
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Sepet));
        Sepet &sepet = *form.sepetIslemleri();
        BasketPage &sepetSayfasi = *sepet.sayfa();
        sepeteEkle(sepet, urunler.at(0), 5);
        sepeteEkle(sepet, urunler.at(1), 3);
        QCOMPARE(sepet.sepet().rowCount(), 2);
        // button(0) of teslimbox and button(1) of boxkargo pick the options. The cargo list may
        // fill later, so QTRY waits for a second entry before index 1 is taken, and step 3
        // compares against that same entry.
        QTest::mouseClick(sepetSayfasi.teslimbox()->button(0), Qt::LeftButton);
        QTest::mouseClick(sepetSayfasi.boxkargo()->button(1), Qt::LeftButton);
        QTRY_VERIFY(sepetSayfasi.kargocombo()->count() > 1);
        sepetSayfasi.kargocombo()->setCurrentIndex(1);
        sepetSayfasi.aciklamagir()->setPlainText(u"Öğleden önce"_s);
        QString ozet;
        // The confirmation dialog is modal and blocks inside the send click, so its answer is
        // registered first; it keeps the summary text for step 3 and presses Yes.
        answerNextModal<TONAYSIP>([&ozet](TONAYSIP *d) {
            ozet = d->ozet();
            QTest::mouseClick(d->evetButonu(), Qt::LeftButton);
        });
        // Answers the message box that follows a successful send.
        sunucu.enqueue(MesajSonucu::Tamam);
        QTest::mouseClick(sepetSayfasi.gonderButonu(), Qt::LeftButton);
        QCOMPARE(sunucu.requests().last().text, u"Siparişiniz Gönderildi !"_s);

        // 2. Among the previous orders, newest first, with its totals.
        Siparisler &siparisler = *form.siparisler();
        OncekiSiparisler &oncekiler = siparisler.oncekiler();
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::OncekiSiparisler));
        // Row 0 is the newest order, the one just sent; its IDNO is kept for the admin call and
        // the later lookups.
        QTRY_VERIFY(!oncekiler.yukleniyor() && oncekiler.ONCEKILER().rowCount() > 0);
        const MemoryTable &liste = oncekiler.ONCEKILER();
        const int siparisNo = liste.value(0, u"IDNO"_s).toInt();
        QCOMPARE(liste.value(0, u"DURUM"_s).toString(), u"Alındı"_s);
        QCOMPARE(liste.value(0, u"VERENINNOTU"_s).toString(), u"Öğleden önce"_s);
        const double listeNet = liste.value(0, u"NETTUTAR"_s).toDouble();
        const double listeVergi = liste.value(0, u"VERGI"_s).toDouble();
        // The list's amount is net plus VAT rounded to two places, e.g. 832.96 + 134.60 gives
        // 967.56.
        QCOMPARE(liste.value(0, u"TUTAR"_s).toDouble(), Yuvarla2(listeNet + listeVergi));
        screenshot(&form, u"screenshot-previous-orders.png"_s);

        // 3. Its detail: lines, totals, footer.
        int satirSayisi = 0;
        QString araToplam, vergi, genelToplam, durum, sizin, kargo;
        double satirVergileri = 0;
        // Connected before SiparisiIncele because the detail dialog is modal. The lambda reads the
        // dialog while it is open, and the zero-delay timer parented to the dialog takes the
        // screenshot and accepts it once the dialog's own event loop runs.
        connect(&oncekiler, &OncekiSiparisler::ayrintiAcildi, this, [&](Tayrinti_siparis *p) {
            satirSayisi = p->sepet().rowCount();
            // Each line's VAT from its own rate, as an invoice line has it: taken on the line's net
            // and rounded to kuruş.
            const MemoryTable &satirlar = p->sepet();
            for (int r = 0; r < satirlar.rowCount(); ++r) {
                const double oran = satirlar.value(r, u"KDV"_s).toDouble();
                const double net = satirlar.value(r, u"NETTUTAR"_s).toDouble();
                // Each line is rounded on its own: a net of 123.45 at a rate of 20 gives
                // round(2469.0) / 100 = 24.69 of VAT.
                satirVergileri += std::round(net * oran) / 100;
            }
            araToplam = p->panel()->nettutarl()->text();
            vergi = p->panel()->vergil()->text();
            genelToplam = p->panel()->geneltoplaml()->text();
            durum = p->panel()->sipdurun()->text();
            sizin = p->panel()->sizin()->toPlainText();
            kargo = p->panel()->kargo()->text();
            QTimer::singleShot(0, p, [p] {
                p->resize(1400, 700);
                screenshot(p, u"screenshot-order-detail.png"_s);
                p->accept();
            });
        });
        // Row 0 is made current first, because SiparisiIncele opens the grid's current row and
        // opens nothing without one.
        oncekiler.grid().setCurrentTableRow(0);
        oncekiler.SiparisiIncele();
        QCOMPARE(satirSayisi, 2);
        QCOMPARE(araToplam, ParaYaz(listeNet));
        // The detail's VAT is its lines' VAT at their own rates, and its grand total the list's amount
        // and the one the summary before sending showed.
        QCOMPARE(vergi, ParaYaz(satirVergileri));
        QCOMPARE(vergi, ParaYaz(listeVergi));
        QCOMPARE(genelToplam, ParaYaz(liste.value(0, u"TUTAR"_s).toDouble()));
        QVERIFY2(ozet.contains(u"Tutar    : "_s + genelToplam + u"\r\n"_s), qPrintable(ozet));
        QCOMPARE(durum, u"Alındı"_s);
        QCOMPARE(sizin, u"Öğleden önce"_s);
        QCOMPARE(kargo, sepetSayfasi.kargocombo()->itemText(1));

        // 4. The distributor delivers 2 of the first line.
        QVERIFY2(yolcu.islem().admin({u"order-state"_s, u"--order"_s, QString::number(siparisNo), u"--state"_s, u"5"_s,
                                      u"--deliver"_s, u"1=2"_s, u"--note"_s, u"İlk kısım yolda"_s}),
                 qPrintable(yolcu.islem().error()));

        // 5. The open balances: 3 of the first line, 3 of the second.
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Bakiyeler));
        // The balances window is created when its page is shown, so it is fetched after the switch
        // and checked for null.
        Tbakiyesiparisler *bakiyeler = siparisler.bakiyeSekmesi();
        QVERIFY(bakiyeler);
        QTRY_VERIFY(!bakiyeler->yukleniyor());
        MemoryTable &bakiye = bakiyeler->bakiyesepet();
        const int ilk = satiriBul(bakiye, u"STOK_STOKNO"_s, urunler.at(0));
        const int ikinci = satiriBul(bakiye, u"STOK_STOKNO"_s, urunler.at(1));
        QVERIFY(ilk >= 0 && ikinci >= 0);
        QCOMPARE(bakiye.value(ilk, u"IDNO"_s).toInt(), siparisNo);
        // First line: 5 ordered and 2 delivered leave 3 open; the second line's 3 are untouched.
        QCOMPARE(bakiye.value(ilk, u"TESLIMEDILEN"_s).toDouble(), 2.0);
        QCOMPARE(bakiye.value(ilk, u"KALAN"_s).toDouble(), 3.0);
        QCOMPARE(bakiye.value(ikinci, u"KALAN"_s).toDouble(), 3.0);
        bakiyeler->grid()->setCurrentTableRow(ilk);
        // The footer follows the focused row and fills in later, hence QTRY; the note is the one
        // given to the admin call.
        QTRY_COMPARE(bakiyeler->panel()->sipdurun()->text(), u"Parçalı Hazırlandı"_s);
        QCOMPARE(bakiyeler->panel()->bizim()->toPlainText(), u"İlk kısım yolda"_s);
        screenshot(&form, u"screenshot-balances.png"_s);

        // 6. The first line's balance down to 1.
        answerNextModal<Tbakiyedegistir>([](Tbakiyedegistir *d) {
            d->adet()->setValue(1);
            QTest::mouseClick(d->degistir(), Qt::LeftButton);
        });
        // The answers are queued in the order they are asked for: Yes to the question before the
        // dialog opens, then OK to the message after it.
        sunucu.enqueue(MesajSonucu::Evet);
        sunucu.enqueue(MesajSonucu::Tamam);
        bakiyeler->B2Click();
        QCOMPARE(sunucu.requests().last().text, u"Bakiye Değiştirildi !"_s);
        QTRY_VERIFY(!bakiyeler->yukleniyor());

        // 7. The second line's balance deleted.
        bakiyeler->grid()->setCurrentTableRow(satiriBul(bakiye, u"STOK_STOKNO"_s, urunler.at(1)));
        // Only one answer is queued, Yes to the delete question, because no message follows a
        // delete.
        sunucu.enqueue(MesajSonucu::Evet);
        bakiyeler->B1Click();

        // 8. Shown again, the page has the server's state.
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Sepet));
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Bakiyeler));
        bakiyeler = siparisler.bakiyeSekmesi();
        QTRY_VERIFY(!bakiyeler->yukleniyor());
        MemoryTable &yeniden = bakiyeler->bakiyesepet();
        QList<int> acik;
        for (int r = 0; r < yeniden.rowCount(); ++r)
            if (yeniden.value(r, u"IDNO"_s).toInt() == siparisNo)
                acik.append(yeniden.value(r, u"STOK_STOKNO"_s).toInt());
        // Of the sent order, only the first product is still open.
        QCOMPARE(acik, QList<int>{urunler.at(0)});
        QCOMPARE(yeniden.value(satiriBul(yeniden, u"STOK_STOKNO"_s, urunler.at(0)), u"KALAN"_s).toDouble(), 1.0);
        {
            QSqlQuery q(QSqlDatabase::database(u"siparis-e2e"_s));
            // Checked in the database itself: for the first line, quantity less delivered and
            // cancelled must come to the 1 it was set to, and for the deleted line to 0.
            QVERIFY(q.exec(u"SELECT line_no, quantity - delivered - cancelled FROM order_lines WHERE order_id = %1 "
                           "ORDER BY line_no"_s.arg(siparisNo)));
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toDouble(), 1.0);
            QVERIFY(q.next());
            QCOMPARE(q.value(1).toDouble(), 0.0);
        }

        // 9. The movements of the second product: exactly its lines.
        QList<int> hareketler;
        // Runs when the movements window opens modally: it waits inside for the load, collects
        // every row's product and accepts.
        answerNextModal<Ttumsiparisler>([&hareketler](Ttumsiparisler *d) {
            QTRY_VERIFY(!d->yukleniyor());
            for (int r = 0; r < d->bakiyesepet().rowCount(); ++r)
                hareketler.append(d->bakiyesepet().value(r, u"STOK_STOKNO"_s).toInt());
            d->accept();
        });
        siparisler.HareketlerAc(urunler.at(1));
        // Checked non-empty so that the loop below cannot pass with no rows.
        QVERIFY(!hareketler.isEmpty());
        for (int urun : std::as_const(hareketler))
            QCOMPARE(urun, urunler.at(1));
    }
};

QTEST_MAIN(TestSiparisEndToEnd)
#include "tst_siparis_e2e.moc"
