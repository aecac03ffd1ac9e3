/*
 * Implements the news, banner, announce and advert commands. Each builds a Line with its own
 * options, runs the local parse (which adds --db, --list and --remove and picks the Mode), opens
 * storage and then lists, removes or adds through ContentStore. Adding checks the input first:
 * length and mini-HTML validity for news, type, bytes and dimensions through readPicture for
 * pictures, target and title through pictureEntry, the combined announcement size, and the last
 * day of an advert. After news, an announcement or an advert is added, a content notice goes out.
 * Banners and removals send none. Exit codes are 0, 1 when refused and 2 for usage.
 */
#include "cli/ContentCommands.h"

#include "callback/CallbackNotices.h"
#include "cli/CommandLine.h"
#include "platform/html/SimpleHtml.h"
#include "platform/image/PictureCheck.h"
#include "storage/Storage.h"

#include <QCommandLineParser>
#include <QDate>
#include <QFile>
#include <QFileInfo>
#include <QTextStream>

using namespace Qt::StringLiterals;
using PictureCheck::Kind;

namespace ContentCommands {

namespace {

// 1048576 bytes.
constexpr qint64 MiB = 1024 * 1024;
// Announcements travel together in one reply, their pictures as hexadecimal text: together they
// stay well within a frame.
constexpr qint64 maxAnnouncementPictures = 16 * MiB;
// Limits both titles and search words.
constexpr int maxTitleLength = 200;

void print(FILE *to, const QString &text)
{
    // A new stream is made for each call and flushed when it is destroyed at the end of the call,
    // so each line appears at once.
    QTextStream stream(to);
    stream << text << '\n';
}

void say(const QString &text)
{
    print(stdout, text);
}

// Exit code 1: the command was understood and refused.
int refuse(const QString &text)
{
    print(stderr, text);
    return 1;
}

// Exit code 2: a wrong command line.
int usage(const QString &text)
{
    print(stderr, text);
    return 2;
}

// Add is the mode when neither --list nor --remove is given.
enum class Mode { Add, List, Remove };

// The command line of one content command: --db, the mode and the command's own options.
struct Line
{
    QCommandLineParser parser;
    Mode mode = Mode::Add;
    // Set, and positive, only in Remove mode.
    int removeId = 0;
};

// Parses args; returns an exit code when the command should stop there, -1 to go on.
int parse(Line &line, const QString &command, const QStringList &args, const QString &description)
{
    // Returns 0 after --help, 2 for a usage error, or -1 to go on. Callers stop on any code >= 0.
    QCommandLineParser &parser = line.parser;
    parser.setApplicationDescription(u"orvane-server "_s + command + u": "_s + description);
    parser.addHelpOption();
    parser.addOption({u"db"_s, u"SQLite file or PostgreSQL URL."_s, u"path-or-url"_s});
    parser.addOption({u"list"_s, u"List what is published."_s});
    parser.addOption({u"remove"_s, u"Remove entry N (its number from --list)."_s, u"n"_s});
    QStringList rest = args;
    // Drops the command name so the program name stays first for the parser.
    rest.removeAt(1);
    if (!parser.parse(rest))
        return usage(parser.errorText());
    if (parser.isSet(u"help"_s)) {
        say(parser.helpText());
        return 0;
    }
    if (!parser.positionalArguments().isEmpty())
        return usage(u"Unexpected argument: "_s + parser.positionalArguments().first());
    if (parser.isSet(u"list"_s) && parser.isSet(u"remove"_s))
        return usage(u"Give either --list or --remove, not both."_s);
    if (parser.isSet(u"list"_s)) {
        line.mode = Mode::List;
    } else if (parser.isSet(u"remove"_s)) {
        bool ok = false;
        // toInt clears ok for text such as "abc". The check below also rejects "0" and "-3".
        line.removeId = parser.value(u"remove"_s).toInt(&ok);
        if (!ok || line.removeId <= 0)
            return usage(u"--remove needs the entry's number (see --list)."_s);
        line.mode = Mode::Remove;
    }
    // Checked after --help has returned, so help works without --db.
    if (parser.value(u"db"_s).isEmpty())
        return usage(command + u" needs --db."_s);
    return -1;
}

using CommandLine::openStorage;

// Reads and checks a picture file; the error text is for the operator.
std::optional<std::pair<QByteArray, PictureCheck::Result>> readPicture(const QString &path,
                                                                       const PictureCheck::Rules &rules, QString *error)
{
    // isFile is false both for a missing path and for a directory.
    const QFileInfo info(path);
    if (!info.isFile()) {
        *error = u"Resim dosyası bulunamadı: %1"_s.arg(path);
        return std::nullopt;
    }
    // Checked before reading, so a huge file is not read at all.
    if (info.size() > rules.maxBytes) {
        *error = u"Resim dosyası çok büyük: %1 bayt; en çok %2 bayt olabilir."_s.arg(info.size()).arg(rules.maxBytes);
        return std::nullopt;
    }
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        *error = u"Resim dosyası okunamadı: %1 (%2)"_s.arg(path, file.errorString());
        return std::nullopt;
    }
    // Reached only for a file within rules.maxBytes.
    const QByteArray bytes = file.readAll();
    // Checks the bytes against the allowed kinds, the byte limit and the size bound. The result
    // carries the kind, dimensions and frame count that callers report.
    const PictureCheck::Result checked = PictureCheck::check(bytes, rules);
    if (!checked.ok) {
        *error = u"%1: %2"_s.arg(path, checked.error);
        return std::nullopt;
    }
    return std::make_pair(bytes, checked);
}

// "campaign", "new", "none" or "search:WORD" as the action text the client acts on.
std::optional<QString> actionOf(const QString &target, QString *error)
{
    // campaign and new map to fixed marker texts, none maps to an empty action, and search:WORD
    // maps to the word itself. targetOf reverses this mapping.
    if (target == u"campaign"_s)
        return u"#KAMPANYA#"_s;
    if (target == u"new"_s)
        return u"#YENİ#"_s;
    if (target == u"none"_s)
        return QString();
    if (target.startsWith(u"search:"_s)) {
        // mid(7) skips the 7 characters of "search:", so "search: filter " gives "filter". An
        // empty word, or one over 200 characters, falls through to the error.
        const QString word = target.mid(7).trimmed();
        if (!word.isEmpty() && word.size() <= maxTitleLength)
            return word;
    }
    *error =
        u"--target must be campaign, new, none or search:WORD (a word of at most %1 characters)."_s.arg(maxTitleLength);
    return std::nullopt;
}

QString targetOf(const QString &action)
{
    // Any action other than the two markers or empty is shown as search: plus the stored text.
    if (action == u"#KAMPANYA#"_s)
        return u"campaign"_s;
    if (action == u"#YENİ#"_s)
        return u"new"_s;
    if (action.isEmpty())
        return u"none"_s;
    return u"search:"_s + action;
}

QString titleOf(const QCommandLineParser &parser, const QString &picture, QString *error)
{
    // Without --title, completeBaseName drops only the last suffix, so "summer.sale.jpg" gives
    // "summer.sale".
    const QString title =
        parser.isSet(u"title"_s) ? parser.value(u"title"_s).trimmed() : QFileInfo(picture).completeBaseName();
    // On error it returns an empty string with *error set. Callers test error, because an empty
    // title is also possible (for example --title "  ").
    if (title.size() > maxTitleLength) {
        *error = u"--title is longer than %1 characters."_s.arg(maxTitleLength);
        return QString();
    }
    return title;
}

// What an announcement and an advert are given alike: the picture file, the target and the title.
struct PictureEntry
{
    QString path;
    QString action;
    QString title;
};

// Nullopt with *code set to the usage error when one of them is missing or wrong.
std::optional<PictureEntry> pictureEntry(const Line &line, const QString &command, int *code)
{
    PictureEntry entry;
    // The picture is checked first, so a missing --picture is reported before any target or title
    // problem.
    entry.path = line.parser.value(u"picture"_s);
    if (entry.path.isEmpty()) {
        *code = usage(command + u" needs --picture F (or --list, --remove N)."_s);
        return std::nullopt;
    }
    QString error;
    // --target has the default "none" in both commands that use this, so an unset option still
    // maps to an empty action.
    const std::optional<QString> action = actionOf(line.parser.value(u"target"_s), &error);
    if (!action) {
        *code = usage(error);
        return std::nullopt;
    }
    entry.action = *action;
    entry.title = titleOf(line.parser, entry.path, &error);
    // error is tested rather than title, because an empty title is allowed.
    if (!error.isEmpty()) {
        *code = usage(error);
        return std::nullopt;
    }
    return entry;
}

QString column(const QString &text, int width)
{
    // Pads without truncating, so column("12", 5) gives "12" plus four spaces. Longer text shifts
    // the later columns right.
    return text.leftJustified(width) + u' ';
}

// what: the entry's name in the report, missing: the Turkish refusal for a number that is not there.
// Every client shows the published content: they all refresh.
void published(Storage &storage)
{
    // Sends the fixed JSON content event through CallbackNotices on the same database the content
    // was written to.
    CallbackNotices::announce(storage.database(), {}, R"({"olay":"icerik"})");
}

int removed(bool done, const QString &what, const QString &missing, int id)
{
    // missing holds %1, which is filled with the id, and the command exits with 1.
    if (!done)
        return refuse(missing.arg(id));
    say(u"Removed %1 %2."_s.arg(what).arg(id));
    return 0;
}

int news(const QStringList &args)
{
    Line line;
    line.parser.addOption({u"text"_s, u"The entry, a line of mini-HTML (B, I, U, FONT, A HREF, ...)."_s, u"text"_s});
    if (const int code = parse(line, u"news"_s, args, u"the news line along the bottom of the client."_s); code >= 0)
        return code;
    // Can throw StorageError, which is not caught here.
    const std::unique_ptr<Storage> storage = openStorage(line.parser);
    ContentStore &content = storage->content();
    switch (line.mode) {
    case Mode::List:
        say(u"NO    TEXT"_s);
        for (const NewsItem &item : content.news())
            say(column(QString::number(item.id), 5) + item.text);
        return 0;
    case Mode::Remove:
        return removed(content.removeNews(line.removeId), u"news entry"_s, u"%1 numaralı haber yok."_s, line.removeId);
    case Mode::Add:
        break;
    }
    const QString text = line.parser.value(u"text"_s);
    // Whitespace-only text is rejected, but the text is stored untrimmed.
    if (text.trimmed().isEmpty())
        return usage(u"news needs --text (or --list, --remove N)."_s);
    // Length is counted in QString UTF-16 units on the untrimmed text.
    if (text.size() > ContentStore::maxNewsLength)
        return refuse(u"Haber metni çok uzun: %1 karakter; en çok %2 olabilir."_s.arg(text.size())
                          .arg(ContentStore::maxNewsLength));
    // Rejects markup that SimpleHtmlDocument does not accept, so the text is never stored.
    if (!SimpleHtmlDocument(text).isValid())
        return refuse(u"Haber metnindeki biçimlendirme hatalı: her açılan etiket kapanmalı ve etiketler iç içe "
                      "doğru kapanmalı. Metin eklenmedi."_s);
    // addNews returns the new entry's id.
    say(u"Added news entry %1."_s.arg(content.addNews(text)));
    // Sent only after the entry is stored.
    published(*storage);
    return 0;
}

// One banner position: its option name, its ContentStore slot number and the picture rules for it.
struct Slot
{
    QString name;
    int slot;
    PictureCheck::Rules rules;
};

const QList<Slot> &bannerSlots()
{
    // Rules per slot: header and strip take GIF up to 2 MiB, and bottom takes BMP up to 4 MiB,
    // each with its own size bound.
    static const QList<Slot> all = {
        {u"header"_s, ContentStore::headerSlot, {{Kind::Gif}, 2 * MiB, QSize(2000, 500)}},
        {u"strip"_s, ContentStore::stripSlot, {{Kind::Gif}, 2 * MiB, QSize(4000, 200)}},
        {u"bottom"_s, ContentStore::bottomSlot, {{Kind::Bmp}, 4 * MiB, QSize(8000, 200)}},
    };
    return all;
}

int banner(const QStringList &args)
{
    Line line;
    line.parser.addOption({u"slot"_s,
                           u"header (GIF, shown 409×100), strip (GIF, under the header, up to 200 "
                           "pixels high) or bottom (BMP, scrolls above the news line)."_s,
                           u"slot"_s});
    line.parser.addOption({u"file"_s, u"The picture."_s, u"file"_s});
    if (const int code = parse(line, u"banner"_s, args, u"the three banner pictures."_s); code >= 0)
        return code;
    const std::unique_ptr<Storage> storage = openStorage(line.parser);
    ContentStore &content = storage->content();
    switch (line.mode) {
    case Mode::List:
        say(u"NO    SLOT    BYTES"_s);
        for (const BannerPicture &b : content.banners()) {
            // A slot number with no matching entry is listed as the bare number.
            QString slot = QString::number(b.slot);
            for (const Slot &s : bannerSlots()) {
                if (s.slot == b.slot)
                    slot = s.name;
            }
            say(column(QString::number(b.id), 5) + column(slot, 7) + QString::number(b.picture.size()));
        }
        return 0;
    case Mode::Remove:
        return removed(content.removeBanner(line.removeId), u"banner"_s, u"%1 numaralı banner yok."_s, line.removeId);
    case Mode::Add:
        break;
    }
    const QString name = line.parser.value(u"slot"_s);
    const auto slot =
        std::find_if(bannerSlots().begin(), bannerSlots().end(), [&name](const Slot &s) { return s.name == name; });
    // An unknown slot name and a missing --file give the same usage message.
    if (slot == bannerSlots().end() || line.parser.value(u"file"_s).isEmpty())
        return usage(u"banner needs --slot header|strip|bottom and --file F (or --list, --remove N)."_s);
    QString error;
    const auto picture = readPicture(line.parser.value(u"file"_s), slot->rules, &error);
    if (!picture)
        return refuse(error);
    // The MIME type comes from the kind detected in the bytes, not from the file name.
    const int id = content.setBanner(slot->slot, PictureCheck::mimeType(picture->second.kind), picture->first);
    // The frame count shows, for example, how many frames an animated GIF has.
    say(u"Banner %1 (%2, %3×%4, %5 frame(s)) is now the %6 banner."_s.arg(id)
            .arg(PictureCheck::kindName(picture->second.kind))
            .arg(picture->second.size.width())
            .arg(picture->second.size.height())
            .arg(picture->second.frames)
            .arg(slot->name));
    return 0;
}

int announce(const QStringList &args)
{
    Line line;
    line.parser.addOption({u"picture"_s, u"The picture (JPEG, GIF, PNG or BMP; at most 1 MiB)."_s, u"file"_s});
    line.parser.addOption(
        {u"target"_s, u"campaign, new, none or search:WORD: what a double-click opens."_s, u"target"_s, u"none"_s});
    line.parser.addOption({u"title"_s, u"Title (default: the picture's file name)."_s, u"title"_s});
    if (const int code = parse(line, u"announce"_s, args, u"the announcements page."_s); code >= 0)
        return code;
    const std::unique_ptr<Storage> storage = openStorage(line.parser);
    ContentStore &content = storage->content();
    switch (line.mode) {
    case Mode::List:
        say(u"NO    TARGET               BYTES    TITLE"_s);
        for (const Announcement &a : content.announcements())
            say(column(QString::number(a.id), 5) + column(targetOf(a.action), 20) +
                column(QString::number(a.picture.size()), 8) + a.title);
        return 0;
    case Mode::Remove:
        return removed(content.removeAnnouncement(line.removeId), u"announcement"_s, u"%1 numaralı duyuru yok."_s,
                       line.removeId);
    case Mode::Add:
        break;
    }
    int code = 0;
    const std::optional<PictureEntry> entry = pictureEntry(line, u"announce"_s, &code);
    if (!entry)
        return code;
    QString error;
    // Accepts JPEG, GIF, PNG or BMP, at most 1 MiB and within 2000×2000.
    const auto picture =
        readPicture(entry->path, {{Kind::Jpeg, Kind::Gif, Kind::Png, Kind::Bmp}, MiB, QSize(2000, 2000)}, &error);
    if (!picture)
        return refuse(error);
    // Adds up the new picture and every stored one. With 15.5 MiB already stored, a 1 MiB picture
    // makes 16.5 MiB, which exceeds 16 MiB and is refused.
    qint64 total = picture->first.size();
    for (const Announcement &a : content.announcements())
        total += a.picture.size();
    if (total > maxAnnouncementPictures)
        return refuse(u"Duyuru resimleri birlikte %1 baytı geçemez; önce eski bir duyuruyu kaldırın."_s.arg(
            maxAnnouncementPictures));
    const int id = content.addAnnouncement(entry->title, entry->action, PictureCheck::mimeType(picture->second.kind),
                                           picture->first);
    say(u"Added announcement %1 (%2, %3×%4), target %5."_s.arg(id)
            .arg(PictureCheck::kindName(picture->second.kind))
            .arg(picture->second.size.width())
            .arg(picture->second.size.height())
            .arg(targetOf(entry->action)));
    published(*storage);
    return 0;
}

std::optional<QDate> dayOf(const QString &text)
{
    // Tries ISO order first, then day.month.year. The first format that gives a valid date wins.
    for (const QString &format : {u"yyyy-MM-dd"_s, u"dd.MM.yyyy"_s}) {
        const QDate day = QDate::fromString(text.trimmed(), format);
        if (day.isValid())
            return day;
    }
    return std::nullopt;
}

int advert(const QStringList &args)
{
    Line line;
    line.parser.addOption({u"picture"_s, u"The picture (JPEG, at most 1 MiB)."_s, u"file"_s});
    line.parser.addOption(
        {u"until"_s, u"Last day it is shown (YYYY-MM-DD or DD.MM.YYYY); always without."_s, u"date"_s});
    line.parser.addOption(
        {u"target"_s, u"campaign, new, none or search:WORD: what a click on it opens."_s, u"target"_s, u"none"_s});
    line.parser.addOption({u"title"_s, u"Title shown above it (default: the picture's file name)."_s, u"title"_s});
    if (const int code = parse(line, u"advert"_s, args, u"the opening adverts."_s); code >= 0)
        return code;
    const std::unique_ptr<Storage> storage = openStorage(line.parser);
    ContentStore &content = storage->content();
    switch (line.mode) {
    case Mode::List: {
        say(u"NO    UNTIL       SHOWN  TARGET               BYTES    TITLE"_s);
        const QDate today = QDate::currentDate();
        for (const Advert &a : content.adverts()) {
            // An advert with no last day is always shown. One with a last day is still shown on
            // that day itself.
            const bool shown = !a.until || *a.until >= today;
            say(column(QString::number(a.id), 5) + column(a.until ? a.until->toString(Qt::ISODate) : u"-"_s, 11) +
                column(shown ? u"yes"_s : u"no"_s, 6) + column(targetOf(a.action), 20) +
                column(QString::number(a.picture.size()), 8) + a.title);
        }
        return 0;
    }
    case Mode::Remove:
        return removed(content.removeAdvert(line.removeId), u"advert"_s, u"%1 numaralı reklam yok."_s, line.removeId);
    case Mode::Add:
        break;
    }
    int code = 0;
    const std::optional<PictureEntry> entry = pictureEntry(line, u"advert"_s, &code);
    if (!entry)
        return code;
    // Stays empty when --until is not given, which means the advert has no end.
    std::optional<QDate> until;
    if (line.parser.isSet(u"until"_s)) {
        until = dayOf(line.parser.value(u"until"_s));
        if (!until)
            return usage(u"--until must be a date: YYYY-MM-DD or DD.MM.YYYY."_s);
        // Only a day before today is refused. Today itself is accepted.
        if (*until < QDate::currentDate())
            return refuse(u"Son gösterim günü geçmiş: %1. Reklam eklenmedi."_s.arg(until->toString(u"dd.MM.yyyy"_s)));
    }
    QString error;
    // Adverts take JPEG only, at most 1 MiB and within 2000×2000.
    const auto picture = readPicture(entry->path, {{Kind::Jpeg}, MiB, QSize(2000, 2000)}, &error);
    if (!picture)
        return refuse(error);
    // Unlike announcements and banners, no MIME type is passed.
    const int id = content.addAdvert(entry->title, entry->action, picture->first, until);
    say(u"Added advert %1 (%2×%3), target %4%5."_s.arg(id)
            .arg(picture->second.size.width())
            .arg(picture->second.size.height())
            .arg(targetOf(entry->action))
            .arg(until ? u", shown until "_s + until->toString(Qt::ISODate) : QString()));
    published(*storage);
    return 0;
}

} // namespace

const QList<Command> &commands()
{
    // The same list answers isContentCommand.
    static const QList<Command> all = {
        {u"news"_s, u"Add, list or remove the entries of the news line."_s},
        {u"banner"_s, u"Set, list or remove the header, strip and bottom banner pictures."_s},
        {u"announce"_s, u"Add, list or remove announcements (a picture and what it leads to)."_s},
        {u"advert"_s, u"Add, list or remove opening adverts."_s},
    };
    return all;
}

bool isContentCommand(const QString &name)
{
    return std::any_of(commands().begin(), commands().end(), [&name](const Command &c) { return c.name == name; });
}

int run(const QStringList &args)
{
    // value(1) gives an empty string when there is no command. Every name other than the first
    // three runs advert, so run is only meaningful for names isContentCommand accepts.
    const QString command = args.value(1);
    if (command == u"news"_s)
        return news(args);
    if (command == u"banner"_s)
        return banner(args);
    if (command == u"announce"_s)
        return announce(args);
    return advert(args);
}

} // namespace ContentCommands
