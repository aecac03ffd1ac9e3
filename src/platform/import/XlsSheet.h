#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// The first worksheet of an .xls (BIFF) workbook as rows of text cells, read with libfreexl.
// Numbers come as text with a decimal comma, as XlsxSheet gives them.
namespace XlsSheet {

// False, with error set in Turkish, when the file cannot be read as a workbook.
bool read(const QString &path, QList<QStringList> *rows, QString *error);

} // namespace XlsSheet
