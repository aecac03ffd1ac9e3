/*
 * Exercises DataGrid over a MemoryTable of four basket rows, through the widget, its GridModel and
 * the export functions. init builds a fresh table and grid for each test function and attaches
 * them; cleanup destroys the grid before the table it points at. The tests cover column widths and
 * minimums, cell roles and formats, footers, incremental search with Turkish letter folding,
 * header filters, the column chooser, owner drawing, detaching during a fill, grouping, and the
 * .xls export. The export is checked by reading the file back with xlrd through a Python script.
 */
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridDelegate.h"
#include "platform/grid/GridExport.h"
#include "platform/grid/GridHeader.h"
#include "platform/grid/GridModel.h"
#include "platform/grid/OrantiliGenislik.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TableModel.h"
#include "platform/tasks/UnhandledError.h"
#include "util/ParaBicimi.h"

#include "support/ModalAnswer.h"
#include "support/ScriptedPresenter.h"

#include <QAbstractItemModelTester>
#include <QContextMenuEvent>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHeaderView>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPixmap>
#include <QProcess>
#include <QStandardPaths>
#include <QTableView>
#include <QTemporaryDir>
#include <QTest>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// The grid is set to this locale, which is why amounts are expected in the form 1.000,25 and
// -7.388.123,73.
const QLocale turkish(QLocale::Turkish, QLocale::Turkey);

// An 8×8 icon of a single colour. A test can then tell which image a cell received by sampling one
// pixel, as imageColumnOtherwiseIcon does at (4,4).
QIcon colourIcon(Qt::GlobalColor colour)
{
    QPixmap pixmap(8, 8);
    pixmap.fill(colour);
    return QIcon(pixmap);
}

// The grid's column order gives the model column indexes the tests use: SEC 0, DURUM 1, BARKOD 2,
// ADI 3, STOKNO 4, MARKA 5, NETTUTAR 6, BILGI 7. The third constructor argument is the weight that
// proportional widths divide by.
QList<GridColumn> basketColumns()
{
    GridColumn sec{u"SEC"_s, u"Seç"_s, 1};
    sec.kind = GridColumn::Kind::Check;
    // The check column is kept out of the column chooser, so chooserOffersOnlyAllowedColumns
    // expects no "Seç" entry.
    sec.chooser = false;
    GridColumn durum{u"DURUM"_s, u"Durum"_s, 1};
    durum.kind = GridColumn::Kind::Image;
    // Code 1 maps to green and code 0 to red. Any other code, such as the 7 in the third row, gets
    // no decoration unless an otherwise icon is set.
    durum.images = {{1, colourIcon(Qt::green)}, {0, colourIcon(Qt::red)}};
    GridColumn barkod{u"BARKOD"_s, u"Barkod"_s, 2};
    GridColumn adi{u"ADI"_s, u"Açıklama"_s, 3};
    // STOKNO has no caption and is both hidden and kept out of the chooser, so the user can never
    // bring it into view.
    GridColumn gizli{u"STOKNO"_s, QString(), 1};
    gizli.visible = false;
    gizli.chooser = false;
    GridColumn marka{u"MARKA"_s, u"Marka"_s, 2};
    // MARKA starts hidden but stays in the chooser. The chooser therefore offers it unchecked, and
    // filters on it still apply while it is hidden.
    marka.visible = false;
    GridColumn tutar{u"NETTUTAR"_s, u"Net Tutar"_s, 2};
    tutar.kind = GridColumn::Kind::Money;
    GridColumn bilgi{u"BILGI"_s, u"Fiyat Bilgisi"_s, 2};
    // BILGI is owner drawn and bound to no table field. It is painted only through setCellPainter,
    // has no filter button, and exports as an empty cell.
    bilgi.kind = GridColumn::Kind::OwnerDrawn;
    bilgi.bound = false;
    return {sec, durum, barkod, adi, gizli, marka, tutar, bilgi};
}

void fillBasket(MemoryTable &table)
{
    // The table's field order differs from the grid's column order, and columns find their fields
    // by name. table->setValue(row, 6, …) therefore addresses NETTUTAR, and setValue(row, 5, …)
    // addresses MARKA. TARIH is a field with no column here.
    table.create({{u"STOKNO"_s, FieldType::Int32, 0},
                  {u"SEC"_s, FieldType::Int32, 0},
                  {u"DURUM"_s, FieldType::Int32, 0},
                  {u"BARKOD"_s, FieldType::Text, 30},
                  {u"ADI"_s, FieldType::Text, 60},
                  {u"MARKA"_s, FieldType::Text, 30},
                  {u"NETTUTAR"_s, FieldType::Double, 0},
                  {u"TARIH"_s, FieldType::DateTime, 0}});
    // The amounts of the first three rows add to 1000.25 + 200.5 + 33.75 = 1234.50; the fourth
    // amount is null. The third row carries image code 7 and a null date. Dates are day counts:
    // the export test reads 45000 back as 15 March 2023 and 45001.5 as noon on the next day.
    const QList<QVariantList> rows = {
        {1, 1, 1, u"FRN-100"_s, u"Fren balatası"_s, u"Bosch"_s, 1000.25, 45000.0},
        {2, 0, 0, u"YAG-200"_s, u"Yağ filtresi"_s, u"Mann"_s, 200.5, 45001.5},
        {3, 1, 7, u"FRN-300"_s, u"Fren diski"_s, u"Bosch"_s, 33.75, QVariant()},
        {4, 0, 1, u"AMR-400"_s, u"Amortisör"_s, u"Sachs"_s, QVariant(), 45002.0},
    };
    for (const QVariantList &row : rows)
        QVERIFY(table.appendRow(row));
    // Each table in these tests gets ParaFormatla once it is filled, before any grid shows it.
    ParaFormatla(table);
}

// The menu appears only after the widget has handled the click, so QTRY_VERIFY polls until a child
// QMenu with that object name exists. The macro sits in a lambda because it returns void on
// failure; on failure this function then returns nullptr, which callers check with QVERIFY.
QMenu *openMenu(DataGrid &grid, const QString &name)
{
    QMenu *menu = nullptr;
    [&] { QTRY_VERIFY((menu = grid.findChild<QMenu *>(name)) != nullptr); }();
    return menu;
}

// Typed characters, Turkish letters included, as the keyboard delivers them.
void typeText(QWidget *widget, const QString &text)
{
    // Each character is sent as a key press and release with Qt::Key_unknown and the character as
    // the event text. The search therefore has to read the text, which is how letters such as ğ, ı
    // and ş arrive.
    for (const QChar c : text) {
        QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &press);
        QKeyEvent release(QEvent::KeyRelease, Qt::Key_unknown, Qt::NoModifier, QString(c));
        QCoreApplication::sendEvent(widget, &release);
    }
}

// Returns the first action whose text matches exactly, or nullptr if none does.
QAction *actionNamed(QMenu *menu, const QString &text)
{
    for (QAction *action : menu->actions()) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

} // namespace

namespace {

// The workbook as xlrd, an independent reader, sees it: sheets of rows of [cell type, value(, date)].
QJsonArray readWithXlrd(const QString &file)
{
    // Looks for python3 in /usr/bin first and falls back to a search of PATH.
    QString python = QStandardPaths::findExecutable(u"python3"_s, {u"/usr/bin"_s});
    if (python.isEmpty())
        python = QStandardPaths::findExecutable(u"python3"_s);
    QProcess reader;
    // QFINDTESTDATA locates the reader script relative to the test sources. The script takes the
    // workbook path and prints JSON on standard output.
    reader.start(python, {QFINDTESTDATA("../xls/read_xls.py"), file});
    // On a timeout after 60 seconds, a crash or a nonzero exit, the error output is logged and an
    // empty array is returned. sheetRows turns that into no rows, so the callers' row-count checks
    // fail instead of indexing into nothing.
    if (!reader.waitForFinished(60000) || reader.exitStatus() != QProcess::NormalExit || reader.exitCode() != 0) {
        qWarning().noquote() << reader.readAllStandardError();
        return {};
    }
    return QJsonDocument::fromJson(reader.readAllStandardOutput()).array();
}

// These numbers follow xlrd's own cell type codes. Cells come back as [type, value] pairs, with a
// date tuple added as a third element for date cells.
enum XlrdType { XlEmpty = 0, XlText = 1, XlNumber = 2, XlDate = 3 };

// Returns the rows of the first sheet, or an empty array when the reader produced nothing.
QJsonArray sheetRows(const QJsonArray &sheets)
{
    return sheets.isEmpty() ? QJsonArray() : sheets[0]["rows"_L1].toArray();
}

} // namespace

