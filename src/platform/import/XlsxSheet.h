#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

// The first worksheet of an .xlsx workbook as rows of text cells, read from the archive's sheet
// XML and its shared strings. Numbers come as text with a decimal comma ("2,5"), the way a Turkish
// user types them; empty cells between filled ones are empty texts.
namespace XlsxSheet {

// False, with error set in Turkish, when the file is no readable workbook.
bool read(const QByteArray &file, QList<QStringList> *rows, QString *error);

} // namespace XlsxSheet
