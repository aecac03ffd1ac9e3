/*
 * Drives the basket page through a BasketFixture that starts the main window against a server
 * whose methods each test can replace, then checks what reaches the screen, the server and the
 * user. Tests either call basket methods directly or click the page's buttons and grid cells. They
 * read results from per-method call counts, the server's stored lines, the message and report
 * lists the fixture collects, and the page's labels. Modal questions are answered ahead of time:
 * plain questions come from the presenter's queue, and the order confirmation dialog is handled
 * through answerNextModal. Data-driven slots pair with a _data slot that fills the rows QFETCH
 * reads.
 */
#include "BasketFixture.h"

#include "app/TForm1.h"
#include "basket/BasketPage.h"
#include "basket/Sepet.h"
#include "basket/SiparisGonderimi.h"
#include "basket/TONAYSIP.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "platform/widgets/RadioGroup.h"
#include "shell/PageArea.h"
#include "shell/SearchBar.h"
#include "support/BackgroundSteps.h"
#include "support/CallGate.h"
#include "support/ModalAnswer.h"
#include "util/ParaBicimi.h"

#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <atomic>

using namespace Qt::StringLiterals;

// A basket line for the totals: SEC, TUTAR, INDIRIMTUTAR, VERGITUTARI.
using TotalsLines = QList<QList<double>>;

namespace {

// The exact text the page shows when the server cannot be reached; it is compared whole, so any
// change in wording fails every test that cuts the connection.
const QString connectionMessage = u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s;

// Builds the basket table by hand with only the fields the totals read, so ToplamHesapla can be
// tested without server lines. Each TotalsLines entry needs four numbers in SEC, TUTAR,
// INDIRIMTUTAR, VERGITUTARI order; SEC is cast to int, so 1.0 becomes 1.
void fillTotalsTable(MemoryTable &sepet, const TotalsLines &lines)
{
    sepet.create({{u"SIRANO"_s, FieldType::Int32, 0},
                  {u"SEC"_s, FieldType::Int32, 0},
                  {u"TUTAR"_s, FieldType::Double, 0},
                  {u"INDIRIMTUTAR"_s, FieldType::Double, 0},
                  {u"VERGITUTARI"_s, FieldType::Double, 0}});
    // Line numbers start at 1 and rise by one per entry: three entries get SIRANO 1, 2 and 3.
    int sirano = 0;
    for (const QList<double> &line : lines)
        QVERIFY(sepet.appendRow({++sirano, int(line.at(0)), line.at(1), line.at(2), line.at(3)}));
}

// Returns the on-screen rectangle, in viewport coordinates, of the cell at the shown row and the
// column bound to field. Tests click its center, so the row must be visible and the column shown.
QRect cellRect(const DataGrid &grid, int shownRow, const QString &field)
{
    return grid.view()->visualRect(grid.model()->index(shownRow, grid.columnIndex(field)));
}

// The delivery, cargo type and company choices of a complete order on the demo data.
void chooseDeliveryAndCargo(BasketPage &page, int companyIndex)
{
    // The demo data offers more than one delivery option and preselects the second one, at index
    // 1; every test using this helper stops here if that changes.
    QVERIFY(page.teslimbox()->count() > 1);
    QCOMPARE(page.teslimbox()->itemIndex(), 1);
    QVERIFY(page.boxkargo()->count() > 0);
    QTest::mouseClick(page.boxkargo()->button(0), Qt::LeftButton);
    // Choosing a cargo type fills the company combo; QTRY_VERIFY keeps the event loop running
    // until the combo holds companyIndex, or fails after its timeout.
    QTRY_VERIFY(page.kargocombo()->count() > companyIndex);
    page.kargocombo()->setCurrentIndex(companyIndex);
}

// A number argument as the server received it: whole numbers as int32, the others as double.
double number(const RpcValue &v)
{
    // Reads int32 and double arguments alike as double: 4 sent as an int32 reads as 4.0, and 7.25
    // sent as a double reads as 7.25. Any other kind falls back to the number field.
    return v.kind == RpcValue::Kind::Double ? v.real : double(v.number);
}

// Counts lines whose SEC is exactly 1; a missing SEC reads as 0, and any other value, such as 2,
// is not counted.
int tickedLines(const QList<QVariantMap> &lines)
{
    int n = 0;
    for (const QVariantMap &l : lines)
        n += l.value(u"SEC"_s).toInt() == 1 ? 1 : 0;
    return n;
}

} // namespace

// Each test gets a new BasketFixture from init and drops it in cleanup, so server replacements,
// call counts and messages never carry over between test functions or data rows. f is valid only
// between those two slots.
class TestBasketPage : public QObject
{
    Q_OBJECT

    std::unique_ptr<BasketFixture> f;

    // Starts the window on the server with the given lines in the basket and shows the basket.
    void startWithLines(const QList<std::pair<int, double>> &products)
    {
        // Products are added after start and before the window is shown, so the basket already
        // holds them when showBasket loads the page.
        f->start();
        for (const auto &[product, quantity] : products)
            f->addProduct(product, quantity);
        f->window().show();
        // Waits until the window is exposed, so later clicks and cell rectangles act on laid-out
        // widgets.
        QVERIFY(QTest::qWaitForWindowExposed(&f->window()));
        f->showBasket();
    }

private slots:
    // Every expected amount is written for the Turkish locale: a dot groups thousands and a comma
    // marks decimals, as in 1.234,50.
    void initTestCase() { QLocale::setDefault(QLocale(QLocale::Turkish, QLocale::Turkey)); }
    void init() { f = std::make_unique<BasketFixture>(); }
    void cleanup() { f.reset(); }