// Each private slot is one Qt Test function. init and cleanup run around every one of them, so no
// test sees another test's filters, grouping or widths.
class DataGridTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();
    void proportionalWidths_data();
    void proportionalWidths();
    void valueColumnsHoldTheirWidestValue_data();
    void valueColumnsHoldTheirWidestValue();
    void noValueOrCaptionWordIsCut_data();
    void noValueOrCaptionWordIsCut();
    void showsCaptionsImagesChecksAndMoney();
    void footerCountsAndSumsShownRows();
    void incrementalSearchFollowsTyping();
    void incrementalSearchFoldsTurkishLetters_data();
    void incrementalSearchFoldsTurkishLetters();
    void headerFilterListsDistinctValues();
    void chooserOffersOnlyAllowedColumns();
    void ownerDrawHookPaintsItsColumn();
    void detachedGridIgnoresBackgroundFill();
    void gridModelPassesTester();
    void exportsVisibleColumnsInDisplayOrder();
    void excelKaydetForcesExtensionAndReportsFailure();
    void excelKaydetStartsInDocumentsAndSaysWhereTheFileWent();
    void exportReadsBackWithIndependentReader();
    void groupsRowsWithGroupFooters();
    void groupRowsOpenAndCloseThroughTheWidget();
    void imageColumnOtherwiseIcon();
    void pictureSitsInTheMiddleOfItsCell();
    void zeroShownEmptyWhereItMeansNone();
    void rowAndHeaderLook();

private:
    // Owned by the fixture. It is reset only after the grid, because the grid keeps the attached
    // table's address.
    std::unique_ptr<MemoryTable> table;
    std::unique_ptr<DataGrid> grid;
};

// A 900 × 400 grid over the four-row basket, with the Turkish locale and the columns from
// basketColumns.
void DataGridTest::init()
{
    table = std::make_unique<MemoryTable>();
    fillBasket(*table);
    grid = std::make_unique<DataGrid>();
    grid->setLocale(turkish);
    grid->setColumns(basketColumns());
    grid->attach(table.get());
    grid->resize(900, 400);
}

void DataGridTest::cleanup()
{
    // The grid goes first, so it never outlives the table it is attached to.
    grid.reset();
    table.reset();
}

// Expected widths are listed in the order SEC, DURUM, BARKOD, ADI, NETTUTAR, BILGI. -1 means the
// column is hidden and not checked; -2 means it must sit at its own minimum width. The rows imply
// that 30 px are set aside before dividing. For 1000 px, 970 / 11 gives 88 per weight unit. With
// ADI and BILGI hidden the weights total 6, and 970 / 6 gives 161.
void DataGridTest::proportionalWidths_data()
{
    QTest::addColumn<int>("width");
    QTest::addColumn<QStringList>("hidden");
    QTest::addColumn<QList<int>>("widths"); // SEC, DURUM, BARKOD, ADI, NETTUTAR, BILGI
    // Visible weights 1+1+2+3+2+2 = 11.
    QTest::newRow("1000 px: unit 88") << 1000 << QStringList() << QList<int>{88, 88, 176, 264, 176, 176};
    QTest::newRow("1040 px: 1010/11 truncates to 91")
        << 1040 << QStringList() << QList<int>{91, 91, 182, 273, 182, 182};
    QTest::newRow("hidden columns share nothing")
        << 1000 << QStringList{u"BILGI"_s, u"ADI"_s} << QList<int>{161, 161, 322, -1, 322, -1};
    // Every column keeps its minimum (valueColumnsHoldTheirWidestValue, noValueOrCaptionWordIsCut).
    QTest::newRow("narrower than the reserve") << 20 << QStringList() << QList<int>{-2, -2, -2, -2, -2, -2};
}

// MARKA is given 95 px while hidden. The final check shows that proportional sharing leaves hidden
// columns' widths alone.
void DataGridTest::proportionalWidths()
{
    QFETCH(int, width);
    QFETCH(QStringList, hidden);
    QFETCH(QList<int>, widths);
    for (const QString &field : hidden)
        grid->setColumnVisible(field, false);
    grid->setColumnWidth(u"MARKA"_s, 95);
    OrantiliGenislik(*grid, width);
    const QStringList fields{u"SEC"_s, u"DURUM"_s, u"BARKOD"_s, u"ADI"_s, u"NETTUTAR"_s, u"BILGI"_s};
    for (int i = 0; i < fields.size(); ++i) {
        // -1 entries are skipped. For -2 the expected value is whatever minimum the grid reports
        // for that column.
        if (widths.at(i) >= 0)
            QCOMPARE(grid->columnWidth(fields.at(i)), widths.at(i));
        else if (widths.at(i) == -2)
            QCOMPARE(grid->columnWidth(fields.at(i)), grid->minimumColumnWidth(fields.at(i)));
    }
    grid->setColumnVisible(u"MARKA"_s, true);
    QCOMPARE(grid->columnWidth(u"MARKA"_s), 95); // hidden while the widths were shared: untouched
}

// The three ways a column's width can come to be set. In each of them the amount column must still
// hold its widest value.
void DataGridTest::valueColumnsHoldTheirWidestValue_data()
{
    QTest::addColumn<QString>("layout");
    QTest::newRow("proportional") << u"proportional"_s;
    QTest::newRow("best fit") << u"best fit"_s;
    QTest::newRow("set by hand") << u"set by hand"_s;
}

// The style option a cell is painted with: the view's, word wrap on, completed by the delegate.
struct OpenDelegate : GridDelegate
{
    static QStyleOptionViewItem option(const QAbstractItemDelegate *delegate, const QModelIndex &index)
    {
        QStyleOptionViewItem o;
        o.features |= QStyleOptionViewItem::WrapText;
        const auto init = &OpenDelegate::initStyleOption;
        (static_cast<const GridDelegate *>(delegate)->*init)(&o, index);
        return o;
    }
};

// After a large amount arrives, each layout must still leave NETTUTAR at least as wide as both its
// widest formatted value and its caption, even when 20 px is set by hand.
void DataGridTest::valueColumnsHoldTheirWidestValue()
{
    QFETCH(QString, layout);
    grid->setWordWrap(true);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // A large amount arrives in a narrow grid.
    grid->beginUpdate();
    QVERIFY(table->appendRow({5, 1, 1, u"KRK-500"_s, u"Krank mili"_s, u"Febi"_s, -7388123.73, 45003.0}));
    grid->endUpdate();
    grid->resize(300, 200);
    if (layout == u"proportional"_s)
        OrantiliGenislik(*grid, 300);
    else if (layout == u"best fit"_s)
        grid->bestFit();
    else
        grid->setColumnWidth(u"NETTUTAR"_s, 20);

    // Model row 4 is the appended row and column 6 is NETTUTAR.
    const QModelIndex amount = grid->view()->model()->index(4, 6);
    QCOMPARE(amount.data().toString(), u"-7.388.123,73"_s);
    const int text = QFontMetrics(grid->view()->font()).horizontalAdvance(amount.data().toString());
    const int caption = QFontMetrics(grid->view()->horizontalHeader()->font()).horizontalAdvance(u"Net Tutar"_s);
    const int width = grid->columnWidth(u"NETTUTAR"_s);
    QVERIFY2(width >= text && width >= caption, qPrintable(u"%1 < %2, %3"_s.arg(width).arg(text).arg(caption)));
    // An amount stays on one line; the text columns may wrap.
    QVERIFY(!(OpenDelegate::option(grid->view()->itemDelegate(), amount).features & QStyleOptionViewItem::WrapText));
    QVERIFY(OpenDelegate::option(grid->view()->itemDelegate(), amount.siblingAtColumn(3)).features &
            QStyleOptionViewItem::WrapText);

    // A table of small amounts loaded in its place gives a smaller minimum.
    const int large = grid->minimumColumnWidth(u"NETTUTAR"_s);
    MemoryTable small;
    fillBasket(small);
    grid->attach(&small);
    QVERIFY(grid->minimumColumnWidth(u"NETTUTAR"_s) < large);
    QVERIFY(grid->minimumColumnWidth(u"NETTUTAR"_s) >= caption);
    // A description is not a value: a long one wraps and leaves its column's minimum as it was,
    // but a word longer than any before widens the column to hold it.
    const int description = grid->minimumColumnWidth(u"ADI"_s);
    // The long description wraps between its words, so ADI's minimum is unchanged. The hyphenated
    // word that follows has no space to break at, so the minimum grows past that word's width.
    QVERIFY(small.appendRow(
        {9, 0, 1, u"X"_s, u"Ön sağ alt salıncak burcu ve rotil takımı, sol için de uygun"_s, u"Febi"_s, 1.0, 45003.0}));
    QCOMPARE(grid->minimumColumnWidth(u"ADI"_s), description);
    QVERIFY(small.appendRow({10, 0, 1, u"X"_s, u"Amortisör-takozu-rulmanı"_s, u"Febi"_s, 1.0, 45003.0}));
    QVERIFY(grid->minimumColumnWidth(u"ADI"_s) >
            QFontMetrics(grid->view()->font()).horizontalAdvance(u"Amortisör-takozu-rulmanı"_s));
    // The grid is reattached to the fixture table before small is destroyed at the end of this
    // scope.
    grid->attach(table.get());
}

