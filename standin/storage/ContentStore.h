#pragma once

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

#include <optional>

class Database;

// One entry of the news line; the line shows them in order, one after the other.
struct NewsItem
{
    int id = 0;
    int position = 0;
    QString text;
};

// A banner picture: slot 1 is the header banner, 2 the strip under the header, 3 the bottom band.
struct BannerPicture
{
    int id = 0;
    int slot = 0;
    QString mime;
    QByteArray picture;
};

// An announcement of the "Duyurular" page. action is what a double-click does: "#KAMPANYA#",
// "#YENİ#" or a word to search for.
struct Announcement
{
    int id = 0;
    QString title;
    QString action;
    QString mime;
    QByteArray picture;
    QString publishedAt;
};

// An opening advert (a JPEG); shown up to and including its last day, when it has one.
struct Advert
{
    int id = 0;
    QString title;
    QString action;
    QByteArray picture;
    std::optional<QDate> until;
};

// The counts the client writes into its page captions (BalonGetir).
struct ContentCounters
{
    int basketLines = 0;
    int newProducts = 0;
    int campaignProducts = 0;
    int announcements = 0;
    double openBalance = 0;
};

// What the distributor publishes: news line, banners, announcements and opening adverts.
class ContentStore
{
public:
    static constexpr int headerSlot = 1;
    static constexpr int stripSlot = 2;
    static constexpr int bottomSlot = 3;
    // Longest news entry, in characters; the joined line stays far below the client's frame limit.
    static constexpr int maxNewsLength = 2000;
    // What goes between two news entries on the line.
    static constexpr char16_t newsSeparator[] = u" &nbsp;&bull;&nbsp; ";

    explicit ContentStore(Database &database) : m_database(database) {}

    QList<NewsItem> news() const;
    // The news line: the entries in order, with the separator between them.
    QString newsLine() const;
    int addNews(const QString &text);
    bool removeNews(int id);

    // The newest picture of a slot.
    std::optional<BannerPicture> banner(int slot) const;
    QList<BannerPicture> banners() const;
    // Replaces the slot's picture.
    int setBanner(int slot, const QString &mime, const QByteArray &picture);
    bool removeBanner(int id);

    QList<Announcement> announcements() const;
    int addAnnouncement(const QString &title, const QString &action, const QString &mime, const QByteArray &picture);
    bool removeAnnouncement(int id);

    // Every advert, or only those still shown on the day.
    QList<Advert> adverts(std::optional<QDate> shownOn = std::nullopt) const;
    int addAdvert(const QString &title, const QString &action, const QByteArray &jpeg, std::optional<QDate> until);
    bool removeAdvert(int id);

    // The counters of an account as a user of the given customer type sees them.
    ContentCounters counters(int accountId, int customerType) const;

private:
    bool removeRow(const QString &table, int id);

    Database &m_database;
};
