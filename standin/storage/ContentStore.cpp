/*
 * Reads and writes what the distributor publishes (news entries, banner pictures, announcements
 * and opening adverts) and gathers the caption counters for an account. Reads run on the calling
 * thread's connection from Database. Each write opens a Transaction, runs its statements on
 * transaction.db() and commits, so its steps take effect together. New ids come back through
 * INSERT … RETURNING read with Sql::scalar. The three remove methods share removeRow, which
 * deletes by id from a named table.
 */
#include "storage/ContentStore.h"

#include "storage/CatalogueStore.h"
#include "storage/Database.h"
#include "storage/Sql.h"
#include "storage/Transaction.h"

#include <QDateTime>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// Formats a date as yyyy-MM-dd, whose text order matches day order; this is the form adverts
// stores and compares.
QString isoDay(const QDate &day)
{
    return day.toString(Qt::ISODate);
}

} // namespace

QList<NewsItem> ContentStore::news() const
{
    // Equal positions fall back to id order, so entries added with the same position keep their
    // insertion order.
    Sql query(m_database.connection(), u"SELECT id, position, text FROM news_items ORDER BY position, id"_s);
    query.exec();
    QList<NewsItem> result;
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString()});
    return result;
}

QString ContentStore::newsLine() const
{
    QStringList texts;
    for (const NewsItem &item : news())
        texts.append(item.text);
    // An empty list gives an empty string and a single entry gives no separator.
    return texts.join(QString::fromUtf16(newsSeparator));
}

int ContentStore::addNews(const QString &text)
{
    Transaction transaction(m_database);
    // COALESCE makes an empty table count as position 0, so the first entry gets position 1.
    Sql last(transaction.db(), u"SELECT COALESCE(MAX(position), 0) FROM news_items"_s);
    // The new entry goes after the highest position, not after the row count: with positions 1, 2
    // and 5 it gets 6. The read and the insert share one transaction.
    const int position = Sql::scalar(last).toInt() + 1;
    Sql insert(transaction.db(), u"INSERT INTO news_items (position, text) VALUES (?, ?) RETURNING id"_s);
    insert.bind(position).bind(text);
    const int id = Sql::scalar(insert).toInt();
    transaction.commit();
    return id;
}

bool ContentStore::removeNews(int id)
{
    return removeRow(u"news_items"_s, id);
}

std::optional<BannerPicture> ContentStore::banner(int slot) const
{
    // Takes the highest id in the slot. setBanner keeps at most one row per slot, so this is
    // normally that row.
    Sql query(m_database.connection(),
              u"SELECT id, position, mime, picture FROM banners WHERE position = ? ORDER BY id DESC LIMIT 1"_s);
    query.bind(slot).exec();
    if (!query.next())
        return std::nullopt;
    return BannerPicture{query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(),
                         query.value(3).toByteArray()};
}

QList<BannerPicture> ContentStore::banners() const
{
    Sql query(m_database.connection(), u"SELECT id, position, mime, picture FROM banners ORDER BY position, id"_s);
    query.exec();
    QList<BannerPicture> result;
    while (query.next())
        result.append(
            {query.value(0).toInt(), query.value(1).toInt(), query.value(2).toString(), query.value(3).toByteArray()});
    return result;
}

// Deletes every earlier picture in the slot, then inserts the new one, in one transaction that
// commits both together.
int ContentStore::setBanner(int slot, const QString &mime, const QByteArray &picture)
{
    Transaction transaction(m_database);
    Sql remove(transaction.db(), u"DELETE FROM banners WHERE position = ?"_s);
    remove.bind(slot).exec();
    Sql insert(transaction.db(), u"INSERT INTO banners (position, mime, picture) VALUES (?, ?, ?) RETURNING id"_s);
    insert.bind(slot).bind(mime).bind(picture);
    const int id = Sql::scalar(insert).toInt();
    transaction.commit();
    return id;
}

bool ContentStore::removeBanner(int id)
{
    return removeRow(u"banners"_s, id);
}

QList<Announcement> ContentStore::announcements() const
{
    // search_word comes back as the action field. Inactive rows are left out.
    Sql query(m_database.connection(), u"SELECT id, title, search_word, mime, picture, published_at FROM announcements "
                                       "WHERE active = 1 ORDER BY id"_s);
    query.exec();
    QList<Announcement> result;
    while (query.next())
        result.append({query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                       query.value(3).toString(), query.value(4).toByteArray(), query.value(5).toString()});
    return result;
}