// The four ways the grid can come to hold values after the columns have been laid out. Each must
// still end with uncut values and captions.
void DataGridTest::noValueOrCaptionWordIsCut_data()
{
    QTest::addColumn<QString>("change");
    QTest::newRow("loaded") << QString();
    QTest::newRow("rows added after loading") << u"append"_s;
    QTest::newRow("larger font after loading") << u"font"_s;
    QTest::newRow("column shown after loading") << u"show"_s;
}

// However the columns come to be set up, shown and filled, in a grid far too narrow for them: an
// amount, a number or a date is shown whole on one line, and a caption wraps between its words
// onto as many lines as the header makes room for.
void DataGridTest::noValueOrCaptionWordIsCut()
{
    QFETCH(QString, change);
    MemoryTable lines;
    lines.create({{u"DURUM"_s, FieldType::Int32, 0},
                  {u"KAMPANYA"_s, FieldType::Int32, 0},
                  {u"ELDEKI"_s, FieldType::Double, 0},
                  {u"ALINANSIPARIS"_s, FieldType::Int32, 0},
                  {u"VERILISTARIHI"_s, FieldType::DateTime, 0},
                  {u"NETTUTAR"_s, FieldType::Double, 0},
                  {u"VEREN"_s, FieldType::Text, 60}});
    // A single row to start with. The "append" case later adds one with far larger values.
    QVERIFY(lines.appendRow({1, 1, 1087.0, 3, 46000.5, 10890.25, u"TEMSILCI1"_s}));
    ParaFormatla(lines);
    // Dates are shown with their time, which makes them the widest value in their column.
    lines.setDisplayFormat(lines.fieldIndex(u"VERILISTARIHI"_s), u"dd.MM.yyyy HH:mm"_s);

    // Setting an image turns the column into a picture column, as imageColumnOtherwiseIcon checks.
    GridColumn durum(u"DURUM"_s, u"Durum"_s);
    durum.image(1, colourIcon(Qt::green));
    GridColumn kampanya = GridColumn(u"KAMPANYA"_s, u"Kampanyalı Fiyat Farkı"_s).as(GridColumn::Kind::Check);
    GridColumn eldeki(u"ELDEKI"_s, u"Eldeki"_s); // numbers in a column left as text
    // The caption is the field name, a single long word that cannot wrap. It therefore sets a hard
    // lower bound on the column's width.
    GridColumn alinan = GridColumn(u"ALINANSIPARIS"_s, u"ALINANSIPARIS"_s).as(GridColumn::Kind::Number);
    // In the "show" case the column starts hidden and is shown only after loading, so its minimum
    // must be worked out then.
    if (change == u"show"_s)
        alinan.hidden();
    GridColumn tarih(u"VERILISTARIHI"_s, u"Sipariş Tarihi"_s);
    GridColumn tutar = GridColumn(u"NETTUTAR"_s, u"Tutar"_s).as(GridColumn::Kind::Money);
    GridColumn veren(u"VEREN"_s, u"Veren"_s, 3); // a user: one word that must not be cut

    DataGrid narrow;
    narrow.setLocale(turkish);
    narrow.setColumns({durum, kampanya, eldeki, alinan, tarih, tutar, veren});
    QFont headerFont(u"Arial"_s);
    headerFont.setPixelSize(13);
    headerFont.setBold(true);
    // The last argument is the header height. It starts at 20 px, and the check at the end expects
    // the header to have grown to fit two caption lines.
    narrow.setHeaderLook(Qt::darkRed, Qt::white, headerFont, 20);
    narrow.attach(&lines);
    // 200 px is far less than seven columns need, so every column should end at its minimum.
    narrow.resize(200, 300);
    narrow.show();
    QVERIFY(QTest::qWaitForWindowExposed(&narrow));
    if (change == u"append"_s)
        QVERIFY(lines.appendRow({1, 0, 1234567.5, 123456, 46001.75, -7388123.73, u"BÖLGE MÜDÜRÜ"_s}));
    if (change == u"font"_s) {
        QFont large = narrow.view()->font();
        large.setPixelSize(24);
        narrow.view()->setFont(large);
    }
    if (change == u"show"_s)
        narrow.setColumnVisible(u"ALINANSIPARIS"_s, true);
    // Widths are shared only after the change, so each case checks that the minimums reflect the
    // change.
    OrantiliGenislik(narrow, 200);

    const QFontMetrics cells(narrow.view()->font());
    const QAbstractItemModel *model = narrow.view()->model();
    for (const QString &field : {u"ELDEKI"_s, u"ALINANSIPARIS"_s, u"VERILISTARIHI"_s, u"NETTUTAR"_s}) {
        const int column = narrow.columnIndex(field);
        for (int row = 0; row < model->rowCount(); ++row) {
            const QModelIndex cell = model->index(row, column);
            const int text = cells.horizontalAdvance(cell.data().toString());
            // Each value in the four value columns needs its text width plus 6 px, and its cell
            // must not wrap.
            QVERIFY2(
                narrow.columnWidth(field) >= text + 6,
                qPrintable(
                    u"%1 %2: %3 < %4"_s.arg(field, cell.data().toString()).arg(narrow.columnWidth(field)).arg(text)));
            QVERIFY2(
                !(OpenDelegate::option(narrow.view()->itemDelegate(), cell).features & QStyleOptionViewItem::WrapText),
                qPrintable(field));
        }
    }
    for (int row = 0; row < model->rowCount(); ++row) {
        // The user column may wrap between words, but each word, such as each half of "BÖLGE
        // MÜDÜRÜ", must fit whole.
        for (const QString &word : model->index(row, narrow.columnIndex(u"VEREN"_s)).data().toString().split(u' ')) {
            QVERIFY2(narrow.columnWidth(u"VEREN"_s) >= cells.horizontalAdvance(word) + 6, qPrintable(word));
        }
    }
    const QFontMetrics captions(headerFont);
    for (const GridColumn &c : narrow.columns()) {
        // Room for the widest word beside the filter button.
        int widest = 0;
        // Each caption's longest word, measured in the header font, needs another 16 px beside it
        // for the filter button.
        for (const QString &word : c.caption.split(u' '))
            widest = std::max(widest, captions.horizontalAdvance(word));
        QVERIFY2(narrow.columnWidth(c.field) >= widest + 16,
                 qPrintable(u"%1: %2 < %3"_s.arg(c.caption).arg(narrow.columnWidth(c.field)).arg(widest)));
    }
    // "Kampanyalı Fiyat Farkı" does not fit on one line in its share: the header grows for its lines.
    QVERIFY(narrow.columnWidth(u"KAMPANYA"_s) < captions.horizontalAdvance(kampanya.caption));
    QHeaderView *header = narrow.view()->horizontalHeader();
    QVERIFY2(header->height() >= 2 * captions.height(), qPrintable(QString::number(header->height())));
    // The rows start directly under the grown header, so the taller header does not cover the
    // first row.
    QCOMPARE(narrow.view()->viewport()->geometry().top(), header->geometry().bottom() + 1);
}

