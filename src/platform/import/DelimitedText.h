#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// Rows of text cells from what a spreadsheet pastes or a .csv holds: cells separated by tabs, else
// by semicolons, else by commas (the first of those found in the text decides); double quotes
// around a cell hold separators and line breaks, "" inside them is one quote. Cells are trimmed;
// blank lines are dropped.
namespace DelimitedText {

QChar separatorOf(const QString &text);
QList<QStringList> split(const QString &text);

} // namespace DelimitedText