    // Each row lists the basket lines and the five label texts in the order subtotal, discount,
    // net, VAT, grand total, then whether the discount row and the VAT row are shown.
    void totals_data()
    {
        QTest::addColumn<TotalsLines>("lines");
        QTest::addColumn<QStringList>("shown"); // T, I, N, V, G
        QTest::addColumn<bool>("discountRow");
        QTest::addColumn<bool>("vatRow");

        // Net is subtotal less discount, 100 − 10 = 90, and the grand total adds VAT, 90 + 16,20 =
        // 106,20.
        QTest::newRow("one ticked line") << TotalsLines{{1, 100, 10, 16.20}}
                                         << QStringList{u"100,00"_s, u"10,00"_s, u"90,00"_s, u"16,20"_s, u"106,20"_s}
                                         << true << true;
        // Only SEC equal to 1 counts: the SEC 0 line and the SEC 2 line worth 500 both leave the
        // sums of the first line unchanged.
        QTest::newRow("unticked lines do not count")
            << TotalsLines{{1, 100, 10, 16.20}, {0, 999, 99, 99}, {2, 500, 0, 90}}
            << QStringList{u"100,00"_s, u"10,00"_s, u"90,00"_s, u"16,20"_s, u"106,20"_s} << true << true;
        // The discount row shows only above 1,00. Exactly 1,00 is hidden yet still taken off: 50 −
        // 1 = 49 and 49 + 9 = 58.
        QTest::newRow("discount exactly 1.00 hidden")
            << TotalsLines{{1, 50, 1.00, 9}} << QStringList{u"50,00"_s, u"1,00"_s, u"49,00"_s, u"9,00"_s, u"58,00"_s}
            << false << true;
        // One cent more shows the row: 50 − 1,01 = 48,99, and adding 9 VAT gives 57,99.
        QTest::newRow("discount 1.01 shown")
            << TotalsLines{{1, 50, 1.01, 9}} << QStringList{u"50,00"_s, u"1,01"_s, u"48,99"_s, u"9,00"_s, u"57,99"_s}
            << true << true;
        // VAT of 0,90 hides the VAT row but is still added to the total, 10 + 0,90 = 10,90; the
        // zero discount is hidden too.
        QTest::newRow("VAT 0.90 hidden") << TotalsLines{{1, 10, 0, 0.90}}
                                         << QStringList{u"10,00"_s, u"0,00"_s, u"10,00"_s, u"0,90"_s, u"10,90"_s}
                                         << false << false;
        // With no line ticked every sum is 0,00 and both optional rows are hidden, exactly as for
        // an empty basket.
        QTest::newRow("nothing ticked") << TotalsLines{{0, 100, 10, 16.20}, {0, 5, 0, 1}}
                                        << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s} << false
                                        << false;
        QTest::newRow("empty basket") << TotalsLines{}
                                      << QStringList{u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s, u"0,00"_s} << false
                                      << false;
        // Three ticked lines: subtotal 1234,5 + 0,01 + 1000000 = 1001234,51; net 1001234,51 −
        // 123,45 = 1001111,06; VAT 222,21 + 200000 = 200222,21; grand total 1001111,06 + 200222,21
        // = 1201333,27. The expected texts keep cent precision with no drift.
        QTest::newRow("sums rounded as they grow")
            << TotalsLines{{1, 1234.5, 123.45, 222.21}, {1, 0.01, 0, 0}, {1, 1000000, 0, 200000}}
            << QStringList{u"1.001.234,51"_s, u"123,45"_s, u"1.001.111,06"_s, u"200.222,21"_s, u"1.201.333,27"_s}
            << true << true;
    }

    // Fills the basket table directly, bypassing the server, then reads the five labels after
    // ToplamHesapla.
    void totals()
    {
        QFETCH(TotalsLines, lines);
        QFETCH(QStringList, shown);
        QFETCH(bool, discountRow);
        QFETCH(bool, vatRow);
        f->start();
        fillTotalsTable(f->basket().sepet(), lines);
        f->basket().ToplamHesapla();
        BasketPage &p = f->page();
        const QStringList actual = {p.aratoplaml()->text(), p.indiriml()->text(), p.nettutarl()->text(),
                                    p.vergil()->text(), p.geneltoplaml()->text()};
        QCOMPARE(actual, shown);
        // Each optional label is checked together with its heading, so a row can't show a value
        // without its caption, or a caption without its value.
        QCOMPARE(!p.indiriml()->isHidden(), discountRow);
        QCOMPARE(!p.indirimBaslik()->isHidden(), discountRow);
        QCOMPARE(!p.vergil()->isHidden(), vatRow);
        QCOMPARE(!p.vergiBaslik()->isHidden(), vatRow);
        // The subtotal, net and grand total rows stay visible in every data row, even when all of
        // them read 0,00.
        QVERIFY(!p.aratoplaml()->isHidden() && !p.nettutarl()->isHidden() && !p.geneltoplaml()->isHidden());
    }

    void showingLoadsBasketCaptionFooterWarningAndChoices()
    {
        // Two products with quantities 2 and 5 give two lines; their count and quantities drive
        // the tab caption and the grid footers.
        startWithLines({{900001, 2}, {900003, 5}});
        PageArea *sayfalar = f->window().sayfalar();
        // The tab caption puts the number of basket lines before the page name.
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::Sepet))), u"2=Sepet"_s);
        const DataGrid &grid = *f->page().sepetgrid();
        // The VERILISTARIHI footer shows the line count, 2, while the MIKTAR footer sums the
        // quantities, 2 + 5 = 7.
        QCOMPARE(grid.footerText(u"VERILISTARIHI"_s), u"2"_s);
        QCOMPARE(grid.footerText(u"MIKTAR"_s), u"7"_s);
        double net = 0;
        for (const QVariantMap &line : f->serverLines())
            net += line.value(u"NETTUTAR"_s).toDouble();
        // The net footer must equal the server's own NETTUTAR sum formatted by ParaYaz, so the two
        // must not round differently.
        QCOMPARE(grid.footerText(u"NETTUTAR"_s), ParaYaz(net));
        // The stand-in ticks new lines; unticked, the totals are zero while the footer sums every line.
        QVERIFY(f->basket().toplam().genel > 0);
        // Clicking the page's button rather than calling the basket directly also checks that the
        // button is connected.
        QTest::mouseClick(f->page().secimleriKaldir(), Qt::LeftButton);
        QCOMPARE(f->page().geneltoplaml()->text(), u"0,00"_s);
        QCOMPARE(grid.footerText(u"MIKTAR"_s), u"7"_s);
        QCOMPARE(grid.footerText(u"NETTUTAR"_s), ParaYaz(net));
        // The overdue balance warning comes from the demo account and is formatted in the Turkish
        // amount format.
        QCOMPARE(f->page().lbluyarbakiye()->text(), u"Vadesi 30 gün geçmiş 1.234,50 TL bakiyeniz bulunmaktadır !"_s);
        // Three delivery options with the second one preselected, and three cargo types with none
        // chosen until the user picks one.
        QCOMPARE(f->page().teslimbox()->count(), 3);
        QCOMPARE(f->page().teslimbox()->itemIndex(), 1);
        QCOMPARE(f->page().teslimbox()->text(1), u"Kargo ile Gönderim"_s);
        QCOMPARE(f->page().boxkargo()->count(), 3);
        QCOMPARE(f->page().boxkargo()->itemIndex(), -1);
        // Customer type 3 does not see the status column, nor may pick it.
        QVERIFY(!grid.isColumnVisible(u"DURUM"_s));
        QVERIFY(!grid.isColumnInChooser(u"DURUM"_s));
        QVERIFY(f->messages().isEmpty());
    }

    void columnsByCustomerType_data()
    {
        QTest::addColumn<QString>("machine");
        QTest::addColumn<bool>("status");
        QTest::addColumn<bool>("remaining");
        // The fixture's machine names pick the customer type the session gets; each row states
        // whether DURUM and KALAN are both shown and offered in the column chooser.
        QTest::newRow("type 3: no status column") << StandinFixture::customerMachine << false << false;
        QTest::newRow("type 1: remaining quantity") << StandinFixture::staffMachine << true << true;
        // Type 4 keeps the grid as it starts: DURUM shown and KALAN hidden.
        QTest::newRow("type 4: as the grid starts") << StandinFixture::typeFourMachine << true << false;
    }

    void columnsByCustomerType()
    {
        QFETCH(QString, machine);
        QFETCH(bool, status);
        QFETCH(bool, remaining);
        f->start(machine);
        const DataGrid &grid = *f->page().sepetgrid();
        QCOMPARE(grid.isColumnVisible(u"DURUM"_s), status);
        QCOMPARE(grid.isColumnInChooser(u"DURUM"_s), status);
        QCOMPARE(grid.isColumnVisible(u"KALAN"_s), remaining);
        QCOMPARE(grid.isColumnInChooser(u"KALAN"_s), remaining);
        // In every row SEC is visible and never offered in the chooser, so the user can't hide it.
        QVERIFY(grid.isColumnVisible(u"SEC"_s) && !grid.isColumnInChooser(u"SEC"_s));
    }

    void narrowScreenFitsColumnsToTheirContent()
    {
        // The test screen is narrower than 1152 pixels: a resized grid fits every column to its content.
        startWithLines({{900001, 2}, {900003, 5}});
        // The check below means something only on a screen no wider than 1152 pixels; on a wider
        // test screen the test fails here instead of passing silently.
        QVERIFY(f->window().screen()->geometry().width() <= 1152);
        // The 1300 pixel width leaves room above the 1000 pixel check below.
        f->window().resize(1300, 850);
        const DataGrid &grid = *f->page().sepetgrid();
        const QAbstractItemView *gorunum = grid.view();
        // Layout happens through the event loop, so the width is polled until the resize has
        // reached the grid.
        QTRY_VERIFY(grid.width() > 1000);
        // Each visible column must be at least as wide as its content's size hint; on failure the
        // message names the field of the column that is too narrow.
        for (int kolon : grid.visibleColumns()) {
            QVERIFY2(grid.view()->columnWidth(kolon) >= gorunum->sizeHintForColumn(kolon),
                     qPrintable(grid.columns().at(kolon).field));
        }
    }

    void tickToggleOnTheSecCell()
    {
        startWithLines({{900001, 1}});
        // Unticking first puts the line at SEC 0, and the call count taken afterwards isolates the
        // calls made by the clicks on the cell.
        QTest::mouseClick(f->page().secimleriKaldir(), Qt::LeftButton);
        const int unticks = f->calls(u"SepetSecimGuncelle"_s);
        DataGrid &grid = *f->page().sepetgrid();
        const QRect cell = cellRect(grid, 0, u"SEC"_s);
        // Together, a click and a double click on the SEC cell must send exactly one
        // SepetSecimGuncelle call and leave one ticked line on the server.
        QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f->calls(u"SepetSecimGuncelle"_s), unticks + 1);
        QCOMPARE(tickedLines(f->serverLines()), 1);
        const double gross = f->serverLines().first().value(u"TUTAR"_s).toDouble();
        // With one line ticked the subtotal equals that line's TUTAR on the server, so the local
        // totals were recomputed after the tick.
        QCOMPARE(f->basket().toplam().toplam, gross);
        QVERIFY(f->basket().toplam().genel > 0);

        // A second double click toggles the same line back with one more call, and the grand total
        // returns to 0,00.
        QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
        QCOMPARE(f->calls(u"SepetSecimGuncelle"_s), unticks + 2);
        QCOMPARE(tickedLines(f->serverLines()), 0);
        QCOMPARE(f->page().geneltoplaml()->text(), u"0,00"_s);
        QVERIFY(f->messages().isEmpty());
    }

    void tickAllAndUntickAll()
    {
        startWithLines({{900001, 1}, {900002, 2}, {900003, 3}});
        const int before = f->calls(u"SepetSecimGuncelle"_s);
        // Unticking three lines sends one SepetSecimGuncelle per line, three in all, and zeroes
        // the subtotal.
        QTest::mouseClick(f->page().secimleriKaldir(), Qt::LeftButton);
        QCOMPARE(f->calls(u"SepetSecimGuncelle"_s), before + 3);
        QCOMPARE(tickedLines(f->serverLines()), 0);
        QCOMPARE(f->page().aratoplaml()->text(), u"0,00"_s);
        // Focus is moved to the page first, so the later focus check shows that ticking all hands
        // focus to the search box.
        f->page().setFocus();

        // Ticking all sends three more calls, six since the start, and the subtotal becomes the
        // sum of every line's TUTAR on the server.
        QTest::mouseClick(f->page().hepsiniSec(), Qt::LeftButton);
        QCOMPARE(f->calls(u"SepetSecimGuncelle"_s), before + 6);
        QCOMPARE(tickedLines(f->serverLines()), 3);
        double gross = 0;
        for (const QVariantMap &line : f->serverLines())
            gross += line.value(u"TUTAR"_s).toDouble();
        QCOMPARE(f->basket().toplam().toplam, gross);
        // Focus moves through the event loop, so it is polled.
        QTRY_VERIFY(f->window().aramaCubugu()->araedit()->hasFocus());
    }

    void tickAllWithTheServerGoneShowsOneMessage()
    {
        startWithLines({{900001, 1}, {900002, 2}, {900003, 3}});
        QTest::mouseClick(f->page().secimleriKaldir(), Qt::LeftButton);
        // The connection is cut after unticking, so the server holds all three lines at SEC 0.
        f->cutConnection();
        QTest::mouseClick(f->page().hepsiniSec(), Qt::LeftButton);
        // Three lines fail to update, yet the user sees the connection message only once.
        QCOMPARE(f->messages(), QStringList{connectionMessage});
        // The ticks stay on screen until the next reload, and count in the totals.
        QCOMPARE(f->basket().sepet().locate(u"SEC"_s, 0), -1);
        QVERIFY(f->basket().toplam().toplam > 0);
        // The server still counts no ticked line, so screen and server now disagree.
        QCOMPARE(tickedLines(f->serverLines()), 0);
    }

    void tickRefusedByTheServerComesBack_data()
    {
        QTest::addColumn<bool>("all");
        QTest::newRow("one line on its Seç cell") << false;
        QTest::newRow("Seçimleri Kaldır") << true;
    }

    void tickRefusedByTheServerComesBack()
    {
        // Another user of the shared basket deleted the line meanwhile: the server refuses the tick.
        QFETCH(bool, all);
        // Every SepetSecimGuncelle call now fails with a MethodError that carries the line's
        // sirano, so the report text names the refused line.
        f->replace(u"SepetSecimGuncelle"_s, [](const MethodArgs &args, const CallContext &) -> QList<RpcValue> {
            throw MethodError(u"Sepet satırı bulunamadı: %1"_s.arg(args.int32(u"sirano")));
        });
        startWithLines({{900001, 1}, {900003, 2}});
        // New lines start ticked, so the gross total before the click is the one the server's
        // ticks give back after the reload.
        const double gross = f->basket().toplam().toplam;
        QVERIFY(gross > 0);
        // Row 0 is the line both paths touch first; its SIRANO is the one the expected report
        // names.
        const int sirano = f->basket().sepet().value(0, u"SIRANO"_s).toInt();
        const int reloads = f->calls(u"SepetVer2"_s);
        if (all) {
            QTest::mouseClick(f->page().secimleriKaldir(), Qt::LeftButton);
        } else {
            DataGrid &grid = *f->page().sepetgrid();
            const QRect cell = cellRect(grid, 0, u"SEC"_s);
            QTest::mouseClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
            QTest::mouseDClick(grid.view()->viewport(), Qt::LeftButton, {}, cell.center());
        }
        // One report with the server's own text, and the ticks as the server holds them.
        QCOMPARE(f->reports(), QStringList{u"Sepet satırı bulunamadı: %1"_s.arg(sirano)});
        // One call is made even for the all-lines button, because the first refusal stops the
        // rest.
        QCOMPARE(f->calls(u"SepetSecimGuncelle"_s), 1);
        // A refusal causes exactly one reload of the basket, which brings back the ticks as the
        // server holds them.
        QCOMPARE(f->calls(u"SepetVer2"_s), reloads + 1);
        QCOMPARE(f->basket().sepet().locate(u"SEC"_s, 0), -1);
        // After the reload no line is at SEC 0, and the gross total matches its value before the
        // click.
        QCOMPARE(f->basket().toplam().toplam, gross);
        QVERIFY(f->messages().isEmpty());
    }

    void overdueWarningWhenTheCallFails_data()
    {
        QTest::addColumn<bool>("reachable");
        QTest::addColumn<QString>("label");
        // The server answers with an error: the label is emptied, no message.
        QTest::newRow("server error") << true << QString();
        // The server cannot be reached: the label keeps what it showed, no message.
        QTest::newRow("unreachable") << false << u"önceki uyarı"_s;
    }

    void overdueWarningWhenTheCallFails()
    {
        QFETCH(bool, reachable);
        QFETCH(QString, label);
        // CariVadeGunGecmismiBul fails in both rows; what differs is whether the call reaches the
        // server at all.
        f->replace(u"CariVadeGunGecmismiBul"_s, [](const MethodArgs &, const CallContext &) -> QList<RpcValue> {
            throw MethodError(u"Bakiye okunamadı"_s);
        });
        f->start();
        // A known text is put in the label first, so each row can show whether it was cleared or
        // kept.
        f->page().lbluyarbakiye()->setText(u"önceki uyarı"_s);
        if (!reachable)
            f->cutConnection();
        PageArea *sayfalar = f->window().sayfalar();
        // Activating the basket page starts the overdue warning lookup.
        sayfalar->etkinlestir(Sayfa::Sepet);
        // When the server is reachable the call is awaited first, so the background wait below
        // covers its result.
        if (reachable)
            QTRY_COMPARE(f->calls(u"CariVadeGunGecmismiBul"_s), 1);
        // The warning's own step ends on its own thread, then its completion runs here.
        QVERIFY(waitForBackgroundSteps());
        QCOMPARE(f->page().lbluyarbakiye()->text(), label);
        // Neither row shows the server's error text as a message or files a report.
        QVERIFY(!f->messages().contains(u"Bakiye okunamadı"_s));
        QVERIFY(f->reports().isEmpty());
    }

    void addAndChangeSendEveryField()
    {
        // What the basket sends, field by field, as the server receives it.
        QList<RpcValue> added;
        QList<RpcValue> changed;
        // Each replacement records the arguments, then forwards them to the fixture's own method
        // so that the server still stores and updates the line.
        f->replace(u"SepetEkle2"_s, [&](const MethodArgs &args, const CallContext &context) {
            added = args.values();
            return f->standinMethod(u"SepetEkle2"_s)(args, context);
        });
        f->replace(u"SepetGuncelle2"_s, [&](const MethodArgs &args, const CallContext &context) {
            changed = args.values();
            return f->standinMethod(u"SepetGuncelle2"_s)(args, context);
        });
        // Started with an empty basket, so the added line is the only one.
        startWithLines({});
        const TSonucBilgisi &oturum = f->window().sbilgi();
        // A stock table with the fields SepetSatirEkle reads. The second row differs from the
        // first in every value, so reading the wrong row would show in every position.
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
        QVERIFY(stok.appendRow({900001, u"BARKOD-1"_s, u"ADI 1"_s, 18.0, 12.5, 1.0, 2.0, 3.0, 4.0, 0}));
        QVERIFY(stok.appendRow({900003, u"BARKOD-3"_s, u"ADI 3"_s, 10.0, 7.25, 5.0, 6.0, 7.0, 8.0, 1}));
        // Row 1 is made current, so product 900003 is added with quantity 4.
        stok.setCurrentRow(1);
        f->basket().SepetSatirEkle(stok, 4);
        // SepetEkle2 takes 14 arguments, starting with the session record text.
        QCOMPARE(added.size(), 14);
        QCOMPARE(StandinFixture::record(oturum).text, added.at(0).text);
        // Argument positions: 1 CARINO, 2 product 900003, 5 quantity 4, 6 KDV 10, 7 price 7,25, 8
        // IND1 5, 9 the user's Sirano, 10 K 1, and 11 to 13 IND2 to IND4. Positions 3 and 4 carry
        // barcode and name as text.
        const QList<std::pair<int, double>> numbers = {
            {1, oturum.CARINO()}, {2, 900003}, {5, 4},  {6, 10}, {7, 7.25}, {8, 5},
            {9, oturum.Sirano()}, {10, 1},     {11, 6}, {12, 7}, {13, 8}};
        for (const auto &[position, value] : numbers)
            QCOMPARE(number(added.at(position)), value);
        QCOMPARE(added.at(3).text, u"BARKOD-3"_s);
        QCOMPARE(added.at(4).text, u"ADI 3"_s);

        // The line as the server stored it, changed to 3 pieces at 9.75.
        const MemoryTable &sepet = f->basket().sepet();
        QCOMPARE(sepet.rowCount(), 1);
        const int sirano = sepet.value(0, u"SIRANO"_s).toInt();
        // The server's stored line is read before the change, so its VAT, discount rates, barcode
        // and name can be matched against what the change sends.
        const QVariantMap line = f->serverLines().first();
        // The arguments are sirano, price, quantity: 9,75 lands at position 7 and 3 lands at
        // position 5.
        f->basket().SepetSatirGuncelle(sirano, 9.75, 3);
        QCOMPARE(changed.size(), 14);
        QCOMPARE(StandinFixture::record(oturum).text, changed.at(0).text);
        // Unlike an add, position 2 is sent as 0 and position 10 carries the line's sirano instead
        // of K; the other numbers come from the stored line.
        const QList<std::pair<int, double>> changes = {{1, oturum.CARINO()},
                                                       {2, 0},
                                                       {5, 3},
                                                       {6, line.value(u"KDV"_s).toDouble()},
                                                       {7, 9.75},
                                                       {8, line.value(u"INDIRIMORANI1"_s).toDouble()},
                                                       {9, oturum.Sirano()},
                                                       {10, sirano},
                                                       {11, line.value(u"INDIRIMORANI2"_s).toDouble()},
                                                       {12, line.value(u"INDIRIMORANI3"_s).toDouble()},
                                                       {13, line.value(u"INDIRIMORANI4"_s).toDouble()}};
        for (const auto &[position, value] : changes)
            QCOMPARE(number(changed.at(position)), value);
        QCOMPARE(changed.at(3).text, line.value(u"BARKOD"_s).toString());
        QCOMPARE(changed.at(4).text, line.value(u"STOKADI"_s).toString());
        // The server's line now holds 3 pieces.
        QCOMPARE(f->serverLines().first().value(u"MIKTAR"_s).toDouble(), 3.0);
    }

    void deleteLine_data()
    {
        QTest::addColumn<int>("answer");
        QTest::addColumn<int>("linesAfter");
        QTest::addColumn<QStringList>("messages");
        // The queued answer decides the outcome: only Evet sends the delete and adds the
        // confirmation message, so two lines drop to one.
        QTest::newRow("No: nothing sent")
            << int(MesajSonucu::Hayir) << 2 << QStringList{u"Satırı silmek istiyor musunuz "_s};
        QTest::newRow("dialog closed: nothing sent")
            << int(MesajSonucu::Vazgec) << 2 << QStringList{u"Satırı silmek istiyor musunuz "_s};
        QTest::newRow("Yes: deleted") << int(MesajSonucu::Evet) << 1
                                      << QStringList{u"Satırı silmek istiyor musunuz "_s, u"Satır silindi !"_s};
    }

    void deleteLine()
    {
        QFETCH(int, answer);
        QFETCH(int, linesAfter);
        QFETCH(QStringList, messages);
        QList<RpcValue> sent;
        // Records the three delete arguments while still letting the fixture delete the line.
        f->replace(u"SepetSatirSil"_s, [&](const MethodArgs &args, const CallContext &context) {
            sent = args.values();
            return f->standinMethod(u"SepetSatirSil"_s)(args, context);
        });
        startWithLines({{900001, 1}, {900003, 3}});
        DataGrid &grid = *f->page().sepetgrid();
        // The second row is made current, so SatirSil acts on it and not on the first.
        grid.setCurrentTableRow(1);
        const int sirano = f->basket().sepet().value(1, u"SIRANO"_s).toInt();
        // The server is told which product went: its code and name joined by "-" without blanks.
        const QString description = f->basket().sepet().value(1, u"BARKOD"_s).toString() + u"-"_s +
                                    f->basket().sepet().value(1, u"STOKADI"_s).toString();
        // The presenter answers the next question from this queue, so the queue must be filled
        // before SatirSil asks.
        f->presenter().enqueue(answer);
        f->basket().SatirSil();
        QCOMPARE(f->messages(), messages);
        const MessageRequest question = f->presenter().requests().first();
        // The question offers Evet and Hayir with Hayir focused, so the default answer keeps the
        // line.
        QCOMPARE(question.kind, MesajTuru::Soru);
        QCOMPARE(question.buttons, (QList<int>{MesajDugmesi::Evet, MesajDugmesi::Hayir}));
        QCOMPARE(question.focused, MesajDugmesi::Hayir);
        QCOMPARE(f->calls(u"SepetSatirSil"_s), answer == MesajSonucu::Evet ? 1 : 0);
        if (answer == MesajSonucu::Evet) {
            // The delete sends the session record text, the line's sirano and the description
            // built above.
            QCOMPARE(sent.size(), 3);
            QCOMPARE(StandinFixture::record(f->window().sbilgi()).text, sent.at(0).text);
            QCOMPARE(number(sent.at(1)), double(sirano));
            QCOMPARE(sent.at(2).text, description);
        }
        QCOMPARE(f->serverLines().size(), linesAfter);
        QCOMPARE(f->basket().sepet().rowCount(), linesAfter);
        // The line is still found locally exactly when it was not deleted.
        QCOMPARE(f->basket().sepet().locate(u"SIRANO"_s, sirano) >= 0, answer != MesajSonucu::Evet);
    }

    void deleteLineWithoutFocusedRowDoesNothing()
    {
        startWithLines({{900001, 1}});
        // Clearing the current index leaves no focused row; SatirSil and SatirDegistir must then
        // ask nothing and call nothing.
        f->page().sepetgrid()->view()->setCurrentIndex({});
        f->basket().SatirSil();
        f->basket().SatirDegistir();
        QVERIFY(f->messages().isEmpty());
        QCOMPARE(f->calls(u"SepetSatirSil"_s) + f->calls(u"SepetSecimGuncelle"_s), 0);
    }

    void deleteAll_data()
    {
        QTest::addColumn<int>("lines");
        QTest::addColumn<int>("answer");
        QTest::addColumn<QStringList>("messages");
        QTest::addColumn<QString>("caption");
        // With no lines the question is skipped and nothing is deleted, even with Evet queued.
        QTest::newRow("empty basket asks nothing") << 0 << int(MesajSonucu::Evet) << QStringList{} << u"0=Sepet"_s;
        QTest::newRow("No keeps the basket")
            << 2 << int(MesajSonucu::Hayir) << QStringList{u"Tüm Sepeti Silmek İstiyor musunuz "_s} << u"2=Sepet"_s;
        QTest::newRow("Yes empties it") << 2 << int(MesajSonucu::Evet)
                                        << QStringList{u"Tüm Sepeti Silmek İstiyor musunuz "_s, u"Sepet Silindi !"_s}
                                        << u"0=Sepet"_s;
    }

    void deleteAll()
    {
        QFETCH(int, lines);
        QFETCH(int, answer);
        QFETCH(QStringList, messages);
        QFETCH(QString, caption);
        QList<std::pair<int, double>> products;
        // Products 900001, 900002 and so on, one piece each, so the caption count equals lines.
        for (int i = 0; i < lines; ++i)
            products.append({900001 + i, 1});
        startWithLines(products);
        f->presenter().enqueue(answer);
        f->basket().HepsiniSil();
        QCOMPARE(f->messages(), messages);
        PageArea *sayfalar = f->window().sayfalar();
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::Sepet))), caption);
        // SepetHepsiniSil is sent only when the basket had lines and the answer was Evet.
        QCOMPARE(f->calls(u"SepetHepsiniSil"_s), answer == MesajSonucu::Evet && lines > 0 ? 1 : 0);
    }

    void refusedLineIsSilent()
    {
        // SepetEkle2 answers 0 here, which the basket takes as a refused add.
        f->replace(u"SepetEkle2"_s,
                   [](const MethodArgs &args, const CallContext &) { return args.reply(RpcValue::int32(0)); });
        startWithLines({});
        const int reloads = f->calls(u"SepetVer2"_s);
        f->addProduct(900001, 3);
        QCOMPARE(f->calls(u"SepetEkle2"_s), 1);
        // A refused add neither reloads the basket nor adds a row, and it shows no message.
        QCOMPARE(f->calls(u"SepetVer2"_s), reloads);
        QCOMPARE(f->basket().sepet().rowCount(), 0);
        QVERIFY(f->messages().isEmpty());
    }

    void addedLineReloadsTheBasket()
    {
        startWithLines({});
        // A successful add reloads the basket, so the row comes back from the server with its
        // quantity and product number.
        f->addProduct(900003, 4);
        QCOMPARE(f->basket().sepet().rowCount(), 1);
        QCOMPARE(f->basket().sepet().value(0, u"MIKTAR"_s).toDouble(), 4.0);
        QCOMPARE(f->basket().sepet().value(0, u"STOKNO"_s).toInt(), 900003);
        PageArea *sayfalar = f->window().sayfalar();
        QCOMPARE(sayfalar->tabText(sayfalar->indexOf(sayfalar->sayfa(Sayfa::Sepet))), u"1=Sepet"_s);
        // A changed line goes back to the server and comes back reloaded.
        const int sirano = f->basket().sepet().value(0, u"SIRANO"_s).toInt();
        // Price 1,0 and quantity 7; the server line and the reloaded local row then both read 7.
        f->basket().SepetSatirGuncelle(sirano, 1.0, 7);
        QCOMPARE(f->serverLines().first().value(u"MIKTAR"_s).toDouble(), 7.0);
        QCOMPARE(f->basket().sepet().value(0, u"MIKTAR"_s).toDouble(), 7.0);
    }

    void sendChecks_data()
    {
        QTest::addColumn<bool>("ticked");
        QTest::addColumn<int>("delivery");  // option index, -1 none
        QTest::addColumn<int>("cargoType"); // -1 none
        QTest::addColumn<int>("company");   // combo index, 0 the blank entry, -1 nothing
        QTest::addColumn<QString>("message");

        // Nothing ticked is checked first: even with delivery, cargo type and company all chosen,
        // the same message appears.
        QTest::newRow("nothing ticked") << false << -1 << -1 << -1 << u"Gönderilecek Parça Yok "_s;
        QTest::newRow("nothing ticked, rest chosen") << false << 1 << 0 << 1 << u"Gönderilecek Parça Yok "_s;
        QTest::newRow("no delivery option") << true << -1 << 0 << 1 << u"Lütfen Teslim Durumu Seçiniz !"_s;
        // Without a cargo type the company combo is empty, so company is -1.
        QTest::newRow("no cargo type") << true << 1 << -1 << -1 << u"Lütfen Kargo Türünü Seçiniz !"_s;
        // The blank first entry counts as no company and gives the same message as no choice at
        // all.
        QTest::newRow("blank company") << true << 1 << 0 << 0 << u"Lütfen Kargo  Seçiniz !"_s;
        QTest::newRow("no company") << true << 1 << 0 << -1 << u"Lütfen Kargo  Seçiniz !"_s;
    }

    void sendChecks()
    {
        QFETCH(bool, ticked);
        QFETCH(int, delivery);
        QFETCH(int, cargoType);
        QFETCH(int, company);
        QFETCH(QString, message);
        startWithLines({{900001, 1}, {900003, 1}});
        // The window must be active for the focus check on the company combo at the end.
        QVERIFY(QTest::qWaitForWindowActive(&f->window()));
        BasketPage &p = f->page();
        // Everything is unticked first; the ticked rows then toggle only the second line, through
        // SatirDegistir on its SEC cell.
        QTest::mouseClick(p.secimleriKaldir(), Qt::LeftButton);
        if (ticked) {
            p.sepetgrid()->setCurrentTableRow(1);
            p.sepetgrid()->view()->setCurrentIndex(
                p.sepetgrid()->model()->index(1, p.sepetgrid()->columnIndex(u"SEC"_s)));
            f->basket().SatirDegistir();
        }
        if (cargoType >= 0) {
            QTest::mouseClick(p.boxkargo()->button(cargoType), Qt::LeftButton);
            // A chosen cargo type fills the combo with a blank first entry and leaves nothing
            // selected.
            QCOMPARE(p.kargocombo()->itemText(0), u" "_s);
            QCOMPARE(p.kargocombo()->currentIndex(), -1);
        }
        // Index -1 clears the choice and index 0 picks the blank entry.
        p.kargocombo()->setCurrentIndex(company);
        p.teslimbox()->setItemIndex(delivery);
        p.aciklamagir()->setPlainText(u"not"_s);
        // Requests are counted before the click, so only the messages of this send are checked.
        const int messagesBefore = f->presenter().requests().size();

        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        const QList<MessageRequest> shown = f->presenter().requests().mid(messagesBefore);
        // Each row stops at its first failed check: one warning with a single Tamam button, no
        // SiparisKaydet call, and the note left as typed.
        QCOMPARE(shown.size(), 1);
        QCOMPARE(shown.first().text, message);
        QCOMPARE(shown.first().kind, MesajTuru::Uyari);
        QCOMPARE(shown.first().buttons, QList<int>{MesajDugmesi::Tamam});
        QCOMPARE(f->calls(u"SiparisKaydet"_s), 0);
        QCOMPARE(p.aciklamagir()->toPlainText(), u"not"_s);
        // Only the company check moves focus to the company combo; focus changes through the event
        // loop, so it is polled.
        if (message == u"Lütfen Kargo  Seçiniz !"_s)
            QTRY_VERIFY(p.kargocombo()->hasFocus());
    }

    void deliveryOptions_data()
    {
        QTest::addColumn<int>("options");
        QTest::addColumn<int>("selected");
        // Preselection is none with no options, the only one with one option, and the second with
        // two or more.
        QTest::newRow("none") << 0 << -1;
        QTest::newRow("single") << 1 << 0;
        QTest::newRow("two") << 2 << 1;
        QTest::newRow("four") << 4 << 1;
    }

    void deliveryOptions()
    {
        QFETCH(int, options);
        QFETCH(int, selected);
        // TeslimVer returns a table of options whose IDs start at 10, so option i has ID 10 + i.
        f->replace(u"TeslimVer"_s, [options](const MethodArgs &args, const CallContext &) {
            TableWriter writer({{u"ID"_s, FieldType::Int32, 0}, {u"ADI"_s, FieldType::Text, 60}});
            for (int i = 0; i < options; ++i)
                writer.addRow({10 + i, u"Seçenek %1"_s.arg(i)});
            return args.reply(RpcValue::table(writer.finish()));
        });
        startWithLines({{900001, 1}});
        BasketPage &p = f->page();
        QCOMPARE(p.teslimbox()->count(), options);
        QCOMPARE(p.teslimbox()->itemIndex(), selected);
        // The preselected option's ID follows its position: index 1 carries ID 11.
        if (selected >= 0)
            QCOMPARE(p.teslimbox()->id(selected), 10 + selected);
        // Only the row with no options goes on to sending.
        if (options > 0)
            return;
        // Without an option, sending stops at the delivery check.
        QTest::mouseClick(p.hepsiniSec(), Qt::LeftButton);
        // Every line is ticked and a cargo type and company are chosen, so the missing delivery
        // option is the only failing check.
        QTest::mouseClick(p.boxkargo()->button(0), Qt::LeftButton);
        p.kargocombo()->setCurrentIndex(1);
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        QCOMPARE(f->messages(), QStringList{u"Lütfen Teslim Durumu Seçiniz !"_s});
    }

    void cargoTypeAndCompany()
    {
        startWithLines({{900001, 1}});
        BasketPage &p = f->page();
        QTest::mouseClick(p.boxkargo()->button(0), Qt::LeftButton);
        // Five entries: a blank one, then four companies, matching the four rows of the kargo
        // table checked below.
        QCOMPARE(p.kargocombo()->count(), 5);
        QCOMPARE(p.kargocombo()->itemText(0), u" "_s);
        QCOMPARE(p.kargocombo()->itemText(2), u"Aras Kargo"_s);
        QCOMPARE(p.kargocombo()->currentIndex(), -1);

        p.kargocombo()->setCurrentIndex(2);
        // Picking a company shows its warning text in the label.
        QCOMPARE(p.uyarikargo()->text(), u"Ağır parçalarda desi farkı alıcıya yansıtılır."_s);
        // A company without a warning, then the blank entry: the label is empty.
        p.kargocombo()->setCurrentIndex(1);
        QCOMPARE(p.uyarikargo()->text(), QString());
        p.kargocombo()->setCurrentIndex(3);
        QVERIFY(!p.uyarikargo()->text().isEmpty());
        p.kargocombo()->setCurrentIndex(0);
        QCOMPARE(p.uyarikargo()->text(), QString());

        // Another cargo type empties the warning and the company choice.
        p.kargocombo()->setCurrentIndex(2);
        // Clicking another cargo type empties the warning and the choice, while the combo keeps
        // its five entries.
        QTest::mouseClick(p.boxkargo()->button(1), Qt::LeftButton);
        QCOMPARE(p.uyarikargo()->text(), QString());
        QCOMPARE(p.kargocombo()->currentIndex(), -1);
        QCOMPARE(p.kargocombo()->count(), 5);
        QCOMPARE(f->basket().siparis().kargo().rowCount(), 4);
        QCOMPARE(f->basket().siparis().kargo().value(0, u"SIRANO"_s).toInt(), 5);

        // Showing the basket again offers the cargo types afresh: no type, so no company and no warning.
        p.kargocombo()->setCurrentIndex(2);
        QVERIFY(!p.uyarikargo()->text().isEmpty());
        f->showBasket();
        QCOMPARE(p.boxkargo()->itemIndex(), -1);
        QCOMPARE(p.kargocombo()->count(), 0);
        QCOMPARE(p.uyarikargo()->text(), QString());
    }

    void confirmationNoSendsNothing()
    {
        startWithLines({{900001, 2}});
        BasketPage &p = f->page();
        QTest::mouseClick(p.hepsiniSec(), Qt::LeftButton);
        // Company index 2 is the one the summary names as its cargo company.
        chooseDeliveryAndCargo(p, 2);
        p.aciklamagir()->setPlainText(u"birinci satır\nikinci satır"_s);
        QString summary;
        // answerNextModal is set before the click, because the send opens the confirmation dialog
        // modally and the click returns only after the dialog closes.
        answerNextModal<TONAYSIP>([&summary](TONAYSIP *d) {
            summary = d->ozet();
            QTest::mouseClick(d->hayirButonu(), Qt::LeftButton);
        });
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        // Summary lines are joined by \r\n while the note keeps its own \n; the amount is the
        // grand total as shown on the page.
        QCOMPARE(summary, u"Kullanıcı: TESTUSER\r\nCari     : TEST OTO YEDEK PARÇA\r\nTeslim   : Kargo ile Gönderim\r\n"
                          "Kargo    : Alıcı Ödemeli\r\nTutar    : "_s +
                              p.geneltoplaml()->text() +
                              u"\r\nKargo    : Aras Kargo\r\nAçıklama : birinci satır\nikinci satır"_s);
        QVERIFY(f->messages().isEmpty());
        // Answering Hayir sends nothing and leaves both the note and the server's line as they
        // were.
        QCOMPARE(f->calls(u"SiparisKaydet"_s), 0);
        QCOMPARE(p.aciklamagir()->toPlainText(), u"birinci satır\nikinci satır"_s);
        QCOMPARE(f->serverLines().size(), 1);
    }

    void sendSucceedsAndKeepsTheChoices()
    {
        QList<RpcValue> sent;
        f->replace(u"SiparisKaydet"_s, [&](const MethodArgs &args, const CallContext &context) {
            sent = args.values();
            return f->standinMethod(u"SiparisKaydet"_s)(args, context);
        });
        startWithLines({{900001, 2}, {900003, 1}});
        BasketPage &p = f->page();
        DataGrid &grid = *p.sepetgrid();
        const int sirano = f->basket().sepet().value(0, u"SIRANO"_s).toInt();
        QTest::mouseClick(p.secimleriKaldir(), Qt::LeftButton);
        // Only the first line is ticked, so one line is sent and the other stays in the basket.
        grid.view()->setCurrentIndex(grid.model()->index(0, grid.columnIndex(u"SEC"_s)));
        f->basket().SatirDegistir();
        chooseDeliveryAndCargo(p, 3);
        p.aciklamagir()->setPlainText(u"acele"_s);
        // Orders are counted in the server's database before sending, so exactly one new order can
        // be checked.
        const qint64 orders = f->count(u"SELECT COUNT(*) FROM orders"_s);
        // Queued for the information message shown after a successful send; the confirmation
        // dialog is answered separately.
        f->presenter().enqueue(MesajSonucu::Tamam);
        answerNextModal<TONAYSIP>([](TONAYSIP *d) { QTest::mouseClick(d->evetButonu(), Qt::LeftButton); });
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);

        QCOMPARE(f->messages(), QStringList{u"Siparişiniz Gönderildi !"_s});
        QCOMPARE(f->presenter().requests().first().kind, MesajTuru::Bilgi);
        // The account, the note as typed and the user who gives the order (not the account).
        const TSonucBilgisi &oturum = f->window().sbilgi();
        QVERIFY(oturum.Sirano() != oturum.CARINO());
        // SiparisKaydet gets seven arguments: 0 the session record, 1 CARINO, 4 the note, and 5
        // the user's Sirano.
        QCOMPARE(sent.size(), 7);
        QCOMPARE(StandinFixture::record(oturum).text, sent.at(0).text);
        QCOMPARE(number(sent.at(1)), double(oturum.CARINO()));
        QCOMPARE(sent.at(4).text, u"acele"_s);
        QCOMPARE(number(sent.at(5)), double(oturum.Sirano()));
        QCOMPARE(f->count(u"SELECT COUNT(*) FROM orders"_s), orders + 1);
        // The sent line leaves the basket and the other one stays.
        QCOMPARE(f->basket().sepet().rowCount(), 1);
        QCOMPARE(f->basket().sepet().locate(u"SIRANO"_s, sirano), -1);
        // The note is cleared while delivery, cargo type and company keep their choices; the grand
        // total drops to 0,00 because the remaining line is unticked.
        QCOMPARE(p.aciklamagir()->toPlainText(), QString());
        QCOMPARE(p.teslimbox()->itemIndex(), 1);
        QCOMPARE(p.boxkargo()->itemIndex(), 0);
        QCOMPARE(p.kargocombo()->currentIndex(), 3);
        QCOMPARE(p.geneltoplaml()->text(), u"0,00"_s);
    }

    void serverUnreachableDuringSend()
    {
        startWithLines({{900001, 2}});
        BasketPage &p = f->page();
        QTest::mouseClick(p.hepsiniSec(), Qt::LeftButton);
        chooseDeliveryAndCargo(p, 1);
        p.aciklamagir()->setPlainText(u"kalsın"_s);
        const QString total = p.geneltoplaml()->text();
        // The connection is cut after choosing, so the confirmation still opens and only the send
        // fails.
        f->cutConnection();
        answerNextModal<TONAYSIP>([](TONAYSIP *d) { QTest::mouseClick(d->evetButonu(), Qt::LeftButton); });
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);

        // Two messages appear, the connection message and then the send error as an error kind;
        // nothing is called and nothing on the page changes.
        QCOMPARE(f->messages(), (QStringList{connectionMessage, u"Sipariş Göndermede Hata"_s}));
        QCOMPARE(f->presenter().requests().last().kind, MesajTuru::Hata);
        QCOMPARE(f->calls(u"SiparisKaydet"_s), 0);
        QCOMPARE(p.aciklamagir()->toPlainText(), u"kalsın"_s);
        QCOMPARE(f->basket().sepet().rowCount(), 1);
        QCOMPARE(p.geneltoplaml()->text(), total);
        QCOMPARE(f->serverLines().size(), 1);
    }

    void serverRefusingTheOrder()
    {
        // SiparisKaydet answers false, which the page takes as a refused order.
        f->replace(u"SiparisKaydet"_s,
                   [](const MethodArgs &args, const CallContext &) { return args.reply(RpcValue::boolean(false)); });
        startWithLines({{900001, 2}});
        BasketPage &p = f->page();
        QTest::mouseClick(p.hepsiniSec(), Qt::LeftButton);
        chooseDeliveryAndCargo(p, 1);
        p.aciklamagir()->setPlainText(u"kalsın"_s);
        const int reloads = f->calls(u"SepetVer2"_s);
        answerNextModal<TONAYSIP>([](TONAYSIP *d) { QTest::mouseClick(d->evetButonu(), Qt::LeftButton); });
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        QCOMPARE(f->messages(), QStringList{u"Sipariş Göndermede Hata"_s});
        // A refused order shows the send error but does not reload the basket, and the note is
        // kept.
        QCOMPARE(f->calls(u"SepetVer2"_s), reloads);
        QCOMPARE(p.aciklamagir()->toPlainText(), u"kalsın"_s);
    }

    void serverErrorDuringSend()
    {
        f->replace(u"SiparisKaydet"_s, [](const MethodArgs &, const CallContext &) -> QList<RpcValue> {
            throw MethodError(u"Sipariş defteri kilitli"_s);
        });
        startWithLines({{900001, 2}});
        BasketPage &p = f->page();
        QTest::mouseClick(p.hepsiniSec(), Qt::LeftButton);
        chooseDeliveryAndCargo(p, 1);
        p.aciklamagir()->setPlainText(u"kalsın"_s);
        const int reloads = f->calls(u"SepetVer2"_s);
        answerNextModal<TONAYSIP>([](TONAYSIP *d) { QTest::mouseClick(d->evetButonu(), Qt::LeftButton); });
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        // The general error report with the server's text; the basket is not reloaded.
        QCOMPARE(f->reports(), QStringList{u"Sipariş defteri kilitli"_s});
        // The server's error goes to the report list rather than to a message.
        QVERIFY(f->messages().isEmpty());
        QCOMPARE(f->calls(u"SepetVer2"_s), reloads);
        QCOMPARE(p.aciklamagir()->toPlainText(), u"kalsın"_s);
        QCOMPARE(f->serverLines().size(), 1);
    }

    void resendAfterALostReplyStoresOneOrder()
    {
        // The first send is stored, but its reply never arrives: the server holds it back until the
        // client has given up waiting.
        std::atomic_int sends{0};
        // The gate is held by a shared_ptr copied into the replacement, so it lives as long as the
        // method does.
        auto givenUp = std::make_shared<CallGate>();
        // Only the first send stops at the gate after storing its order; later sends return at
        // once. The counter is atomic because the method may run off the test's thread.
        f->replace(u"SiparisKaydet"_s, [&, givenUp](const MethodArgs &args, const CallContext &context) {
            QList<RpcValue> reply = f->standinMethod(u"SiparisKaydet"_s)(args, context);
            if (sends++ == 0)
                givenUp->pass();
            return reply;
        });
        startWithLines({{900001, 2}, {900003, 1}});
        // A 500 ms reply timeout lets the client give up on the first send while the gate holds
        // its reply.
        f->window().bagc().setReplyTimeout(std::chrono::milliseconds(500));
        BasketPage &p = f->page();
        QTest::mouseClick(p.hepsiniSec(), Qt::LeftButton);
        chooseDeliveryAndCargo(p, 1);
        p.aciklamagir()->setPlainText(u"tek sipariş"_s);
        const qint64 orders = f->count(u"SELECT COUNT(*) FROM orders"_s);
        answerNextModal<TONAYSIP>([](TONAYSIP *d) { QTest::mouseClick(d->evetButonu(), Qt::LeftButton); });
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        // The client reports a failed send even though the server stored the order.
        QCOMPARE(f->messages(), QStringList{u"Sipariş Göndermede Hata"_s});
        // Opening the gate releases the held reply, which the client has already abandoned.
        givenUp->open();
        // The lines are still ticked on screen; the order is stored on the server.
        QCOMPARE(f->basket().sepet().rowCount(), 2);
        // No line is unticked or removed, because the client treats the send as failed.
        QCOMPARE(f->basket().sepet().locate(u"SEC"_s, 0), -1);
        QCOMPARE(f->count(u"SELECT COUNT(*) FROM orders"_s), orders + 1);

        // The user sends again.
        answerNextModal<TONAYSIP>([](TONAYSIP *d) { QTest::mouseClick(d->evetButonu(), Qt::LeftButton); });
        // The second send must not create a second order: the order count stays one above the
        // start, and the basket empties.
        QTest::mouseClick(p.gonderButonu(), Qt::LeftButton);
        QCOMPARE(f->messages(), (QStringList{u"Sipariş Göndermede Hata"_s, u"Siparişiniz Gönderildi !"_s}));
        QCOMPARE(f->basket().sepet().rowCount(), 0);
        QCOMPARE(f->count(u"SELECT COUNT(*) FROM orders"_s), orders + 1);
        // Both lines belong to the single order with the highest id.
        QCOMPARE(f->count(u"SELECT COUNT(*) FROM order_lines WHERE order_id = (SELECT MAX(id) FROM orders)"_s), 2);
        QVERIFY(f->reports().isEmpty());
    }

    void exportWritesTheGrid()
    {
        startWithLines({{900001, 2}});
        QTemporaryDir dir;
        const QString chosen = dir.filePath(u"sepet"_s);
        // The save path callback returns the chosen path only for a filter offering *.xls;
        // otherwise it returns an empty string, which acts as a cancelled choice.
        f->setSavePath(
            [chosen](QWidget *, const QString &filter) { return filter.contains(u"*.xls"_s) ? chosen : QString(); });
        QTest::mouseClick(f->page().excelButonu(), Qt::LeftButton);
        // The export appends .xls to the chosen name.
        const QString written = chosen + u".xls"_s;
        QVERIFY(QFileInfo(written).size() > 0);
        // The user is told where the file went, and a cancelled choice writes and says nothing.
        const QStringList saved{u"Dosya kaydedildi:\r\n"_s + QDir::toNativeSeparators(written)};
        // The message shows the written path with native separators after a \r\n.
        QCOMPARE(f->messages(), saved);
        f->setSavePath([](QWidget *, const QString &) { return QString(); });
        // The file is removed first, so the next check can tell whether the cancelled export wrote
        // anything.
        QVERIFY(QFile::remove(written));
        QTest::mouseClick(f->page().excelButonu(), Qt::LeftButton);
        QVERIFY(!QFile::exists(written));
        // The message list is unchanged, so the cancelled export added no message.
        QCOMPARE(f->messages(), saved);
    }
};

// Creates the application and runs the private slots in declaration order, running each data row
// separately between init and cleanup.
QTEST_MAIN(TestBasketPage)
#include "tst_basket_page.moc"