void DataGridTest::showsCaptionsImagesChecksAndMoney()
{
    const QAbstractItemModel *model = grid->view()->model();
    // Column 3 is ADI, shown with its caption rather than its field name.
    QCOMPARE(model->headerData(3, Qt::Horizontal).toString(), u"Açıklama"_s);
    QVERIFY(grid->isColumnVisible(u"ADI"_s));
    QVERIFY(!grid->isColumnVisible(u"MARKA"_s));
    QCOMPARE(model->index(0, 0).data(Qt::CheckStateRole), QVariant(Qt::Checked));
    QCOMPARE(model->index(1, 0).data(Qt::CheckStateRole), QVariant(Qt::Unchecked));
    // A check column supplies only its check state and no text.
    QVERIFY(model->index(0, 0).data().toString().isEmpty());
    QVERIFY(!model->index(0, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    // Row 2 has code 7, which has no image in the map and no fallback here.
    QVERIFY(model->index(2, 1).data(Qt::DecorationRole).isNull()); // code 7 has no image
    QCOMPARE(model->index(0, 6).data().toString(), u"1.000,25"_s);
    // The display text is formatted, while RawValueRole returns the stored double unchanged.
    QCOMPARE(model->index(0, 6).data(TableModel::RawValueRole), QVariant(1000.25));
    QCOMPARE(model->index(0, 6).data(Qt::TextAlignmentRole).toInt(), int(Qt::AlignRight | Qt::AlignVCenter));
    // BILGI is unbound, so it has no display value at all.
    QVERIFY(model->index(0, 7).data().isNull());
}

// The footer covers only the rows the grid shows. It follows filters, changes to table values and
// emptying of the table.
void DataGridTest::footerCountsAndSumsShownRows()
{
    grid->setFooterCount(u"BARKOD"_s);
    grid->addFooterSum(u"NETTUTAR"_s);
    QCOMPARE(grid->footerText(u"BARKOD"_s), u"4"_s);
    // 1000.25 + 200.5 + 33.75 = 1234.50; the fourth row's null amount is skipped.
    QCOMPARE(grid->footerText(u"NETTUTAR"_s), u"1.234,50"_s); // the null amount adds nothing
    // The filter applies to MARKA even though the column is hidden. It keeps rows 0 and 2, so the
    // count is 2 and the sum is 1000.25 + 33.75 = 1034.00.
    grid->setColumnFilter(u"MARKA"_s, {u"Bosch"_s});
    QCOMPARE(grid->footerText(u"BARKOD"_s), u"2"_s);
    QCOMPARE(grid->footerText(u"NETTUTAR"_s), u"1.034,00"_s);
    grid->clearFilters();
    // Table field 6 is NETTUTAR. Row 1 changes from 200.5 to 0.5, so the sum becomes 1034.50
    // without any call to the grid.
    QVERIFY(table->setValue(1, 6, 0.5));
    QCOMPARE(grid->footerText(u"NETTUTAR"_s), u"1.034,50"_s);
    grid->beginUpdate();
    // An empty table gives a count of 0 and a sum of 0,00 rather than blank footers.
    table->empty();
    grid->endUpdate();
    QCOMPARE(grid->footerText(u"BARKOD"_s), u"0"_s);
    QCOMPARE(grid->footerText(u"NETTUTAR"_s), u"0,00"_s);
}

void DataGridTest::incrementalSearchFollowsTyping()
{
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QTableView *view = grid->view();
    view->setFocus();
    // The search runs in the current cell's column, here the descriptions.
    view->setCurrentIndex(view->model()->index(0, 3)); // the "Açıklama" column
    // The search ignores case: "fren d" reaches "Fren diski" in table row 2.
    typeText(view, u"fren d"_s);
    QCOMPARE(grid->currentTableRow(), 2);
    QCOMPARE(grid->searchText(), u"fren d"_s);
    // Two backspaces remove the "d" and the space.
    QTest::keyClick(view, Qt::Key_Backspace);
    QTest::keyClick(view, Qt::Key_Backspace);
    QCOMPARE(grid->searchText(), u"fren"_s);
    // Escape clears the search text.
    QTest::keyClick(view, Qt::Key_Escape);
    QVERIFY(grid->searchText().isEmpty());
    // The search stops on row 1, "Yağ filtresi", and the x is not kept.
    typeText(view, u"yağx"_s); // the x matches nothing and is not kept
    QCOMPARE(grid->currentTableRow(), 1);
    QCOMPARE(grid->searchText(), u"yağ"_s);

    // A new current column starts a new search. "amr" then matches the barcode AMR-400 in row 3.
    view->setCurrentIndex(view->model()->index(0, 2)); // another column starts a new search
    typeText(view, u"amr"_s);
    QCOMPARE(grid->currentTableRow(), 3);
}

void DataGridTest::incrementalSearchFoldsTurkishLetters_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("found");
    QTest::addColumn<QString>("kept");
    QTest::newRow("dotless small i") << u"yıl"_s << u"YILDIZ YEDEK PARÇA"_s << u"yıl"_s;
    QTest::newRow("dotted small i for I") << u"yil"_s << u"YILDIZ YEDEK PARÇA"_s << u"yil"_s;
    QTest::newRow("small i for dotted capital") << u"ist"_s << u"İSTANBUL OTOMOTİV"_s << u"ist"_s;
    QTest::newRow("dotted capital") << u"İst"_s << u"İSTANBUL OTOMOTİV"_s << u"İst"_s;
    QTest::newRow("plain letters for Turkish ones") << u"isik"_s << u"IŞIK TİCARET"_s << u"isik"_s;
    QTest::newRow("Turkish letters for plain ones") << u"öz"_s << u"OZAN KAUÇUK"_s << u"öz"_s;
    QTest::newRow("cedilla and soft g") << u"cagd"_s << u"ÇAĞDAŞ OTO"_s << u"cagd"_s;
    QTest::newRow("a letter that matches nothing is dropped") << u"şahx"_s << u"ŞAHİN OTO"_s << u"şah"_s;
}

// A one-column grid of account names. typed is entered from the first row, and the grid must land
// on found with kept as its search text.
void DataGridTest::incrementalSearchFoldsTurkishLetters()
{
    QFETCH(QString, typed);
    QFETCH(QString, found);
    QFETCH(QString, kept);
    const QStringList names = {u"AKIN OTO"_s,          u"ŞAHİN OTO"_s,  u"YILDIZ YEDEK PARÇA"_s, u"IŞIK TİCARET"_s,
                               u"İSTANBUL OTOMOTİV"_s, u"ÇAĞDAŞ OTO"_s, u"OZAN KAUÇUK"_s};
    MemoryTable accounts;
    accounts.create({{u"CARIADI"_s, FieldType::Text, 60}});
    for (const QString &name : names)
        QVERIFY(accounts.appendRow({name}));
    DataGrid accountGrid;
    accountGrid.setColumns({GridColumn{u"CARIADI"_s, u"Cari Adı"_s, 1}});
    accountGrid.attach(&accounts);
    accountGrid.show();
    QVERIFY(QTest::qWaitForWindowExposed(&accountGrid));
    QTableView *view = accountGrid.view();
    view->setFocus();
    view->setCurrentIndex(view->model()->index(0, 0));
    typeText(view, typed);
    // currentTableRow gives a row of the table, so the name is read straight from the table.
    QCOMPARE(accounts.value(accountGrid.currentTableRow(), u"CARIADI"_s).toString(), found);
    QCOMPARE(accountGrid.searchText(), kept);
}

void DataGridTest::headerFilterListsDistinctValues()
{
    // MARKA is shown first because only a visible section has a header to hold its button.
    grid->setColumnVisible(u"MARKA"_s, true);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // The cast relies on the grid's view using a GridHeader as its horizontal header.
    auto *header = static_cast<GridHeader *>(grid->view()->horizontalHeader());
    const int marka = grid->columnIndex(u"MARKA"_s);
    const QRect button = header->filterButtonRect(marka);
    QVERIFY(button.isValid());
    // A click on the button opens the menu whose object name is headerFilter.
    QTest::mouseClick(header->viewport(), Qt::LeftButton, {}, button.center());
    QMenu *menu = openMenu(*grid, u"headerFilter"_s);
    QVERIFY(menu);
    QStringList offered;
    // Only the value entries are checkable, which leaves the "(Tümü)" entry out of the list.
    for (QAction *action : menu->actions()) {
        if (action->isCheckable())
            offered.append(action->text());
    }
    // Each distinct value appears once and in order: Bosch, which occurs twice, is listed once.
    QCOMPARE(offered, (QStringList{u"Bosch"_s, u"Mann"_s, u"Sachs"_s}));
    actionNamed(menu, u"Sachs"_s)->trigger();
    QCOMPARE(grid->shownRowCount(), 1);
    // The choices add up: Sachs, then Mann, shows 2 rows.
    actionNamed(menu, u"Mann"_s)->trigger();
    QCOMPARE(grid->shownRowCount(), 2);
    QVERIFY(header->isFiltered(marka));
    // "(Tümü)" drops the filter altogether, so all 4 rows show and the column is no longer marked
    // as filtered.
    actionNamed(menu, u"(Tümü)"_s)->trigger();
    QCOMPARE(grid->shownRowCount(), 4);
    QVERIFY(!header->isFiltered(marka));
    menu->close();

    // An unbound column has no filter button.
    QVERIFY(!header->filterButtonRect(grid->columnIndex(u"BILGI"_s)).isValid());
}

void DataGridTest::chooserOffersOnlyAllowedColumns()
{
    grid->setColumnInChooser(u"NETTUTAR"_s, false);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QHeaderView *header = grid->view()->horizontalHeader();
    // A right-click at (10, 5) on the header viewport opens the column chooser.
    QContextMenuEvent event(QContextMenuEvent::Mouse, QPoint(10, 5), header->mapToGlobal(QPoint(10, 5)));
    QCoreApplication::sendEvent(header->viewport(), &event);
    QMenu *menu = openMenu(*grid, u"columnChooser"_s);
    QVERIFY(menu);
    QStringList offered;
    for (QAction *action : menu->actions())
        offered.append(action->text());
    // Seç and the caption-less STOKNO are not chooser columns, and Net Tutar has just been
    // withdrawn. Marka appears although it is hidden.
    QCOMPARE(offered, (QStringList{u"Durum"_s, u"Barkod"_s, u"Açıklama"_s, u"Marka"_s, u"Fiyat Bilgisi"_s}));
    QVERIFY(!actionNamed(menu, u"Marka"_s)->isChecked());
    // Checking or unchecking an entry shows or hides its column at once.
    actionNamed(menu, u"Marka"_s)->setChecked(true);
    QVERIFY(grid->isColumnVisible(u"MARKA"_s));
    actionNamed(menu, u"Barkod"_s)->setChecked(false);
    QVERIFY(!grid->isColumnVisible(u"BARKOD"_s));
    menu->close();
    QVERIFY(!grid->isColumnInChooser(u"NETTUTAR"_s));
    // Taking a column out of the chooser does not hide it.
    QVERIFY(grid->isColumnVisible(u"NETTUTAR"_s)); // withdrawn from the chooser, still shown
}

void DataGridTest::ownerDrawHookPaintsItsColumn()
{
    QList<int> painted;
    // The painter receives the table row of each cell it draws in its column.
    grid->setCellPainter(u"BILGI"_s, [&](QPainter *painter, const QStyleOptionViewItem &option, int tableRow) {
        painted.append(tableRow);
        painter->fillRect(option.rect, Qt::magenta);
    });
    grid->setRowHeight(30);
    grid->setColumnWidth(u"BILGI"_s, 80);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    const QImage image = grid->view()->viewport()->grab().toImage();
    // Each of the four table rows is painted at least once; repaints may add duplicates, hence the
    // set.
    QCOMPARE(QSet<int>(painted.cbegin(), painted.cend()), (QSet<int>{0, 1, 2, 3}));
    const QTableView *view = grid->view();
    const QRect cell = view->visualRect(view->model()->index(1, grid->columnIndex(u"BILGI"_s)));
    // The centre of the cell has the hook's colour, so nothing is drawn over what the hook
    // painted.
    QCOMPARE(image.pixelColor(cell.center()), QColor(Qt::magenta));
}

// Between beginUpdate and endUpdate the grid is detached while the table fills, and it shows
// nothing. Once reattached it shows the 50 new rows.
void DataGridTest::detachedGridIgnoresBackgroundFill()
{
    grid->beginUpdate();
    grid->detach();
    QCOMPARE(grid->shownRowCount(), 0);
    table->empty();
    for (int i = 0; i < 50; ++i)
        QVERIFY(table->appendRow({i, 0, 1, u"B%1"_s.arg(i), u"Parça"_s, u"X"_s, 1.0, 45000.0}));
    QCOMPARE(grid->shownRowCount(), 0);
    grid->attach(table.get());
    grid->endUpdate();
    QCOMPARE(grid->shownRowCount(), 50);
}

void DataGridTest::gridModelPassesTester()
{
    GridModel *model = grid->model();
    // The tester watches the model's signals and structure through every sort, filter and table
    // change below.
    QAbstractItemModelTester tester(model, QAbstractItemModelTester::FailureReportingMode::QtTest);
    // Descending by amount puts 1000.25 first, and the null amount ends up last.
    model->sort(grid->columnIndex(u"NETTUTAR"_s), Qt::DescendingOrder);
    QCOMPARE(grid->tableRow(0), 0);
    QCOMPARE(grid->tableRow(3), 3); // the null amount sorts as the smallest
    // Ascending by description puts Amortisör, table row 3, first.
    model->sort(grid->columnIndex(u"ADI"_s), Qt::AscendingOrder);
    QCOMPARE(grid->tableRow(0), 3); // Amortisör
    // Only FRN-100 and FRN-300 pass the filter, and they stay sorted by description.
    grid->setColumnFilter(u"BARKOD"_s, {u"FRN-100"_s, u"FRN-300"_s});
    QCOMPARE(grid->shownRowCount(), 2);
    QCOMPARE(grid->tableRow(0), 0); // the sort holds under the filter: "Fren balatası" before "Fren diski"
    QCOMPARE(grid->tableRow(1), 2);
    // A renamed description and a new matching row show up through the filter without a refresh: 3
    // rows.
    QVERIFY(table->setValue(0, 4, u"Zincir"_s));
    QVERIFY(table->appendRow({5, 0, 1, u"FRN-100"_s, u"Kayış"_s, u"Gates"_s, 9.0, 45000.0}));
    QCOMPARE(grid->shownRowCount(), 3);
    grid->clearFilters();
    // Closing the table leaves the grid with no rows.
    table->close();
    QCOMPARE(grid->shownRowCount(), 0);
}

void DataGridTest::exportsVisibleColumnsInDisplayOrder()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QHeaderView *header = grid->view()->horizontalHeader();
    // NETTUTAR is moved to the first visual position, so the file must follow display order rather
    // than column order.
    header->moveSection(header->visualIndex(grid->columnIndex(u"NETTUTAR"_s)), 0);
    // The export ignores this filter and writes every table row.
    grid->setColumnFilter(u"MARKA"_s, {u"Mann"_s});
    const QString path = dir.filePath(u"sepet.xls"_s);
    QString error;
    QVERIFY2(GridExport(*grid, path, &error), qPrintable(error));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    QVERIFY(bytes.startsWith(QByteArray::fromHex("d0cf11e0a1b11ae1")));
    // Captions of the visible columns, in display order, and every row despite the header filter.
    const qsizetype net = bytes.indexOf("Net Tutar");
    const qsizetype barkod = bytes.indexOf("Barkod");
    QVERIFY(net >= 0 && barkod > net);
    QVERIFY(!bytes.contains("Marka"));
    for (const char *code : {"FRN-100", "YAG-200", "FRN-300", "AMR-400"})
        QVERIFY2(bytes.contains(code), code);
    // The same file as an independent reader sees it.
    const QJsonArray rows = sheetRows(readWithXlrd(path));
    // One caption row plus four data rows.
    QCOMPARE(rows.size(), 5);
    QCOMPARE(rows[0][0].toArray(), QJsonArray({XlText, u"Net Tutar"_s}));
    QCOMPARE(rows[0][1].toArray(), QJsonArray({XlText, u"Seç"_s}));
    // The six visible columns are Net Tutar, Seç, Durum, Barkod, Açıklama and Fiyat Bilgisi;
    // STOKNO and MARKA are hidden.
    QCOMPARE(rows[0].toArray().size(), 6);
    // Row 2 of the file is table row 1: the amount 200.5, the unticked check as 0, and barcode
    // YAG-200 in the fourth column.
    QCOMPARE(rows[2][0].toArray(), QJsonArray({XlNumber, 200.5}));
    QCOMPARE(rows[2][1].toArray(), QJsonArray({XlNumber, 0})); // the tick as its value
    QCOMPARE(rows[2][3].toArray(), QJsonArray({XlText, u"YAG-200"_s}));
}

