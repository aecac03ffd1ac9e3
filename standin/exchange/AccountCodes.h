#pragma once

#include "exchange/ImportReport.h"

#include <QHash>
#include <QSqlDatabase>
#include <QString>
#include <QVariant>

#include <optional>

// The accounts a load's rows name by code, each looked up once per file; an unknown code is a
// problem of the row that names it.
class AccountCodes
{
public:
    AccountCodes(const QSqlDatabase &db, ImportReport &report) : m_db(db), m_report(report) {}

    std::optional<int> id(const QString &code, qint64 line, const QString &column);

private:
    QSqlDatabase m_db;
    ImportReport &m_report;
    QHash<QString, QVariant> m_ids; // invalid: no such account
};
