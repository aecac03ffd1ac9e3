#pragma once

#include <QList>
#include <QString>
#include <QStringList>

// What the distributor's books can load, one kind per file, and the columns each kind's file has.
// The tables drive reading, checking, writing and the templates alike.

enum class ImportType {
    Text,
    Number,
    Integer,
    Flag,        // 1/0, E/H, evet/hayır
    Date,        // 2026-03-14 or 14.03.2026, kept as 2026-03-14
    AccountCode, // an account by its code, stored as its number
};

struct ImportField
{
    // The top of the ranges that have none to speak of (prices, quantities).
    static constexpr double noLimit = 1e15;

    QString column; // the header's name for it
    QString sql;    // the table's column; empty for what the kind's own step handles
    ImportType type = ImportType::Text;
    int maxLength = 0; // text: longest; 0 = no bound
    double min = 0;    // numbers: the range taken
    double max = 0;
    bool key = false; // part of what names a row; every row has it
    bool neededForNew = false;
    QString references; // integers: the table whose row of that number must exist; 0 names none
    QString example1;
    QString example2;
};

struct ImportKind
{
    enum class Id { Products, Stock, Pictures, Accounts, Representatives, Discounts, OrderStates, Statement };

    Id id;
    QString name;
    // How a new row gets its number: the next above the highest, the key's own, the database's.
    enum class NewId { Next, Key, Generated };

    QString table;        // empty for the kinds with steps of their own
    bool addsRows = true; // false: every key must name an existing row
    NewId newId = NewId::Next;
    QList<ImportField> fields;

    static const QList<ImportKind> &all();
    static const ImportKind *find(const QString &name);
    // Every kind's name, for help and errors.
    static QStringList names();

    int fieldIndex(const QString &column) const;
    // The header line and two example rows, separated by semicolons, as the --template option
    // prints them.
    QString templateText() const;
};
