#pragma once

#include <QSqlDatabase>
#include <QSqlQuery>
#include <QString>
#include <QVariant>

// A prepared statement with positional "?" parameters that throws StorageError on failure, so a
// method's steps read as a straight line inside its transaction.
class Sql
{
public:
    Sql(const QSqlDatabase &db, const QString &text);

    // An empty text is stored as '' (never as NULL); QVariant() stores NULL.
    Sql &bind(const QVariant &value);
    static QVariant storable(const QVariant &value);
    // Runs with the values bound since the last run.
    Sql &exec();
    bool next() { return m_query.next(); }
    QVariant value(int column) const { return m_query.value(column); }
    int rowsAffected() const { return m_query.numRowsAffected(); }
    // Ends reading the rows, so the statement can run again (and a COMMIT is not held up by it).
    void finish() { m_query.finish(); }

    // Runs a statement without parameters.
    static void run(const QSqlDatabase &db, const QString &text);
    // The first column of the first row of a statement, or an invalid QVariant without rows.
    static QVariant scalar(Sql &statement);
    // Statements run on this thread so far: how many a server step costs, as the benches report it.
    static quint64 statementsRun();

private:
    QSqlDatabase m_db;
    QSqlQuery m_query;
    QString m_text;
    int m_position = 0;
};