void DataGridTest::excelKaydetForcesExtensionAndReportsFailure()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QString filter;
    // The callback stands in for the save dialog. It receives the offered filter and returns a
    // path ending in .xlsx, yet the file is written as .xls and no .xlsx file appears.
    ExcelKaydet(*grid, nullptr, [&](QWidget *, const QString &offered) {
        filter = offered;
        return dir.filePath(u"liste.xlsx"_s);
    });
    QCOMPARE(filter, u"Excel (*.xls*)"_s);
    QVERIFY(QFile::exists(dir.filePath(u"liste.xls"_s)));
    const QJsonArray rows = sheetRows(readWithXlrd(dir.filePath(u"liste.xls"_s)));
    QCOMPARE(rows.size(), 5);
    // Row 4 of the file is table row 3. Column 3 is Açıklama, because the default order is SEC,
    // DURUM, BARKOD, ADI.
    QCOMPARE(rows[4][3].toArray(), QJsonArray({XlText, u"Amortisör"_s}));
    QVERIFY(!QFile::exists(dir.filePath(u"liste.xlsx"_s)));

    // A name with no extension gets .xls added.
    ExcelKaydet(*grid, nullptr, [&](QWidget *, const QString &) { return dir.filePath(u"rapor"_s); });
    QVERIFY(QFile::exists(dir.filePath(u"rapor.xls"_s)));
    QCOMPARE(sheetRows(readWithXlrd(dir.filePath(u"rapor.xls"_s))).size(), 5);

    bool asked = false;
    // An empty path counts as cancelling: the dialog was asked, but no file is written, so the
    // folder still holds 2 files.
    ExcelKaydet(*grid, nullptr, [&](QWidget *, const QString &) {
        asked = true;
        return QString();
    });
    QVERIFY(asked);
    QCOMPARE(QDir(dir.path()).entryList(QDir::Files).size(), 2);

    // A file that cannot be written goes to the general error report with its reason.
    QStringList reported;
    // The export fails because the folder does not exist. That failure reaches the reporter
    // exactly once, with a message, and no file is left behind.
    setUnhandledErrorReporter([&](const QString &message) { reported.append(message); });
    const QString unwritable = dir.filePath(u"yok/klasor/liste.xls"_s);
    ExcelKaydet(*grid, nullptr, [&](QWidget *, const QString &) { return unwritable; });
    // The reporter is reset so later tests use the default.
    setUnhandledErrorReporter(nullptr);
    QCOMPARE(reported.size(), 1);
    QVERIFY2(!reported.first().isEmpty(), "the report carries the reason");
    QVERIFY(!QFile::exists(unwritable));
}

