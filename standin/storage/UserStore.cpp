/*
 * Handles users, accounts and passwords. Users are read through one shared SELECT that joins the
 * account and the representative, and readUser maps its columns by position. Registration writes
 * the user, ends its old sessions and handles its kept plain password, all in one transaction.
 * Password checks verify against the stored hash, and each answer is cached under a digest keyed
 * per process, so repeated calls skip the slow hash. Passwords still in plain text can be hashed
 * in bulk inside a caller's transaction, with the plain text moved to legacy_passwords.
 */
#include "storage/UserStore.h"

#include "storage/Database.h"
#include "storage/PasswordHash.h"
#include "storage/Sql.h"
#include "storage/StorageError.h"
#include "storage/Transaction.h"

using namespace Qt::StringLiterals;

namespace {

// The representative is the user's own when set, otherwise the account's. With neither, the LEFT
// JOIN and COALESCE give 0 and empty text. readUser depends on this column order (0 to 14), and
// bySession adds column 15 after it.
const QString userSelect =
    u"SELECT u.id, u.machine_id, u.name, u.password, u.active, u.customer_type, u.client_version, u.mail, "
    "COALESCE(r.id, 0), COALESCE(r.name, ''), COALESCE(r.phone, ''), COALESCE(r.mail, ''), "
    "a.id, a.code, a.name FROM users u JOIN accounts a ON a.id = u.account_id "
    "LEFT JOIN representatives r ON r.id = COALESCE(u.representative_id, a.representative_id) "_s;

// Each index must match its column's position in userSelect; adding or reordering a column there
// shifts every index below it.
SessionUser readUser(const Sql &row)
{
    SessionUser u;
    u.id = row.value(0).toInt();
    u.machineId = row.value(1).toString();
    u.name = row.value(2).toString();
    u.passwordHash = row.value(3).toString();
    // Only a stored 1 counts as active; any other value, 2 included, reads as inactive.
    u.active = row.value(4).toInt() == 1;
    u.customerType = row.value(5).toInt();
    u.clientVersion = row.value(6).toInt();
    u.mail = row.value(7).toString();
    u.representativeId = row.value(8).toInt();
    u.representativeName = row.value(9).toString();
    u.representativePhone = row.value(10).toString();
    u.representativeMail = row.value(11).toString();
    u.accountId = row.value(12).toInt();
    u.accountCode = row.value(13).toString();
    u.accountName = row.value(14).toString();
    return u;
}

} // namespace

std::optional<SessionUser> UserStore::byMachine(const QString &machineId) const
{
    Sql query(m_database.connection(), userSelect + u"WHERE u.machine_id = ?"_s);
    query.bind(machineId).exec();
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}

std::optional<SessionUser> UserStore::byId(int id) const
{
    Sql query(m_database.connection(), userSelect + u"WHERE u.id = ?"_s);
    query.bind(id).exec();
    if (!query.next())
        return std::nullopt;
    return readUser(query);
}

std::optional<std::pair<SessionUser, qint64>> UserStore::bySession(const QString &tokenDigest, qint64 usedAfter) const
{
    // The user's columns as everywhere, and the session's last use after them.
    const qsizetype from = userSelect.indexOf(u" FROM "_s);
    // Splices ", s.used_ms" in before the first " FROM ", so it lands at index 15 and readUser's
    // positions stay valid. userSelect ends in a space, so the JOIN can follow it directly.
    Sql query(m_database.connection(), userSelect.left(from) + u", s.used_ms"_s + userSelect.mid(from) +
                                           u"JOIN sessions s ON s.user_id = u.id WHERE s.token_hash = ? AND "
                                           "s.used_ms > ?"_s);
    query.bind(tokenDigest).bind(usedAfter).exec();
    if (!query.next())
        return std::nullopt;
    return std::pair(readUser(query), query.value(15).toLongLong());
}

QList<SessionUser> UserStore::users() const
{
    Sql query(m_database.connection(), userSelect + u"ORDER BY u.id"_s);
    query.exec();
    QList<SessionUser> result;
    while (query.next())
        result.append(readUser(query));
    return result;
}

