#pragma once

#include "mail/SmtpClient.h"

#include <QString>

struct StoredMessage;
class Storage;

// Where the server sends what customers write: through the SMTP relay when one is named, otherwise
// as .eml files into a folder (a demo, or a site that collects the files itself).
struct MailSettings
{
    // Empty host: no relay.
    SmtpClient::Relay relay;
    // Used when there is no relay; nothing is delivered when this is empty too.
    QString folder;
    QString from = QStringLiteral("b2b@orvane.com.tr");
    QString to = QStringLiteral("musteri.hizmetleri@orvane.com.tr");

    // Reads --smtp HOST[:PORT], --mail-folder DIR, --mail-from ADDRESS, --mail-to ADDRESS (also as
    // --name=value); other arguments are left alone.
    static bool parse(const QStringList &args, MailSettings *settings, QString *error);
};

namespace MailDelivery {

// Delivers a stored message and records the outcome with it; false (and *error) when it did not go.
// The message stays stored either way.
bool deliver(Storage &storage, const MailSettings &settings, const StoredMessage &message, QString *error);

} // namespace MailDelivery