int ContentStore::addAnnouncement(const QString &title, const QString &action, const QString &mime,
                                  const QByteArray &picture)
{
    Transaction transaction(m_database);
    // body is always written empty. The action is stored in search_word, which announcements reads
    // back as action.
    Sql insert(transaction.db(), u"INSERT INTO announcements (title, body, search_word, published_at, mime, picture) "
                                 "VALUES (?, '', ?, ?, ?, ?) RETURNING id"_s);
    // published_at is the current local time in ISO form.
    insert.bind(title).bind(action).bind(QDateTime::currentDateTime().toString(Qt::ISODate)).bind(mime);
    // An empty picture is stored as NULL rather than as an empty blob.
    insert.bind(picture.isEmpty() ? QVariant() : QVariant(picture));
    const int id = Sql::scalar(insert).toInt();
    transaction.commit();
    return id;
}

bool ContentStore::removeAnnouncement(int id)
{
    return removeRow(u"announcements"_s, id);
}

QList<Advert> ContentStore::adverts(std::optional<QDate> shownOn) const
{
    // ISO days compare as text.
    Sql query(m_database.connection(), u"SELECT id, title, action, picture, until_date FROM adverts WHERE active = 1 "
                                       "AND (? = '' OR until_date IS NULL OR until_date >= ?) ORDER BY id"_s);
    // The same day text fills both placeholders of the condition above, so it is bound twice.
    const QString day = shownOn ? isoDay(*shownOn) : QString();
    query.bind(day).bind(day).exec();
    QList<Advert> result;
    while (query.next()) {
        Advert advert{query.value(0).toInt(), query.value(1).toString(), query.value(2).toString(),
                      query.value(3).toByteArray(), std::nullopt};
        // A NULL until_date leaves until empty. A stored day is parsed back from its ISO text.
        if (!query.value(4).isNull())
            advert.until = QDate::fromString(query.value(4).toString(), Qt::ISODate);
        result.append(advert);
    }
    return result;
}

int ContentStore::addAdvert(const QString &title, const QString &action, const QByteArray &jpeg,
                            std::optional<QDate> until)
{
    Transaction transaction(m_database);
    Sql insert(transaction.db(), u"INSERT INTO adverts (title, mime, picture, action, until_date) "
                                 "VALUES (?, 'image/jpeg', ?, ?, ?) RETURNING id"_s);
    // until is stored as ISO text so adverts can compare it as text; no day is stored as NULL.
    insert.bind(title).bind(jpeg).bind(action).bind(until ? QVariant(isoDay(*until)) : QVariant());
    const int id = Sql::scalar(insert).toInt();
    transaction.commit();
    return id;
}

bool ContentStore::removeAdvert(int id)
{
    return removeRow(u"adverts"_s, id);
}

ContentCounters ContentStore::counters(int accountId, int customerType) const
{
    const QSqlDatabase db = m_database.connection();
    // Binds the values in order to the statement's placeholders and returns its first column.
    const auto count = [&db](const QString &sql, const QVariantList &values) {
        Sql query(db, sql);
        for (const QVariant &value : values)
            query.bind(value);
        return Sql::scalar(query);
    };
    ContentCounters c;
    c.basketLines = count(u"SELECT COUNT(*) FROM basket_lines WHERE account_id = ?"_s, {accountId}).toInt();
    // Uses the same filter text as CatalogueStore's new and campaign lists, so each count matches
    // its list.
    c.newProducts =
        count(u"SELECT COUNT(*) FROM products p WHERE "_s + QStringView(CatalogueStore::newFilter), {}).toInt();
    // Customer type 4 is offered no campaigns.
    if (customerType != 4)
        c.campaignProducts =
            count(u"SELECT COUNT(*) FROM products p WHERE "_s + QStringView(CatalogueStore::campaignFilter), {})
                .toInt();
    c.announcements = count(u"SELECT COUNT(*) FROM announcements WHERE active = 1"_s, {}).toInt();
    // What is still open: neither delivered nor given up by the customer.
    c.openBalance = count(u"SELECT COALESCE(SUM(l.quantity - l.delivered - l.cancelled), 0) FROM order_lines l "
                          "JOIN orders o ON o.id = l.order_id "
                          "WHERE o.account_id = ? AND l.quantity - l.delivered - l.cancelled > 0"_s,
                          {accountId})
                        .toDouble();
    return c;
}

// Returns true when at least one row with that id was deleted. The table name is pasted into the
// statement, and the callers pass only fixed names.
bool ContentStore::removeRow(const QString &table, int id)
{
    Transaction transaction(m_database);
    Sql remove(transaction.db(), u"DELETE FROM "_s + table + u" WHERE id = ?"_s);
    remove.bind(id).exec();
    const bool removed = remove.rowsAffected() > 0;
    transaction.commit();
    return removed;
}
