#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// A list file the user picks: .csv (or .txt) text in UTF-8 or the Turkish Windows code page,
// .xls or .xlsx; the first worksheet of a workbook. Blank rows are dropped.
struct SheetFile
{
    // Largest file read.
    static constexpr qint64 maxFileSize = 32 * 1024 * 1024;

    QList<QStringList> rows;
    // Turkish, for the user; empty when the file was read.
    QString error;

    bool ok() const { return error.isEmpty(); }
    static SheetFile read(const QString &path);
};