void DataGridTest::excelKaydetStartsInDocumentsAndSaysWhereTheFileWent()
{
    // A new user's home has no Documents folder yet: the dialog must open it, not offer its name
    // as the file to write in the home folder.
    QTemporaryDir home;
    QVERIFY(home.isValid());
    // HOME and XDG_CONFIG_HOME are both pointed into a temporary folder, so QStandardPaths looks
    // for Documents in a fresh home where it does not exist yet.
    const QByteArray oldHome = qgetenv("HOME");
    const QByteArray oldConfig = qgetenv("XDG_CONFIG_HOME");
    qputenv("HOME", home.path().toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", home.filePath(u".config"_s).toLocal8Bit());
    const QString documents = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    QVERIFY(!QFileInfo::exists(documents));
    QString shownFolder;
    QString offeredName = u"?"_s;
    // The next modal file dialog records the folder it opened in and the name it offered, then
    // rejects.
    answerNextModal<QFileDialog>([&](QFileDialog *dialog) {
        shownFolder = dialog->directory().absolutePath();
        if (const auto *name = dialog->findChild<QLineEdit *>(u"fileNameEdit"_s))
            offeredName = name->text();
        dialog->reject();
    });
    // A rejected dialog gives an empty path.
    QCOMPARE(askSavePath(nullptr, u"Excel (*.xls*)"_s), QString());
    // The environment is restored before the checks that follow, because a failing QCOMPARE
    // returns at once.
    qputenv("HOME", oldHome);
    if (oldConfig.isNull())
        qunsetenv("XDG_CONFIG_HOME");
    else
        qputenv("XDG_CONFIG_HOME", oldConfig);
    // The dialog opens in the Documents folder, which has been created by then. The file name
    // field is left empty, not filled with the folder's name.
    QCOMPARE(shownFolder, QDir(documents).absolutePath());
    QVERIFY(QFileInfo(documents).isDir());
    QCOMPARE(offeredName, QString());

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // While the presenter exists it collects the messages that would otherwise be shown to the
    // user.
    ScriptedPresenter presenter;
    ExcelKaydet(*grid, nullptr, [&](QWidget *, const QString &) { return dir.filePath(u"liste"_s); });
    QCOMPARE(presenter.requests().size(), 1);
    QCOMPARE(presenter.requests().first().kind, MesajTuru::Bilgi);
    // The confirmation gives the written path with .xls added and native separators, after a CRLF
    // line break.
    QCOMPARE(presenter.requests().first().text,
             u"Dosya kaydedildi:\r\n"_s + QDir::toNativeSeparators(dir.filePath(u"liste.xls"_s)));
    // Cancelling and a failed export confirm nothing.
    setUnhandledErrorReporter([](const QString &) {});
    ExcelKaydet(*grid, nullptr, [](QWidget *, const QString &) { return QString(); });
    ExcelKaydet(*grid, nullptr, [&](QWidget *, const QString &) { return dir.filePath(u"yok/liste"_s); });
    setUnhandledErrorReporter(nullptr);
    QCOMPARE(presenter.requests().size(), 1);
}

void DataGridTest::exportReadsBackWithIndependentReader()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QList<GridColumn> columns = basketColumns();
    // TARIH is a table field that basketColumns leaves out. Adding it as a column makes dates
    // appear in the export.
    columns.append(GridColumn(u"TARIH"_s, u"Sipariş Tarihi"_s));
    grid->setColumns(columns);
    // Display order differs from the column table: the amount first, the code last.
    QHeaderView *header = grid->view()->horizontalHeader();
    header->moveSection(header->visualIndex(grid->columnIndex(u"NETTUTAR"_s)), 0);
    header->moveSection(header->visualIndex(grid->columnIndex(u"BARKOD"_s)), header->count() - 1);
    grid->setColumnVisible(u"SEC"_s, false);
    grid->setColumnVisible(u"MARKA"_s, true);
    grid->setColumnFilter(u"MARKA"_s, {u"Mann"_s});
    // The expected order: Net Tutar first, Barkod last, Seç hidden, Marka shown.
    const QStringList captions = {u"Net Tutar"_s,     u"Durum"_s,          u"Açıklama"_s, u"Marka"_s,
                                  u"Fiyat Bilgisi"_s, u"Sipariş Tarihi"_s, u"Barkod"_s};
    // Takes the value element of each cell in a row. For the caption row, these are the texts.
    const auto captionsOf = [](const QJsonArray &row) {
        QStringList texts;
        for (const QJsonValue &cell : row)
            texts.append(cell[1].toString());
        return texts;
    };

    const QString path = dir.filePath(u"sepet.xls"_s);
    QString error;
    QVERIFY2(GridExport(*grid, path, &error), qPrintable(error));
    QJsonArray rows = sheetRows(readWithXlrd(path));
    QCOMPARE(rows.size(), 5); // every row despite the header filter
    QCOMPARE(captionsOf(rows[0].toArray()), captions);
    // File row 1 is table row 0. Durum is written as the number 1, not as its picture.
    QCOMPARE(rows[1][0].toArray(), QJsonArray({XlNumber, 1000.25}));
    QCOMPARE(rows[1][1].toArray(), QJsonArray({XlNumber, 1}));
    QCOMPARE(rows[1][2].toArray(), QJsonArray({XlText, u"Fren balatası"_s}));
    QCOMPARE(rows[1][4].toArray()[0].toInt(), int(XlEmpty)); // unbound column: no value
    // Day count 45000 arrives as a date cell that reads as 15 March 2023, 00:00; 45001.5 reads as
    // noon on the 16th.
    QCOMPARE(rows[1][5].toArray()[0].toInt(), int(XlDate));
    QCOMPARE(rows[1][5].toArray()[2].toArray(), QJsonArray({2023, 3, 15, 0, 0, 0}));
    QCOMPARE(rows[2][5].toArray()[2].toArray(), QJsonArray({2023, 3, 16, 12, 0, 0}));
    QCOMPARE(rows[2][2].toArray(), QJsonArray({XlText, u"Yağ filtresi"_s}));
    // The null date and the null amount are written as empty cells.
    QCOMPARE(rows[3][5].toArray()[0].toInt(), int(XlEmpty)); // null date
    QCOMPARE(rows[3][6].toArray(), QJsonArray({XlText, u"FRN-300"_s}));
    QCOMPARE(rows[4][0].toArray()[0].toInt(), int(XlEmpty)); // null amount
    QCOMPARE(rows[4][2].toArray(), QJsonArray({XlText, u"Amortisör"_s}));

    // Grouped and closed on screen, the file still holds every group open, each under its line.
    grid->clearFilters();
    // Group MARKA and close every group on screen. The file then has 8 rows: the caption row, 3
    // group lines and all 4 data rows, with no group footers.
    grid->setGroupBy(u"MARKA"_s);
    grid->collapseAllGroups();
    QVERIFY2(GridExport(*grid, path, &error), qPrintable(error));
    rows = sheetRows(readWithXlrd(path));
    QCOMPARE(rows.size(), 8);
    QCOMPARE(captionsOf(rows[0].toArray()), captions);
    // The first cell of each row: group lines as text such as "Marka: Bosch", amounts as numbers.
    // The Sachs row's empty amount compares as an empty string.
    const QStringList firstCells = [&] {
        QStringList texts;
        for (int r = 1; r < rows.size(); ++r)
            texts.append(rows[r][0][1].isString() ? rows[r][0][1].toString()
                                                  : QString::number(rows[r][0][1].toDouble()));
        return texts;
    }();
    QCOMPARE(firstCells, (QStringList{u"Marka: Bosch"_s, u"1000.25"_s, u"33.75"_s, u"Marka: Mann"_s, u"200.5"_s,
                                      u"Marka: Sachs"_s, QString()}));
    QCOMPARE(rows[3][2].toArray(), QJsonArray({XlText, u"Fren diski"_s}));
}

