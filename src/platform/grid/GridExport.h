#pragma once

#include <QString>

#include <functional>

class DataGrid;
class QWidget;

// Writes the grid's visible columns in display order under their captions, with every row of
// its table (header filters do not hide rows from the file), to an .xls workbook: numbers as
// numbers, dates as dates, image and check columns as their values. A grouped grid is written
// with every group open: a line "Caption: value" before the rows of each group, groups ascending.
// Past 65,535 rows the writer continues on further sheets under the same captions.
bool GridExport(const DataGrid &grid, const QString &path, QString *error);

// Asks for the file to save, starting in the user's documents folder: the chosen path, or empty
// text when the user cancels.
using SavePathAsker = std::function<QString(QWidget *parent, const QString &filter)>;
QString askSavePath(QWidget *parent, const QString &filter);

// "Excel Kaydet": asks for a file name with the filter "Excel|*.xls*", forces the extension "xls"
// and exports the grid, then tells the user where the file went. Cancelling does nothing. A failed
// export goes with its reason to the general error report.
void ExcelKaydet(const DataGrid &grid, QWidget *parent, const SavePathAsker &ask = askSavePath);
