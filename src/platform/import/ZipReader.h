#pragma once

#include <QByteArray>
#include <QHash>
#include <QString>
#include <QStringList>

#include <optional>

// The members of a zip archive held in memory, stored or deflated (what spreadsheet files use).
// Sizes are checked against the archive and a cap before anything is inflated, so a broken or
// hostile archive gives an error, never a crash or an unbounded allocation.
class ZipReader
{
public:
    // Largest member inflated.
    static constexpr qint64 maxMemberSize = 64 * 1024 * 1024;

    // False, with error() set, when data is no readable zip archive.
    bool open(const QByteArray &data);
    QString error() const { return m_error; }
    QStringList names() const { return m_order; }
    // The member's bytes; nullopt (error() set) when it is missing, too large or broken.
    std::optional<QByteArray> member(const QString &name);

private:
    struct Entry
    {
        quint16 method = 0;
        quint32 compressedSize = 0;
        quint32 size = 0;
        quint32 localOffset = 0;
    };

    QByteArray m_data;
    QHash<QString, Entry> m_entries;
    QStringList m_order;
    QString m_error;
};
