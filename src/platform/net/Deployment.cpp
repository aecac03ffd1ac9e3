/*
 * Builds a Deployment from compiled defaults overlaid by deployment.ini files. load applies the
 * files from lowest to highest priority, so a key in a higher file overwrites what a lower one
 * set. apply reads each present key through a checker that stores the value only when it passes,
 * with ca_file the one exception. A rejected value leaves the field as the previous source set it
 * and adds a line to m_problems.
 */
#include "platform/net/Deployment.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSettings>
#include <QStandardPaths>
#include <QUrl>

#include <optional>

using namespace Qt::StringLiterals;

namespace {

bool isHostName(const QString &text)
{
    // Colons and slashes are refused before the strict QUrl host check, so "host:8080" or
    // "host/path" cannot pass as a host.
    if (text.isEmpty() || text.contains(u':') || text.contains(u'/'))
        return false;
    QUrl url;
    url.setHost(text, QUrl::StrictMode);
    return url.isValid() && !url.host().isEmpty();
}

std::optional<int> portValue(const QString &text, bool allowNone)
{
    // Only web_port allows empty, meaning the scheme's own port, returned as 0.
    if (allowNone && text.isEmpty())
        return 0;
    bool ok = false;
    const int port = text.toInt(&ok);
    if (!ok || port < 1 || port > 65535)
        return std::nullopt;
    return port;
}

bool isBaseUrl(const QString &text)
{
    const QUrl url(text, QUrl::StrictMode);
    return url.isValid() && (url.scheme() == u"http"_s || url.scheme() == u"https"_s) && !url.host().isEmpty() &&
           !url.hasQuery() && !url.hasFragment();
}

// Digits with the usual separators, as a person writes a number to dial: "0850 555 12 34",
// "+90 (212) 555-00-00".
bool isPhoneNumber(const QString &text)
{
    // An optional + and then 4 to 30 characters, the first and last of them digits.
    static const QRegularExpression form(u"^\\+?[0-9][0-9 ()\\-]{2,28}[0-9]$"_s);
    return form.match(text).hasMatch();
}

bool isAliasSerial(const QString &text)
{
    static const QRegularExpression form(u"^[A-Z0-9]{15}$"_s);
    return form.match(text).hasMatch();
}

bool isAliasIdentity(const QString &text)
{
    static const QRegularExpression form(u"^[0-9]{12}$"_s);
    return form.match(text).hasMatch();
}

} // namespace

Deployment Deployment::load()
{
    return load(standardFiles());
}

Deployment Deployment::load(const QStringList &filesByPriority)
{
    Deployment deployment;
    // Reverse order: the lowest-priority file goes first, so each later apply overwrites it key by
    // key.
    for (auto file = filesByPriority.crbegin(); file != filesByPriority.crend(); ++file)
        deployment.apply(*file);
    return deployment;
}

QStringList Deployment::standardFiles()
{
    QStringList files;
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    // An empty config location leaves only the machine's file.
    if (!config.isEmpty())
        files.append(config + u"/orvane/deployment.ini"_s);
    files.append(u"/etc/orvane/deployment.ini"_s);
    return files;
}

void Deployment::setIdentityAlias(const QString &serial, const QString &identity)
{
    m_aliasSerial = serial;
    m_aliasIdentity = identity;
}

void Deployment::apply(const QString &file)
{
    // A missing file is skipped silently, not noted as a problem.
    if (!QFileInfo(file).isFile())
        return;
    QSettings settings(file, QSettings::IniFormat);
    if (settings.status() != QSettings::NoError) {
        m_problems.append(file + u": not a readable settings file"_s);
        return;
    }
    const auto problem = [&](const QString &key) { m_problems.append(file + u": invalid value of "_s + key); };
    const auto text = [&](const QString &key) { return settings.value(key).toString().trimmed(); };
    // Reads one key when present; accept stores the value and says whether it passed its check.
    const auto take = [&](const QString &key, const auto &accept) {
        if (settings.contains(key) && !accept(text(key)))
            problem(key);
    };
    // host and port return checkers bound to a field by reference, so one lambda serves several
    // keys.
    const auto host = [](QString &target) {
        return [&target](const QString &value) {
            if (!isHostName(value))
                return false;
            target = value;
            return true;
        };
    };
    const auto port = [](int &target, bool allowNone) {
        return [&target, allowNone](const QString &value) {
            const std::optional<int> parsed = portValue(value, allowNone);
            if (parsed)
                target = *parsed;
            return parsed.has_value();
        };
    };

    take(u"company/domain"_s, host(m_companyDomain));
    take(u"company/website"_s, host(m_companyWebsite));
    take(u"company/web_port"_s, port(m_webPort, true));
    // An empty phone passes and clears any phone a lower file set.
    take(u"company/phone"_s, [this](const QString &value) {
        if (!value.isEmpty() && !isPhoneNumber(value))
            return false;
        m_supportPhone = value;
        return true;
    });
    take(u"server/port"_s, port(m_serverPort, false));
    take(u"server/tls"_s, [this](const QString &value) {
        if (value != u"0"_s && value != u"1"_s)
            return false;
        m_serverTls = value == u"1"_s;
        return true;
    });
    take(u"server/ca_file"_s, [this, &file](const QString &value) {
        if (value.isEmpty()) {
            m_serverCaFile.clear();
            return true;
        }
        // A relative name is taken from the folder of the file that names it.
        // A missing file is kept all the same: connections then refuse, rather than trusting more
        // than the file would.
        m_serverCaFile = QFileInfo(QFileInfo(file).absoluteDir(), value).absoluteFilePath();
        return QFileInfo(m_serverCaFile).isFile();
    });
    take(u"company/secure_scheme"_s, [this](const QString &value) {
        const QString scheme = value.toLower();
        if (scheme != u"https"_s && scheme != u"http"_s)
            return false;
        m_secureScheme = scheme;
        return true;
    });
    take(u"maker/base_url"_s, [this](QString url) {
        while (url.endsWith(u'/'))
            url.chop(1);
        if (!isBaseUrl(url))
            return false;
        m_makerBaseUrl = url;
        return true;
    });
    // The two keys are judged together. One alone reads the other as empty, which fails the check.
    // Both empty clear an alias set by a lower file.
    if (settings.contains(u"identity/alias_serial"_s) || settings.contains(u"identity/alias_id"_s)) {
        const QString serial = text(u"identity/alias_serial"_s);
        const QString identity = text(u"identity/alias_id"_s);
        if (serial.isEmpty() && identity.isEmpty())
            setIdentityAlias(QString(), QString());
        else if (isAliasSerial(serial) && isAliasIdentity(identity))
            setIdentityAlias(serial, identity);
        else
            problem(u"identity/alias_serial, identity/alias_id"_s);
    }
}
