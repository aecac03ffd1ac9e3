#pragma once

#include <QString>
#include <QStringList>

// Where this installation's outside hosts are: the company's bare domain (the application server
// and the picture page), the company's web-site host (the pages shown to the user), the server
// port, the maker's host (address lookup and installer) and the identity alias pair.
//
// Read from deployment.ini, key by key: the user's file (XDG config folder, "orvane/deployment.ini")
// wins over the machine's (/etc/orvane/deployment.ini), which wins over the compiled defaults.
// A value that does not pass its check is skipped (the next source's value stays) and noted in
// problems().
//
//   [company]
//   domain=orvane.com.tr          ; bare domain: application server and picture page
//   website=www.orvane.com.tr     ; web-site host: home, request and payment pages
//   web_port=8080                 ; port of the company web host; empty for the scheme's own
//   secure_scheme=https           ; scheme of the request and payment pages; http for a local
//                                 ; demo host that has no TLS
//   phone=0850 555 12 34          ; the support telephone the login window shows; none by default
//   [server]
//   port=9090
//   tls=1                         ; TLS to the application server, its certificate checked
//   ca_file=/etc/orvane/ca.pem    ; certificates trusted instead of the system's (PEM)
//   [maker]
//   base_url=http://yazilim.orvane.com.tr
//   [identity]
//   alias_serial=ABCDEFGH1234567  ; 15 upper-case letters and digits
//   alias_id=123456789012         ; 12 digits; the two are set together or not at all
class Deployment
{
public:
    // The compiled defaults.
    Deployment() = default;

    // The standard files applied over the compiled defaults.
    static Deployment load();
    // The given files applied over the compiled defaults, the first file winning; a missing file
    // is skipped.
    static Deployment load(const QStringList &filesByPriority);
    // The standard files, highest priority first.
    static QStringList standardFiles();

    const QString &companyDomain() const { return m_companyDomain; }
    void setCompanyDomain(const QString &host) { m_companyDomain = host; }
    const QString &companyWebsite() const { return m_companyWebsite; }
    void setCompanyWebsite(const QString &host) { m_companyWebsite = host; }
    // 0 when the company web host listens on its scheme's own port.
    int webPort() const { return m_webPort; }
    void setWebPort(int port) { m_webPort = port; }
    // Empty when the installation names none.
    const QString &supportPhone() const { return m_supportPhone; }
    void setSupportPhone(const QString &phone) { m_supportPhone = phone; }
    const QString &secureScheme() const { return m_secureScheme; }
    void setSecureScheme(const QString &scheme) { m_secureScheme = scheme; }
    int serverPort() const { return m_serverPort; }
    void setServerPort(int port) { m_serverPort = port; }
    bool serverTls() const { return m_serverTls; }
    // Empty: the system's certificate authorities.
    const QString &serverCaFile() const { return m_serverCaFile; }
    // Without a trailing slash.
    const QString &makerBaseUrl() const { return m_makerBaseUrl; }
    void setMakerBaseUrl(const QString &url) { m_makerBaseUrl = url; }
    // Both empty when no alias is configured.
    const QString &aliasSerial() const { return m_aliasSerial; }
    const QString &aliasIdentity() const { return m_aliasIdentity; }
    void setIdentityAlias(const QString &serial, const QString &identity);

    // What was wrong in the files read, one line per value, naming file and key.
    const QStringList &problems() const { return m_problems; }

private:
    void apply(const QString &file);

    QString m_companyDomain = QStringLiteral("orvane.com.tr");
    QString m_companyWebsite = QStringLiteral("www.orvane.com.tr");
    int m_webPort = 0;
    QString m_supportPhone;
    QString m_secureScheme = QStringLiteral("https");
    int m_serverPort = 9090;
    bool m_serverTls = false;
    QString m_serverCaFile;
    QString m_makerBaseUrl = QStringLiteral("http://yazilim.orvane.com.tr");
    QString m_aliasSerial;
    QString m_aliasIdentity;
    QStringList m_problems;
};
