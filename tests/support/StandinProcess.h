#pragma once

#include "platform/net/Deployment.h"

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

// A real orvane-server ($ORVANE_SERVER) on a small demo database in a temporary folder, serving
// its methods and web host on free local ports. Stopped when destroyed.
class StandinProcess
{
public:
    struct Options
    {
        QString packagePath;       // served as the installer; empty = none
        QString signingKey;        // private key file; empty = no signature
        bool testPayments = false; // the payment page records test payments
    };

    StandinProcess();
    ~StandinProcess();
    StandinProcess(const StandinProcess &) = delete;
    StandinProcess &operator=(const StandinProcess &) = delete;

    // Creates the demo database with that many products; false (with the reason in error()) on failure.
    bool init(int products = 60);
    // Starts serving; waits until both ports answer.
    bool start(const Options &options);
    void stop();

    // Runs an admin command on the database ("register", ...) and waits for it.
    bool admin(const QStringList &arguments);
    // Creates a signing key pair in folder.
    static bool signingKey(const QString &folder, QString *error);

    // A deployment pointing every host at this server.
    Deployment deployment() const;

    quint16 port() const { return m_port; }
    quint16 httpPort() const { return m_httpPort; }
    QString folder() const { return m_dir.path(); }
    QString database() const { return m_dir.filePath(QStringLiteral("demo.sqlite")); }
    const QString &error() const { return m_error; }

    static QString program();
    static quint16 freePort();

private:
    bool run(const QStringList &arguments);

    QTemporaryDir m_dir;
    QProcess m_server;
    quint16 m_port = 0;
    quint16 m_httpPort = 0;
    QString m_error;
};
