/*
 * Exports a DataGrid to an .xls file through XlsWriter and wraps this in a save-dialog flow.
 * GridExport maps each visible column to a table field index and writes a header of captions. It
 * then writes one row per table row, reading the table directly rather than the grid model, so the
 * grid's sorting and header filters do not affect the file. When the grid is grouped, rows are
 * stable-sorted by the group field, and a caption line goes in wherever the group text changes.
 * ExcelKaydet asks for a path through the injectable asker, forces the .xls extension, exports,
 * and reports the outcome.
 */
#include "platform/grid/GridExport.h"

#include "platform/export/XlsWriter.h"
#include "platform/grid/DataGrid.h"
#include "platform/grid/GridModel.h"
#include "platform/table/DayNumber.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/NumberFormat.h"
#include "platform/tasks/UnhandledError.h"
#include "platform/widgets/MessagePresenter.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QStandardPaths>

#include <numeric>

using namespace Qt::StringLiterals;

namespace {

QVariant cellFor(const MemoryTable &table, int row, int field)
{
    // Converts a stored value into something the writer can type; a null becomes an empty cell.
    const QVariant value = table.value(row, field);
    if (value.isNull())
        return QVariant();
    switch (table.fields().at(field).type) {
    case FieldType::DateTime: {
        // A date-time at exactly midnight is written as a plain date, and any other time as a full
        // date-time.
        const QDateTime when = DayNumber::toDateTime(value.toDouble());
        return when.time() == QTime(0, 0) ? QVariant(when.date()) : QVariant(when);
    }
    case FieldType::Blob:
        // Blob contents are not exported; the cell stays empty.
        return QVariant();
    default:
        return value;
    }
}

} // namespace

bool GridExport(const DataGrid &grid, const QString &path, QString *error)
{
    const QList<int> shown = grid.visibleColumns();
    QStringList captions;
    QList<int> fields;
    const MemoryTable *table = grid.table();
    for (int column : shown) {
        const GridColumn &def = grid.columns().at(column);
        // A column without a caption is headed by its field name.
        captions.append(def.caption.isEmpty() ? def.field : def.caption);
        // Unbound columns, and every column when the grid has no table, get -1 and are written as
        // empty cells.
        fields.append(table && def.bound ? table->fieldIndex(def.field) : -1);
    }
    XlsWriter xls;
    xls.beginSheet(u"Sayfa1"_s);
    xls.setHeader(captions);
    const int rows = table ? table->rowCount() : 0;
    // order starts as 0..rows-1, the table's own row order; with no table it is empty and only the
    // header is written.
    std::vector<int> order(static_cast<size_t>(rows));
    std::iota(order.begin(), order.end(), 0);
    // Grouped, the rows go out group by group, every group open, each under a line naming it.
    const int groupColumn = grid.groupBy().isEmpty() ? -1 : grid.columnIndex(grid.groupBy());
    // Grouping applies only when the group name is a grid column and the table has that field;
    // otherwise groupField stays -1 and the rows go out ungrouped.
    const int groupField = table && groupColumn >= 0 ? table->fieldIndex(grid.groupBy()) : -1;
    if (groupField >= 0) {
        QCollator collator;
        collator.setCaseSensitivity(Qt::CaseInsensitive);
        // stable_sort keeps table order within each group; lessValue puts nulls first and compares
        // strings case-insensitively.
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) {
            return GridModel::lessValue(table->value(a, groupField), table->value(b, groupField), collator);
        });
    }
    const GridColumn *group = groupField >= 0 ? &grid.columns().at(groupColumn) : nullptr;
    const QLocale locale = NumberFormat::displayLocale();
    QString lastGroup;
    QVariantList cells;
    for (size_t i = 0; i < order.size(); ++i) {
        const int row = order[i];
        if (group) {
            const QString text = table->displayText(row, groupField, locale);
            // A group line is written before the first row and wherever a row's display text
            // differs from the previous row's.
            if (i == 0 || text != lastGroup) {
                const QString name = group->caption.isEmpty() ? group->field : group->caption;
                // An empty group value gets a fixed placeholder, so the line is never just the
                // caption and a colon.
                xls.addRow({u"%1: %2"_s.arg(name, text.isEmpty() ? u"(Boş)"_s : text)});
                lastGroup = text;
            }
        }
        // cells is reused for every row; clearing it keeps its storage.
        cells.clear();
        for (int field : std::as_const(fields))
            cells.append(field >= 0 ? cellFor(*table, row, field) : QVariant());
        xls.addRow(cells);
    }
    // Write failures surface only here, with their reason placed in error.
    return xls.save(path, error);
}

QString askSavePath(QWidget *parent, const QString &filter)
{
    // In the user's documents, not wherever the program happened to be started. A folder that is
    // not there yet is made: the dialog would otherwise offer its name as the file to write.
    QString folder = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
    // mkpath also succeeds for a folder that already exists, so the home folder is used only when
    // the documents folder cannot be created.
    if (!QDir().mkpath(folder))
        folder = QDir::homePath();
    return QFileDialog::getSaveFileName(parent, QString(), folder, filter);
}

void ExcelKaydet(const DataGrid &grid, QWidget *parent, const SavePathAsker &ask)
{
    const QString chosen = ask(parent, u"Excel (*.xls*)"_s);
    // An empty result means the user cancelled, and nothing is written.
    if (chosen.isEmpty())
        return;
    const QFileInfo info(chosen);
    // A typed suffix is replaced rather than appended to: "/docs/report.xlsx" and "/docs/report"
    // both become "/docs/report.xls".
    const QString base = info.suffix().isEmpty() ? chosen : info.path() + u'/' + info.completeBaseName();
    const QString path = base + u".xls"_s;
    QString error;
    if (!GridExport(grid, path, &error)) {
        reportError(error);
        return;
    }
    presentMessage({u"Dosya kaydedildi:\r\n"_s + QDir::toNativeSeparators(path),
                    MesajTuru::Bilgi,
                    {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam});
}
