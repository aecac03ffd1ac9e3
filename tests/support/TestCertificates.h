/*
 * Builds a throwaway TLS setup by running openssl. It makes a self-signed authority, a second
 * unrelated self-signed authority, and a server key whose signing request the first authority
 * turns into a certificate. That certificate carries the subject alternative names and the
 * server-auth usage written to server.ext. Every file lives in the object's temporary folder and
 * disappears with it, and ok() reports whether all steps succeeded.
 */
#pragma once

#include <QFile>
#include <QProcess>
#include <QString>
#include <QStringList>
#include <QTemporaryDir>

// A certificate authority and a server certificate it signed (for 127.0.0.1 and localhost), plus a
// second authority that signed nothing of it, made with the openssl program in a temporary folder.
class TestCertificates
{
public:
    TestCertificates()
    {
        using namespace Qt::StringLiterals;
        const QString days = u"2"_s;
        // The steps are chained with &&, so the first failing openssl call or extension write
        // stops the rest. That leaves m_ok false with that step's message in m_error. Every
        // certificate is valid for two days.
        m_ok =
            openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, path("ca.key"),
                     u"-out"_s, caFile(), u"-days"_s, days, u"-subj"_s, u"/CN=Orvane Test CA"_s}) &&
            openssl({u"req"_s, u"-x509"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, path("other-ca.key"),
                     u"-out"_s, otherCaFile(), u"-days"_s, days, u"-subj"_s, u"/CN=Another CA"_s}) &&
            openssl({u"req"_s, u"-newkey"_s, u"rsa:2048"_s, u"-nodes"_s, u"-keyout"_s, keyFile(), u"-out"_s,
                     path("server.csr"), u"-subj"_s, u"/CN=localhost"_s}) &&
            writeExtensions() &&
            openssl({u"x509"_s, u"-req"_s, u"-in"_s, path("server.csr"), u"-CA"_s, caFile(), u"-CAkey"_s,
                     path("ca.key"), u"-CAcreateserial"_s, u"-out"_s, certificateFile(), u"-days"_s, days,
                     u"-extfile"_s, path("server.ext")});
    }

    bool ok() const { return m_ok; }
    const QString &error() const { return m_error; }
    QString caFile() const { return path("ca.pem"); }
    QString otherCaFile() const { return path("other-ca.pem"); }
    QString certificateFile() const { return path("server.pem"); }
    QString keyFile() const { return path("server.key"); }
    QString path(const char *name) const { return m_dir.filePath(QString::fromLatin1(name)); }

private:
    bool openssl(const QStringList &arguments)
    {
        QProcess process;
        process.start(QStringLiteral("openssl"), arguments);
        // Only the exit code is checked. The message joins the arguments and openssl's standard
        // error, read in the local 8-bit encoding.
        if (!process.waitForFinished(60000) || process.exitCode() != 0) {
            m_error = QStringLiteral("openssl %1: %2")
                          .arg(arguments.join(u' '), QString::fromLocal8Bit(process.readAllStandardError()));
            return false;
        }
        return true;
    }

    // True only when the file opened and some bytes were written.
    bool writeExtensions()
    {
        QFile file(path("server.ext"));
        return file.open(QIODevice::WriteOnly) &&
               file.write("subjectAltName = IP:127.0.0.1, DNS:localhost\nextendedKeyUsage = serverAuth\n") > 0;
    }

    QTemporaryDir m_dir;
    bool m_ok = false;
    QString m_error;
};