void DataGridTest::groupsRowsWithGroupFooters()
{
    QAbstractItemModelTester tester(grid->model(), QAbstractItemModelTester::FailureReportingMode::QtTest);
    grid->setFooterCount(u"BARKOD"_s);
    grid->addFooterSum(u"NETTUTAR"_s);
    // The field is matched whatever its case, and groupBy returns the name as it was given.
    grid->setGroupBy(u"marka"_s);
    QCOMPARE(grid->groupBy(), u"marka"_s);
    QCOMPARE(grid->groupCount(), 3);
    GridModel *model = grid->model();
    // Bosch (2 rows), Mann (1), Sachs (1): each group row, its rows, its footer.
    const QList<int> expected = {-1, 0, 2, -1, -1, 1, -1, -1, 3, -1};
    QCOMPARE(grid->shownRowCount(), int(expected.size()));
    for (int row = 0; row < expected.size(); ++row)
        QCOMPARE(grid->tableRow(row), expected.at(row));
    QVERIFY(model->isGroupRow(0));
    QVERIFY(model->isGroupFooter(3));
    QCOMPARE(model->groupText(0), u"Bosch"_s);
    QCOMPARE(model->groupOf(2), 0);
    QCOMPARE(model->groupOf(5), 1);
    const int barkod = grid->columnIndex(u"BARKOD"_s);
    const int net = grid->columnIndex(u"NETTUTAR"_s);
    // Bosch's footer counts 2 and sums 1000.25 + 33.75.
    QCOMPARE(model->index(3, barkod).data().toString(), u"2"_s);
    QCOMPARE(model->index(3, net).data().toString(), u"1.034,00"_s);
    // Sachs's only amount is null, so its footer sums to 0,00.
    QCOMPARE(model->index(9, net).data().toString(), u"0,00"_s); // Sachs: only a null amount
    // Grouping outlives a background load: detached the grid is empty, attached it groups again.
    grid->detach();
    QCOMPARE(grid->shownRowCount(), 0);
    QCOMPARE(grid->groupCount(), 0);
    grid->attach(table.get());
    QCOMPARE(grid->groupCount(), 3);
    QCOMPARE(grid->shownRowCount(), int(expected.size()));
    // Group rows and footers carry no cell of the table: no check box, no image.
    QVERIFY(model->index(0, 0).data(Qt::CheckStateRole).isNull());
    QVERIFY(model->index(3, 0).data(Qt::CheckStateRole).isNull());

    // Closed groups keep their footers; the grid footer still counts and sums every row.
    grid->collapseAllGroups();
    QCOMPARE(grid->shownRowCount(), 6);
    QCOMPARE(grid->footerText(u"BARKOD"_s), u"4"_s);
    QCOMPARE(grid->footerText(u"NETTUTAR"_s), u"1.234,50"_s);
    // Opening Mann puts table row 1 at grid row 3, after Bosch's group row and footer and Mann's
    // group row.
    grid->setGroupExpanded(1, true);
    QCOMPARE(grid->shownRowCount(), 7);
    QCOMPARE(grid->tableRow(3), 1);
    grid->setCurrentTableRow(1);
    QCOMPARE(grid->currentTableRow(), 1);
    // Table row 0 lies in a closed group and 99 is out of range, so the current row stays 1 both
    // times.
    grid->setCurrentTableRow(0); // in a closed group: the focus stays
    QCOMPARE(grid->currentTableRow(), 1);
    grid->setCurrentTableRow(99);
    QCOMPARE(grid->currentTableRow(), 1);

    // Sorting orders rows within the groups; groups stay ascending.
    grid->expandAllGroups();
    // Within Bosch, 33.75 (row 2) now comes before 1000.25 (row 0).
    model->sort(net, Qt::AscendingOrder);
    QCOMPARE(grid->tableRow(1), 2);
    QCOMPARE(grid->tableRow(2), 0);
    // A header filter leaves out whole groups; a changed value moves its row to another group.
    grid->setColumnFilter(u"MARKA"_s, {u"Bosch"_s, u"Sachs"_s});
    QCOMPARE(grid->groupCount(), 2);
    // Row 3's MARKA becomes Bosch, which empties Sachs and leaves one group of 3 rows.
    QVERIFY(table->setValue(3, 5, u"Bosch"_s));
    QCOMPARE(grid->groupCount(), 1);
    QCOMPARE(model->groupRowCount(0), 3);

    // Ungrouping keeps the filter, so the 3 Bosch rows remain.
    grid->setGroupBy(QString());
    QCOMPARE(grid->groupCount(), 0);
    QCOMPARE(grid->shownRowCount(), 3);
}

