/*
 * Turns command-line options into mail settings and delivers a stored message through an SMTP
 * relay or as a file in a folder. parse reads each option with the option helper, which only ever
 * raises one shared missing-value flag, so a single error covers all four options once they have
 * been read. deliver builds a MailMessage from the stored one and uses the relay when a host is
 * set, or the folder otherwise. It records the outcome in storage whether or not delivery worked.
 */
#include "mail/MailDelivery.h"

#include "mail/MailMessage.h"
#include "storage/Storage.h"

#include <QDir>
#include <QSaveFile>
#include <QStringList>

using namespace Qt::StringLiterals;

namespace {

// The value of --name VALUE or --name=VALUE; nullopt when the option is not there.
std::optional<QString> option(const QStringList &args, const QString &name, bool *missingValue)
{
    const QString flag = u"--"_s + name;
    // Only the first occurrence of an option counts; a later repeat is never reached.
    for (qsizetype i = 0; i < args.size(); ++i) {
        if (args.at(i) == flag) {
            // A bare flag as the last argument has no value. The flag is only ever set, never
            // cleared, so a miss from an earlier option survives later calls.
            if (i + 1 >= args.size()) {
                *missingValue = true;
                return std::nullopt;
            }
            return args.at(i + 1);
        }
        if (args.at(i).startsWith(flag + u'='))
            return args.at(i).mid(flag.size() + 1);
    }
    return std::nullopt;
}

QString fileName(const StoredMessage &message)
{
    const QString kind = message.kind == StoredMessage::Kind::Mail ? u"mail"_s : u"istek"_s;
    // The second arg call fills %3, giving names like yyyyMMdd-HHmmss-mail-42.eml for mail 42.
    return u"%1-%2-%3.eml"_s.arg(message.createdAt.toString(u"yyyyMMdd-HHmmss"_s), kind).arg(message.id);
}

bool writeFile(const QString &folder, const QString &name, const QByteArray &bytes, QString *path, QString *error)
{
    if (!QDir().mkpath(folder)) {
        *error = u"Posta klasörü oluşturulamadı: "_s + folder;
        return false;
    }
    *path = QDir(folder).filePath(name);
    // QSaveFile writes to a temporary file and renames it only on commit, so a failed write leaves
    // no partial .eml under the final name.
    QSaveFile file(*path);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size() || !file.commit()) {
        *error = u"Posta dosyası yazılamadı (%1): %2"_s.arg(*path, file.errorString());
        return false;
    }
    return true;
}

} // namespace

bool MailSettings::parse(const QStringList &args, MailSettings *settings, QString *error)
{
    bool missing = false;
    if (const std::optional<QString> smtp = option(args, u"smtp"_s, &missing)) {
        // The last colon splits host from port: "relay.local:2525" gives host relay.local and port
        // 2525. Without a colon, the relay keeps its default port.
        const qsizetype colon = smtp->lastIndexOf(u':');
        settings->relay.host = colon < 0 ? *smtp : smtp->left(colon);
        if (colon >= 0) {
            bool ok = false;
            const uint port = smtp->mid(colon + 1).toUInt(&ok);
            if (!ok || port == 0 || port > 65535) {
                *error = u"--smtp takes HOST or HOST:PORT with a port from 1 to 65535"_s;
                return false;
            }
            settings->relay.port = quint16(port);
        }
        // Catches values such as ":25" or an empty "--smtp=", which leave no host.
        if (settings->relay.host.isEmpty()) {
            *error = u"--smtp needs a host"_s;
            return false;
        }
    }
    if (const std::optional<QString> folder = option(args, u"mail-folder"_s, &missing))
        settings->folder = *folder;
    if (const std::optional<QString> from = option(args, u"mail-from"_s, &missing))
        settings->from = *from;
    if (const std::optional<QString> to = option(args, u"mail-to"_s, &missing))
        settings->to = *to;
    if (missing) {
        *error = u"--smtp, --mail-folder, --mail-from and --mail-to need a value"_s;
        return false;
    }
    return true;
}

bool MailDelivery::deliver(Storage &storage, const MailSettings &settings, const StoredMessage &message, QString *error)
{
    // Settings left at their defaults by parse reach here with neither a relay nor a folder; the
    // message is then neither sent nor recorded as delivered.
    if (settings.relay.host.isEmpty() && settings.folder.isEmpty()) {
        *error = u"Posta gönderimi ayarlanmamış; ileti yalnızca saklandı."_s;
        return false;
    }
    MailMessage mail;
    mail.from = settings.from;
    mail.to = settings.to;
    mail.subject = message.subject;
    mail.body = message.body;
    mail.date = message.createdAt;
    mail.id = (message.kind == StoredMessage::Kind::Mail ? u"mail-"_s : u"istek-"_s) + QString::number(message.id);
    const QByteArray bytes = mail.encode();

    QString where;
    bool delivered = false;
    // When both a host and a folder are set, the relay is used and the folder is ignored.
    if (!settings.relay.host.isEmpty()) {
        delivered = SmtpClient::send(settings.relay, settings.from, settings.to, bytes, error);
        where = u"smtp://%1:%2 → %3"_s.arg(settings.relay.host).arg(settings.relay.port).arg(settings.to);
    } else {
        delivered = writeFile(settings.folder, fileName(message), bytes, &where, error);
    }
    // On success the record gets where the message went; on failure it gets the error text.
    storage.mails().recordDelivery(message.kind, message.id, delivered, delivered ? where : *error);
    return delivered;
}
