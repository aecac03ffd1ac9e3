#pragma once

#include "platform/rpc/ServerConnection.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <memory>

// The real orvane-server program (ORVANE_SERVER) serving a database, reached over TCP with the
// client's own proxy; killed when it goes. A launcher (such as prlimit with its options) runs the
// server when given; it must exec the server, so that pid() is the server's.
class ServedProcess
{
public:
    explicit ServedProcess(const QString &databaseUrl, const QStringList &extraArguments = {},
                           const QStringList &launcher = {})
    {
        const QString program = qEnvironmentVariable("ORVANE_SERVER");
        if (program.isEmpty())
            return;
        m_process.setProgram(launcher.isEmpty() ? program : launcher.first());
        m_process.setProcessChannelMode(QProcess::MergedChannels);
        m_process.setArguments((launcher.isEmpty() ? QStringList() : launcher.mid(1) + QStringList{program}) +
                               QStringList{QStringLiteral("serve"), QStringLiteral("--db"), databaseUrl,
                                           QStringLiteral("--listen"), QStringLiteral("127.0.0.1"),
                                           QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--http-port"),
                                           QStringLiteral("0")} +
                               extraArguments);
        m_process.start();
        if (!m_process.waitForStarted(10000))
            return;
        // The listener names its port in a log line.
        const QByteArray marker = "listening on 127.0.0.1:";
        QByteArray log;
        while (m_process.state() == QProcess::Running && m_process.waitForReadyRead(20000)) {
            log += m_process.readAll();
            const qsizetype at = log.indexOf(marker);
            const qsizetype end = log.indexOf('\n', at);
            if (at >= 0 && end > at) {
                m_port = log.mid(at + marker.size(), end - at - marker.size()).trimmed().toUShort();
                break;
            }
        }
        m_log = QString::fromUtf8(log);
    }

    ~ServedProcess()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.kill();
            m_process.waitForFinished(10000);
        }
    }

    quint16 port() const { return m_port; }
    qint64 pid() const { return m_process.processId(); }
    const QString &log() const { return m_log; }
    // Reads the log on until it holds text; false when the server logs no such thing in time.
    bool waitForLog(const QString &text, int ms = 30000)
    {
        QDeadlineTimer deadline(ms);
        // What arrived while the caller ran the event loop is read first: no new output may follow it.
        QByteArray bytes = m_log.toUtf8() + m_process.readAll();
        while (!QString::fromUtf8(bytes).contains(text)) {
            if (!m_process.waitForReadyRead(int(deadline.remainingTime())))
                break;
            bytes += m_process.readAll();
        }
        m_log = QString::fromUtf8(bytes);
        return m_log.contains(text);
    }

    // SIGKILL: no shutdown code of the server runs.
    bool killHard()
    {
        m_process.kill();
        return m_process.waitForFinished(10000) && m_process.exitStatus() == QProcess::CrashExit;
    }

    std::unique_ptr<ServerConnection> connect() const
    {
        auto connection = std::make_unique<ServerConnection>();
        connection->setParam(ServerConnection::hostNameKey(), QStringLiteral("127.0.0.1"));
        connection->setParam(ServerConnection::portKey(), QString::number(m_port));
        connection->open();
        return connection;
    }

private:
    QProcess m_process;
    quint16 m_port = 0;
    QString m_log;
};
