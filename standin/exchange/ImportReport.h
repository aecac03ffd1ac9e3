#pragma once

#include <QList>
#include <QString>

// What an import found and did: the rows it took, and every problem with its line, column and a
// Turkish reason. A file with problems changes nothing.
struct ImportReport
{
    struct Problem
    {
        qint64 line = 0; // 0: the file as a whole
        QString column;
        QString reason;
    };

    // Problems kept to be shown; the rest are only counted, so a wrong file of a million rows does
    // not fill the memory with its errors.
    static constexpr int keptProblems = 1000;

    QList<Problem> problems;
    qint64 problemCount = 0;
    qint64 rows = 0;
    qint64 added = 0;
    qint64 changed = 0;
    qint64 unchanged = 0;
    qint64 deactivated = 0;
    bool dryRun = false;
    bool committed = false;

    void problem(qint64 line, const QString &column, const QString &reason);
    bool ok() const { return problemCount == 0; }
    bool changedAnything() const { return added + changed + deactivated > 0; }

    // "satır 12, LISTEFIYAT: ..." lines, then what was (or would be) done.
    QString text() const;
    QByteArray json() const;
};
