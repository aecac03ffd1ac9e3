#pragma once

#include <QDate>
#include <QString>

class Database;

// What the distributor's books take back, and what an operator checks a load against: the orders
// (all not yet handed over, or those since a day), the statements, and the rows of the loadable
// kinds in the columns their import takes, so an exported file loads back unchanged.
namespace Exporter {

enum class Format { Csv, Json };

struct Request
{
    QString what;               // orders, statement, or an import kind
    QString path;               // the file written (whole or not at all); "-" for standard output
    QByteArray *into = nullptr; // instead of a path: the bytes the file would hold
    Format format = Format::Csv;
    bool onlyNew = false; // orders not yet handed over
    bool mark = false;    // ... which are marked handed over with the file
    QDate since;          // orders from that day on, marked as they are
    QString account;      // statement: one account's, by code; empty for all
};

struct Result
{
    int records = 0; // orders, or rows
    QString error;   // Turkish; empty on success
};

Result run(Database &database, const Request &request);

// An order the books confirm they took; false when there is no such order.
bool markTransferred(Database &database, int orderId);

} // namespace Exporter
