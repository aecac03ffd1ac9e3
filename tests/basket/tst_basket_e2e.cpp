// The road of one order through the real widgets, against an orvane-server process on a
// temporary database: search, open the product, add three pieces, tick, choose delivery and cargo,
// write a note, confirm, and find the order on the server.
#include "app/TForm1.h"
#include "basket/BasketPage.h"
#include "basket/Sepet.h"
#include "basket/SiparisGonderimi.h"
#include "basket/TONAYSIP.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "catalogue/Tstokayarinti.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/table/MemoryTable.h"
#include "platform/widgets/RadioGroup.h"
#include "server/ServerCall.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"
#include "shell/SearchBar.h"
#include "support/ModalAnswer.h"
#include "support/Screenshot.h"
#include "support/ScriptedPresenter.h"
#include "support/YolcuSunucusu.h"
#include "util/ParaBicimi.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTableView>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;

namespace {

// Types text key by key, Turkish letters included (QTest::keyClicks takes Latin-1 only).
void yaz(QWidget *w, const QString &metin)
{
    // Each character is sent as a click of Key_unknown that carries the character as its text, so
    // the widget inserts it as typed text.
    for (const QChar c : metin)
        QTest::sendKeyEvent(QTest::Click, w, Qt::Key_unknown, QString(c), Qt::NoModifier);
}

} // namespace

class TestBasketEndToEnd : public QObject
{
    Q_OBJECT

    YolcuSunucusu yolcu;

private slots:
    // Starts the server process once for the whole test case; on failure, the process's error is
    // shown.
    void initTestCase() { QVERIFY2(yolcu.baslat(), qPrintable(yolcu.islem().error())); }

