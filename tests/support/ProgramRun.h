#pragma once

#include <QProcess>
#include <QString>
#include <QStringList>

// One run of a program to its end: its exit code (-1 when it did not start, crashed or overran the
// time) and everything it wrote, standard error included.
struct ProgramRun
{
    int exitCode = -1;
    QString output;

    static ProgramRun of(const QString &program, const QStringList &arguments, const QString &folder = QString(),
                         int timeoutMs = 120000)
    {
        QProcess process;
        process.setProcessChannelMode(QProcess::MergedChannels);
        if (!folder.isEmpty())
            process.setWorkingDirectory(folder);
        process.start(program, arguments);
        if (!process.waitForStarted())
            return {-1, program + QStringLiteral(": ") + process.errorString()};
        if (!process.waitForFinished(timeoutMs)) {
            process.kill();
            process.waitForFinished();
            return {-1, program + QStringLiteral(" did not finish in time")};
        }
        return {process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1,
                QString::fromUtf8(process.readAll())};
    }

    // The orvane-server program the tests are given (ORVANE_SERVER).
    static ProgramRun server(const QStringList &arguments)
    {
        return of(qEnvironmentVariable("ORVANE_SERVER"), arguments);
    }
};