void DataGridTest::groupRowsOpenAndCloseThroughTheWidget()
{
    QList<int> painted;
    grid->setCellPainter(u"BILGI"_s, [&](QPainter *, const QStyleOptionViewItem &, int row) { painted.append(row); });
    grid->setFooterCount(u"BARKOD"_s);
    grid->setGroupBy(u"MARKA"_s);
    int activated = -2;
    connect(grid.get(), &DataGrid::rowActivated, this, [&](int row) { activated = row; });
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    QTableView *view = grid->view();
    // A cell in grid row 0, Bosch's group row, which starts open.
    const QRect groupRow = view->visualRect(grid->model()->index(0, grid->columnIndex(u"ADI"_s)));
    // One click closes the group: 10 rows minus Bosch's 2 leaves 8.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, {}, groupRow.center());
    QVERIFY(!grid->isGroupExpanded(0));
    QCOMPARE(grid->shownRowCount(), 8);
    // A double-click on a group row does not emit rowActivated, so the -2 marker stays.
    QTest::mouseDClick(view->viewport(), Qt::LeftButton, {}, groupRow.center());
    QCOMPARE(activated, -2); // a group row is no table row
    // Right opens a group, Left closes it, and Return toggles it.
    QTest::keyClick(view, Qt::Key_Right);
    QVERIFY(grid->isGroupExpanded(0));
    QTest::keyClick(view, Qt::Key_Left);
    QVERIFY(!grid->isGroupExpanded(0));
    QTest::keyClick(view, Qt::Key_Return);
    QVERIFY(grid->isGroupExpanded(0));
    // Incremental search passes over group rows and footers.
    typeText(view, u"amo"_s);
    QCOMPARE(grid->currentTableRow(), 3);

    // The group row is drawn across the grid with its caption and value; the owner-draw hook is
    // never asked for a row without a table row.
    painted.clear();
    const QImage image = view->viewport()->grab().toImage();
    QVERIFY(!painted.contains(-1));
    QVERIFY(painted.contains(0));
    const QRect band = view->visualRect(grid->model()->index(0, 0));
    const QColor fill = view->palette().color(QPalette::Midlight);
    // A point near the right edge of the group row has the Midlight fill, so the band spans the
    // whole grid width.
    QCOMPARE(image.pixelColor(view->viewport()->width() - 3, band.center().y()).rgb(), fill.rgb());
}

void DataGridTest::imageColumnOtherwiseIcon()
{
    // With otherwise, codes missing from the image map show the gray icon instead of nothing.
    QList<GridColumn> columns = {
        GridColumn(u"DURUM"_s, u"Durum"_s).image(1, colourIcon(Qt::green)).otherwise(colourIcon(Qt::gray)),
        GridColumn(u"STOKNO"_s, {}).hidden().notInChooser(),
        GridColumn(u"NETTUTAR"_s, u"Net Tutar"_s, 2).as(GridColumn::Kind::Money),
    };
    grid->setColumns(columns);
    GridModel *model = grid->model();
    // Setting an image turns the column kind to Image.
    QCOMPARE(model->columns().at(0).kind, GridColumn::Kind::Image);
    const auto colourOf = [&](int row) {
        return model->index(row, 0).data(Qt::DecorationRole).value<QIcon>().pixmap(8, 8).toImage().pixelColor(4, 4);
    };
    QCOMPARE(colourOf(0), QColor(Qt::green));
    QCOMPARE(colourOf(1), QColor(Qt::gray)); // 0 is not in the map
    QCOMPARE(colourOf(2), QColor(Qt::gray)); // nor is 7
    QVERIFY(!grid->isColumnVisible(u"STOKNO"_s));
    QVERIFY(!grid->isColumnInChooser(u"STOKNO"_s));
    // In this column list, index 2 is NETTUTAR.
    QCOMPARE(model->index(0, 2).data().toString(), u"1.000,25"_s);
}

void DataGridTest::pictureSitsInTheMiddleOfItsCell()
{
    // Rows 40 px tall and a column 120 px wide leave clear room around the 8 px picture.
    grid->setRowHeight(40);
    grid->setColumnWidth(u"DURUM"_s, 120);
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    const QTableView *view = grid->view();
    const QRect cell = view->visualRect(view->model()->index(0, grid->columnIndex(u"DURUM"_s)));
    const QImage image = view->viewport()->grab().toImage();
    int left = -1, right = -1, top = -1, bottom = -1;
    // Finds the bounding box of the green pixels inside the cell. Its centre must lie within 2 px
    // of the cell's centre on both axes.
    for (int y = cell.top(); y <= cell.bottom(); ++y) {
        for (int x = cell.left(); x <= cell.right(); ++x) {
            if (image.pixelColor(x, y) != QColor(Qt::green))
                continue;
            left = left < 0 ? x : std::min(left, x);
            right = std::max(right, x);
            top = top < 0 ? y : std::min(top, y);
            bottom = std::max(bottom, y);
        }
    }
    QVERIFY2(left >= 0, "the picture is drawn");
    QVERIFY2(qAbs((left + right) / 2 - cell.center().x()) <= 2,
             qPrintable(u"%1..%2 in %3..%4"_s.arg(left).arg(right).arg(cell.left()).arg(cell.right())));
    QVERIFY(qAbs((top + bottom) / 2 - cell.center().y()) <= 2);
}

void DataGridTest::zeroShownEmptyWhereItMeansNone()
{
    QList<GridColumn> columns = basketColumns();
    // Column 6 is NETTUTAR. A zero amount then shows empty, while other amounts and the raw value
    // are unaffected.
    columns[6].emptyWhenZero();
    grid->setColumns(columns);
    QVERIFY(table->appendRow({5, 0, 1, u"KRK-500"_s, u"Krank mili"_s, u"Febi"_s, 0.0, 45003.0}));
    const QAbstractItemModel *model = grid->view()->model();
    QCOMPARE(model->index(4, 6).data().toString(), QString());
    QCOMPARE(model->index(0, 6).data().toString(), u"1.000,25"_s);
    QCOMPARE(model->index(4, 6).data(TableModel::RawValueRole).toDouble(), 0.0);
}

void DataGridTest::rowAndHeaderLook()
{
    const QColor even(239, 239, 239), odd(Qt::white), selected(210, 240, 249), headerColour(182, 46, 48);
    // Two nested beginUpdate calls. Repainting resumes only after the second endUpdate, as the
    // checks that follow show.
    grid->beginUpdate();
    grid->beginUpdate();
    grid->setRowColours(even, odd, selected, Qt::black);
    QFont headerFont(u"Arial"_s);
    headerFont.setPixelSize(13);
    headerFont.setBold(true);
    grid->setHeaderLook(headerColour, Qt::white, headerFont, 40);
    grid->setRowHeight(40);
    grid->setWordWrap(true);
    grid->endUpdate();
    QVERIFY(!grid->updatesEnabled()); // nested: only the outermost end repaints
    grid->endUpdate();
    QVERIFY(grid->updatesEnabled());
    grid->show();
    QVERIFY(QTest::qWaitForWindowExposed(grid.get()));
    // Row 2 becomes current and so takes the selected colour.
    grid->setCurrentTableRow(2);
    QTableView *view = grid->view();
    // The last argument of setHeaderLook sets the header height to 40.
    QCOMPARE(view->horizontalHeader()->height(), 40);
    QCOMPARE(view->rowHeight(0), 40);
    QVERIFY(view->wordWrap());
    const QImage header = view->horizontalHeader()->grab().toImage();
    QCOMPARE(header.pixelColor(3, 3).rgb(), headerColour.rgb());
    // A point of the description column right of its text, on each of the first three rows.
    const QImage rows = view->viewport()->grab().toImage();
    const QRect adi = view->visualRect(grid->model()->index(0, grid->columnIndex(u"ADI"_s)));
    // 3 px inside the right edge of ADI, past the text. With 40 px rows, +40 and +80 reach rows 1
    // and 2, which must be even, odd and selected in turn.
    const int x = adi.right() - 3;
    QCOMPARE(rows.pixelColor(x, adi.center().y()).rgb(), even.rgb());
    QCOMPARE(rows.pixelColor(x, adi.center().y() + 40).rgb(), odd.rgb());
    QCOMPARE(rows.pixelColor(x, adi.center().y() + 80).rgb(), selected.rgb());
}

QTEST_MAIN(DataGridTest)
#include "tst_datagrid.moc"