std::optional<Account> UserStore::account(int id) const
{
    Sql query(
        m_database.connection(),
        u"SELECT a.id, a.code, a.name, a.address, a.balance, a.overdue_days, COALESCE((SELECT MIN(u.customer_type) "
        "FROM users u WHERE u.account_id = a.id AND u.customer_type >= 3 AND u.active = 1), 3) "
        "FROM accounts a WHERE a.id = ?"_s);
    query.bind(id).exec();
    if (!query.next())
        return std::nullopt;
    Account a;
    a.id = query.value(0).toInt();
    a.code = query.value(1).toString();
    a.name = query.value(2).toString();
    a.address = query.value(3).toString();
    a.balance = query.value(4).toDouble();
    a.overdueDays = query.value(5).toInt();
    a.customerType = query.value(6).toInt();
    return a;
}

int UserStore::registerUser(const NewUser &user)
{
    // Hashed before the write lock is taken: the hash takes a while on purpose.
    const QString hash = PasswordHash::make(user.password);
    Transaction transaction(m_database);
    Sql findAccount(transaction.db(), u"SELECT id FROM accounts WHERE code = ?"_s);
    findAccount.bind(user.accountCode);
    // An invalid variant means no account has this code. The exception leaves the transaction
    // uncommitted, so it rolls back.
    const QVariant accountId = Sql::scalar(findAccount);
    if (!accountId.isValid())
        throw StorageError(u"Cari hesap bulunamadı: "_s + user.accountCode);

    Sql existing(transaction.db(), u"SELECT id FROM users WHERE machine_id = ?"_s);
    existing.bind(user.machineId);
    const QVariant existingId = Sql::scalar(existing);
    int id = 0;
    // A machine already registered keeps its user id and is updated in place, moving it to the
    // given account; the machine id itself is not changed.
    if (existingId.isValid()) {
        id = existingId.toInt();
        Sql update(transaction.db(), u"UPDATE users SET name = ?, password = ?, active = ?, customer_type = ?, "
                                     "client_version = ?, mail = ?, account_id = ? WHERE id = ?"_s);
        update.bind(user.name).bind(hash).bind(int(user.active)).bind(user.customerType);
        update.bind(user.clientVersion).bind(user.mail).bind(accountId).bind(id).exec();
    } else {
        Sql insert(transaction.db(),
                   u"INSERT INTO users (machine_id, name, password, active, customer_type, "
                   "client_version, mail, account_id) VALUES (?, ?, ?, ?, ?, ?, ?, ?) RETURNING id"_s);
        insert.bind(user.machineId).bind(user.name).bind(hash).bind(int(user.active));
        insert.bind(user.customerType).bind(user.clientVersion).bind(user.mail).bind(accountId);
        id = Sql::scalar(insert).toInt();
    }
    // Registering again is the administrator's answer to a forgotten password or a locked user: the
    // old sessions end and the failed sign-ins are forgotten.
    for (const QString &table : {u"sessions"_s, u"sign_in_failures"_s}) {
        // The table name comes only from the two literals above, so placing it into the SQL text
        // takes nothing from the caller.
        Sql clear(transaction.db(), u"DELETE FROM %1 WHERE user_id = ?"_s.arg(table));
        clear.bind(id).exec();
    }
    // Stores user.password itself, not the hash, so old clients can compare it. The upsert
    // replaces a password kept before.
    if (user.keepLegacyPassword) {
        Sql keep(transaction.db(), u"INSERT INTO legacy_passwords (user_id, password) VALUES (?, ?) "
                                   "ON CONFLICT (user_id) DO UPDATE SET password = excluded.password"_s);
        keep.bind(id).bind(user.password).exec();
    } else {
        Sql forget(transaction.db(), u"DELETE FROM legacy_passwords WHERE user_id = ?"_s);
        forget.bind(id).exec();
    }
    transaction.commit();
    return id;
}

