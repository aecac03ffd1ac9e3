/*
 * Records an import's problems and renders the outcome either as Turkish text for a person or as
 * compact JSON. problem() counts every problem but keeps only the first keptProblems of them, and
 * both renderers list just the kept ones, so problemCount can be larger than the list.
 */
#include "exchange/ImportReport.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

using namespace Qt::StringLiterals;

void ImportReport::problem(qint64 line, const QString &column, const QString &reason)
{
    // The count rises before the cap is checked, so ok() turns false even for a problem that is
    // not kept.
    ++problemCount;
    if (problems.size() < keptProblems)
        problems.append({line, column, reason});
}

QString ImportReport::text() const
{
    QString text;
    for (const Problem &p : problems) {
        QString where = p.line > 0 ? u"satır %1"_s.arg(p.line) : u"dosya"_s;
        if (!p.column.isEmpty())
            where += u", "_s + p.column;
        text += where + u": "_s + p.reason + u'\n';
    }
    // With 1500 problems, 1000 are listed and this adds one line for the other 500.
    if (problemCount > problems.size())
        text += u"... ve %1 hata daha.\n"_s.arg(problemCount - problems.size());
    // A failed file shows no row counts, since nothing was stored.
    if (!ok()) {
        text += u"%1 hata; hiçbir şey değiştirilmedi.\n"_s.arg(problemCount);
        return text;
    }
    text += u"%1 satır okundu: %2 yeni, %3 değişen, %4 aynı"_s.arg(rows).arg(added).arg(changed).arg(unchanged);
    if (deactivated > 0)
        text += u", %1 pasif"_s.arg(deactivated);
    text += dryRun ? u" (deneme: hiçbir şey değiştirilmedi).\n"_s : u".\n"_s;
    return text;
}

QByteArray ImportReport::json() const
{
    QJsonArray list;
    for (const Problem &p : problems)
        list.append(QJsonObject{{u"line"_s, p.line}, {u"column"_s, p.column}, {u"reason"_s, p.reason}});
    const QJsonObject object{{u"ok"_s, ok()},
                             {u"committed"_s, committed},
                             {u"rows"_s, rows},
                             {u"added"_s, added},
                             {u"changed"_s, changed},
                             {u"unchanged"_s, unchanged},
                             {u"deactivated"_s, deactivated},
                             {u"problemCount"_s, problemCount},
                             {u"problems"_s, list}};
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}