    void oneOrderEndToEnd()
    {
        ScriptedPresenter sunucu;
        MainWindowDependencies bag = yolcu.bagimliliklar();
        TForm1 form(std::move(bag));
        // The window is already logged in when construction returns, as the YOLCU user.
        QCOMPARE(form.sbilgi().ADI(), u"YOLCU"_s);
        Katalog *katalog = form.katalog();
        form.resize(1500, 950);
        form.show();
        // Key clicks and mouse clicks below go to the shown, active window.
        QVERIFY(QTest::qWaitForWindowActive(&form));

        // The product: the first of the catalogue, searched by its code.
        QString urunKodu;
        int urunNo = 0;
        {
            // A named connection on the server's database file. It stays registered after this
            // scope, and later checks look it up again as "e2e-check".
            auto veritabani = QSqlDatabase::addDatabase(u"QSQLITE"_s, u"e2e-check"_s);
            veritabani.setDatabaseName(yolcu.islem().database());
            QVERIFY(veritabani.open());
            QSqlQuery q(veritabani);
            QVERIFY(q.exec(u"SELECT id, code FROM products ORDER BY id LIMIT 1"_s) && q.next());
            urunNo = q.value(0).toInt();
            urunKodu = q.value(1).toString();
        }

        // 1. Search.
        QLineEdit *kutu = form.aramaCubugu()->araedit();
        kutu->setFocus();
        QTest::keyClicks(kutu, urunKodu);
        QTest::keyClick(kutu, Qt::Key_Return);
        StokListesi &liste = katalog->stokListesi();
        // Waits up to 10 s for the search box to be enabled again and for rows to arrive; locate
        // gives the product's row, and the check below requires it to be found.
        QTRY_VERIFY_WITH_TIMEOUT(kutu->isEnabled() && liste.stok().rowCount() > 0, 10000);
        const int satir = liste.stok().locate(u"STOK_STOKNO"_s, urunNo);
        QVERIFY(satir >= 0);

        // 2. Open the product and add three pieces.
        QString pencereBasligi;
        // The answer is set up before the double-click that opens the modal dialog. It sets 3
        // pieces, presses add and keeps the title for the check.
        answerNextModal<Tstokayarinti>([&pencereBasligi](Tstokayarinti *d) {
            pencereBasligi = d->windowTitle();
            d->adet()->setValue(3);
            QTest::mouseClick(d->siparisEkle(), Qt::LeftButton);
        });
        liste.grid().setCurrentTableRow(satir);
        const QModelIndex hucre = liste.grid().view()->currentIndex();
        QVERIFY(hucre.isValid());
        // A single click selects the cell, then a double-click on the same point opens the
        // product.
        QTest::mouseClick(liste.grid().view()->viewport(), Qt::LeftButton, {},
                          liste.grid().view()->visualRect(hucre).center());
        QTest::mouseDClick(liste.grid().view()->viewport(), Qt::LeftButton, {},
                           liste.grid().view()->visualRect(hucre).center());
        QCOMPARE(pencereBasligi, u"Sepete Ekle"_s);

        // 3. The basket with its line and totals.
        PageArea *sayfalar = form.sayfalar();
        sayfalar->setCurrentWidget(sayfalar->sayfa(Sayfa::Sepet));
        Sepet &sepet = *form.sepetIslemleri();
        BasketPage &sayfa = *sepet.sayfa();
        // The tab caption is the line count, "=", then the page name, as SayfaBasligi makes it.
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::Sepet))), u"1=Sepet"_s);
        QCOMPARE(sepet.sepet().rowCount(), 1);
        QCOMPARE(sepet.sepet().value(0, u"STOKNO"_s).toInt(), urunNo);
        QCOMPARE(sepet.sepet().value(0, u"MIKTAR"_s).toDouble(), 3.0);
        // The server hands a new line over ticked; untick everything to tick it by hand.
        QVERIFY(sepet.toplam().genel > 0);
        // With nothing ticked, the general total reads "0,00".
        QTest::mouseClick(sayfa.secimleriKaldir(), Qt::LeftButton);
        QCOMPARE(sayfa.geneltoplaml()->text(), u"0,00"_s);

        // 4. Tick the line on its "Seç" cell.
        DataGrid &grid = *sayfa.sepetgrid();
        // The click and double-click go to the centre of the SEC cell of the first row.
        const QRect sec = grid.view()->visualRect(grid.model()->index(0, grid.columnIndex(u"SEC"_s)));
        QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, sec.center());
        QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, sec.center());
        const double tutar = sepet.sepet().value(0, u"TUTAR"_s).toDouble();
        const double indirim = sepet.sepet().value(0, u"INDIRIMTUTAR"_s).toDouble();
        const double vergi = sepet.sepet().value(0, u"VERGITUTARI"_s).toDouble();
        QCOMPARE(sayfa.aratoplaml()->text(), ParaYaz(tutar));
        // The expected total rounds amount minus discount, adds tax and rounds again; for tutar
        // 100, indirim 10 and vergi 18 this is Yuvarla2(18 + 90) = 108.
        const QString genel = ParaYaz(Yuvarla2(vergi + Yuvarla2(tutar - indirim)));
        QCOMPARE(sayfa.geneltoplaml()->text(), genel);
        QVERIFY(tutar > 0);

        // 5. Delivery, cargo type and company, and a note of two lines.
        QTest::mouseClick(sayfa.teslimbox()->button(0), Qt::LeftButton);
        QTest::mouseClick(sayfa.boxkargo()->button(1), Qt::LeftButton);
        QTRY_COMPARE(sayfa.kargocombo()->count(), 5);
        sayfa.kargocombo()->setCurrentIndex(2);
        const QString firmaAdi = sayfa.kargocombo()->currentText();
        QTest::mouseClick(sayfa.aciklamagir()->viewport(), Qt::LeftButton);
        yaz(sayfa.aciklamagir(), u"Öğleden önce lütfen"_s);
        // Return inside the note starts a new line, so the note holds a "\n" between its two
        // lines.
        QTest::keyClick(sayfa.aciklamagir(), Qt::Key_Return);
        yaz(sayfa.aciklamagir(), u"arka kapıya bırakın"_s);
        screenshot(&form, u"screenshot-basket.png"_s);

        // 6. Send, confirm "Evet".
        QString ozet;
        answerNextModal<TONAYSIP>([&ozet](TONAYSIP *d) {
            ozet = d->ozet();
            screenshot(d, u"screenshot-order-confirm.png"_s);
            QTest::mouseClick(d->evetButonu(), Qt::LeftButton);
        });
        // Queued before the send, so it answers the one message that the send shows.
        sunucu.enqueue(MesajSonucu::Tamam);
        QTest::mouseClick(sayfa.gonderButonu(), Qt::LeftButton);
        // Each label is padded and the lines are joined with CRLF, while the note keeps its own
        // "\n".
        QCOMPARE(ozet, u"Kullanıcı: YOLCU\r\nCari     : "_s + form.sbilgi().CariAdi() + u"\r\nTeslim   : "_s +
                           sayfa.teslimbox()->text(0) + u"\r\nKargo    : "_s + sayfa.boxkargo()->text(1) +
                           u"\r\nTutar    : "_s + genel + u"\r\nKargo    : "_s + firmaAdi +
                           u"\r\nAçıklama : Öğleden önce lütfen\narka kapıya bırakın"_s);

        // 7. The message, the reloaded basket, the emptied note.
        QCOMPARE(sunucu.requests().size(), 1);
        QCOMPARE(sunucu.requests().first().text, u"Siparişiniz Gönderildi !"_s);
        QCOMPARE(sepet.sepet().rowCount(), 0);
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::Sepet))), u"0=Sepet"_s);
        QCOMPARE(sayfa.aciklamagir()->toPlainText(), QString());
        // The cargo company choice survives the reload.
        QCOMPARE(sayfa.kargocombo()->currentText(), firmaAdi);
        // The balances counter is the server's count again, with the pieces of the order still to come.
        QSqlQuery acik(QSqlDatabase::database(u"e2e-check"_s));
        // Sums what is still to come (ordered minus delivered minus cancelled) over the account's
        // open lines; COALESCE gives 0 when there are none.
        QVERIFY(acik.exec(u"SELECT COALESCE(SUM(l.quantity - l.delivered - l.cancelled), 0) FROM order_lines l "
                          "JOIN orders o ON o.id = l.order_id WHERE o.account_id = %1 "
                          "AND l.quantity - l.delivered - l.cancelled > 0"_s.arg(form.sbilgi().CARINO())) &&
                acik.next());
        // Polled, because the caption updates after the order is sent, and compared with the
        // caption SayfaBasligi makes from that sum in the default locale.
        QTRY_COMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::Bakiyeler))),
                     SayfaBasligi(acik.value(0).toDouble(), u"Bakiyeler"_s, QLocale()));

        // 8. The order on the server.
        auto veritabani = QSqlDatabase::database(u"e2e-check"_s);
        QSqlQuery siparis(veritabani);
        QVERIFY(siparis.exec(u"SELECT o.id, o.customer_note, o.delivery_id, o.cargo_kind_id, o.cargo_company_id "
                             "FROM orders o JOIN accounts a ON a.id = o.account_id WHERE a.id = %1 "
                             "ORDER BY o.id DESC LIMIT 1"_s.arg(form.sbilgi().CARINO())));
        QVERIFY(siparis.next());
        const int siparisNo = siparis.value(0).toInt();
        QCOMPARE(siparis.value(1).toString(), u"Öğleden önce lütfen\narka kapıya bırakın"_s);
        // Delivery and cargo kind are compared with the ids of the buttons clicked, and the
        // company with SIRANO in row 1 of the basket order's cargo table.
        QCOMPARE(siparis.value(2).toInt(), sayfa.teslimbox()->id(0));
        QCOMPARE(siparis.value(3).toInt(), sayfa.boxkargo()->id(1));
        QCOMPARE(siparis.value(4).toInt(), sepet.siparis().kargo().value(1, u"SIRANO"_s).toInt());
        QSqlQuery satirlar(veritabani);
        QVERIFY(satirlar.exec(u"SELECT product_id, quantity FROM order_lines WHERE order_id = %1"_s.arg(siparisNo)));
        QVERIFY(satirlar.next());
        QCOMPARE(satirlar.value(0).toInt(), urunNo);
        QCOMPARE(satirlar.value(1).toDouble(), 3.0);
        // The order holds exactly this one line.
        QVERIFY(!satirlar.next());

        // 9. Another send with nothing ticked, and not a repeat of the last order: no empty order.
        QSqlQuery sayac(veritabani);
        // The order count before the direct call, to prove below that no row was added.
        QVERIFY(sayac.exec(u"SELECT COUNT(*) FROM orders"_s) && sayac.next());
        const qint64 siparisler = sayac.value(0).toLongLong();
        bool yeniden = true;
        // Calls SiparisKaydet directly, outside the page, reusing the last order's company id;
        // ok() only says that the call itself completed.
        QVERIFY(ServerCall::call(form.bagc(), [&](TServerMethods1Client &p) {
                    yeniden = p.SiparisKaydet(ServerCall::kopya(form.sbilgi()), form.sbilgi().CARINO(),
                                              sayfa.teslimbox()->id(0), sayfa.boxkargo()->id(1), u"tekrar"_s,
                                              form.sbilgi().Sirano(), siparis.value(4).toInt());
                }).ok());
        // The server refuses the order, and the count below is unchanged.
        QVERIFY(!yeniden);
        QVERIFY(sayac.exec(u"SELECT COUNT(*) FROM orders"_s) && sayac.next());
        QCOMPARE(sayac.value(0).toLongLong(), siparisler);
    }
};

QTEST_MAIN(TestBasketEndToEnd)
#include "tst_basket_e2e.moc"