namespace {

// The key a checked pair is remembered by. It changes with the stored hash, so a new password is
// checked afresh; it is a digest under a key of this process, so the memory holds nothing a
// password could be read back from.
QByteArray checkedKey(const SessionUser &user, const QString &password)
{
    // The key is made once per process on first use, so cached answers cannot be matched after a
    // restart.
    static const QString processKey = PasswordHash::randomToken();
    return PasswordHash::digest(processKey + u'\n' + user.passwordHash + u'\n' + password).toLatin1();
}

} // namespace

std::optional<bool> UserStore::knownPassword(const SessionUser &user, const QString &password) const
{
    const QByteArray key = checkedKey(user, password);
    // The digest is computed before the lock is taken, so concurrent callers wait only for the
    // hash lookup.
    std::lock_guard lock(m_checkedMutex);
    const auto it = m_checked.constFind(key);
    if (it == m_checked.constEnd())
        return std::nullopt;
    return it.value();
}

bool UserStore::checkPassword(const SessionUser &user, const QString &password) const
{
    if (const std::optional<bool> known = knownPassword(user, password))
        return *known;
    // Verified without the lock held, so two threads may hash the same pair at once; both insert
    // the same answer.
    const bool matches = PasswordHash::verify(user.passwordHash, password);
    std::lock_guard lock(m_checkedMutex);
    // Bounded: a flood of wrong passwords starts the memory over rather than growing it.
    constexpr qsizetype maxRemembered = 4096;
    // At 4096 entries the whole cache is dropped, not only the oldest entry, so the next checks
    // each pay for the hash again.
    if (m_checked.size() >= maxRemembered)
        m_checked.clear();
    m_checked.insert(checkedKey(user, password), matches);
    return matches;
}

int UserStore::hashPlainPasswords(const QSqlDatabase &db, PasswordHash::Cost cost)
{
    // The rows are read first: SQLite does not let a table change under an open read of it.
    Sql read(db, u"SELECT id, password FROM users"_s);
    read.exec();
    QList<std::pair<int, QString>> plain;
    while (read.next()) {
        const QString stored = read.value(1).toString();
        if (!PasswordHash::isHash(stored))
            plain.append({read.value(0).toInt(), stored});
    }
    // Ends the read before any write, as the comment above requires for SQLite.
    read.finish();
    Sql keep(db, u"INSERT INTO legacy_passwords (user_id, password) VALUES (?, ?) "
                 "ON CONFLICT (user_id) DO UPDATE SET password = excluded.password"_s);
    Sql write(db, u"UPDATE users SET password = ? WHERE id = ?"_s);
    for (const auto &[id, password] : plain) {
        keep.bind(id).bind(password).exec();
        // Keeps the plain text before replacing it with its hash, both in the caller's
        // transaction, so a failure drops both.
        write.bind(PasswordHash::make(password, cost)).bind(id).exec();
    }
    return int(plain.size());
}

std::optional<QString> UserStore::legacyPassword(int userId) const
{
    Sql query(m_database.connection(), u"SELECT password FROM legacy_passwords WHERE user_id = ?"_s);
    query.bind(userId);
    // An invalid variant means the user has no kept password.
    const QVariant password = Sql::scalar(query);
    if (!password.isValid())
        return std::nullopt;
    return password.toString();
}

int UserStore::dropLegacyPasswords()
{
    Transaction transaction(m_database);
    Sql drop(transaction.db(), u"DELETE FROM legacy_passwords"_s);
    drop.exec();
    // Read before commit, while the statement still holds its count.
    const int dropped = drop.rowsAffected();
    transaction.commit();
    return dropped;
}

UserStore::Counts UserStore::counts() const
{
    Sql query(m_database.connection(), u"SELECT (SELECT COUNT(*) FROM products), (SELECT COUNT(*) FROM accounts), "
                                       "(SELECT COUNT(*) FROM users)"_s);
    query.exec();
    Counts counts;
    // With no row, every count stays 0.
    if (query.next()) {
        counts.products = query.value(0).toLongLong();
        counts.accounts = query.value(1).toLongLong();
        counts.users = query.value(2).toLongLong();
    }
    return counts;
}
