#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

// A report as a PDF: the distributor's band, a title, label and value lines about what the report
// covers, then one or more tables with a totals line each, continued on further pages with their
// captions repeated.
namespace ReportPdf {

struct Column
{
    QString caption;
    double width = 80;   // points
    bool number = false; // right-aligned
};

struct Table
{
    QString heading;
    QList<Column> columns;
    QList<QStringList> rows;
    QStringList totals; // empty: no totals line
    QString empty = QStringLiteral("Kayıt yok.");
};

struct Report
{
    QString company;
    QString title;
    QList<std::pair<QString, QString>> about;
    QList<Table> tables;
    QDateTime created;
};

// Nothing (and *error set, in Turkish) when the fonts cannot be found or read.
std::optional<QByteArray> write(const Report &report, QString *error);

} // namespace ReportPdf
