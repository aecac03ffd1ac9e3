/*
 * Maps account codes to ids for one load, asking the database at most once per code and reporting
 * each row that names an unknown code.
 */
#include "exchange/AccountCodes.h"

#include "storage/Sql.h"

using namespace Qt::StringLiterals;

std::optional<int> AccountCodes::id(const QString &code, qint64 line, const QString &column)
{
    auto found = m_ids.constFind(code);
    if (found == m_ids.cend()) {
        Sql find(m_db, u"SELECT id FROM accounts WHERE code = ?"_s);
        find.bind(code);
        // A code with no account is cached as an invalid value, so it is not queried again.
        found = m_ids.insert(code, Sql::scalar(find));
    }
    if (!found->isValid()) {
        m_report.problem(line, column, u"Bilinmeyen cari kod: %1."_s.arg(code));
        return std::nullopt;
    }
    return found->toInt();
}
