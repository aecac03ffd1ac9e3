#pragma once

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

// A small .xlsx made here: a zip archive with deflated members, written the way spreadsheet
// programs write them (local headers, central directory, end record).
QByteArray xlsxArsivi(const QList<QPair<QString, QByteArray>> &uyeler);
// A workbook whose first sheet holds rows: text cells through shared strings, number cells as numbers.
QByteArray xlsxKitabi(const QList<QList<QVariant>> &satirlar);
