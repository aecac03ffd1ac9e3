#pragma once

#include <QDateTime>
#include <QString>

#include <memory>
#include <vector>

// Gives every field of a record a distinct non-default value, nested arrays included, through the record's own
// field list so that no field can be forgotten.
class RecordFiller
{
public:
    explicit RecordFiller(int seed = 0) : m_counter(seed) {}

    template <class R> R filled()
    {
        R record;
        R::visitFields(record, *this);
        return record;
    }

    void operator()(const char *, qint32 &value) { value = -1000 - next(); }
    void operator()(const char *, double &value) { value = next() + 0.125; }
    void operator()(const char *, bool &value) { value = true; }
    void operator()(const char *, QString &value) { value = QStringLiteral("ŞİĞÜÖÇıi \"%1\" \\ \r\n\t").arg(next()); }
    void operator()(const char *, QDateTime &value)
    {
        value = QDateTime(QDate(2024, 2, 29), QTime(13, 45, 30, 250)).addDays(next());
    }
    template <class R> void operator()(const char *, std::vector<std::unique_ptr<R>> &items)
    {
        items.clear();
        for (int i = 0; i < 3; ++i)
            items.push_back(std::make_unique<R>(filled<R>()));
    }

private:
    int next() { return ++m_counter; }

    int m_counter;
};
