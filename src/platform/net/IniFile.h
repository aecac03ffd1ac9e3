#pragma once

#include <QFileDevice>
#include <QList>
#include <QString>

#include <optional>

// A small INI file kept in UTF-8 with its keys exactly as spelled (non-ASCII letters included),
// which Qt's own settings class would escape. Sections and keys keep their order; values are
// taken verbatim after the first "=", blanks included, since a password may end in one.
class IniFile
{
public:
    // The file's sections and values; nullopt when it is missing, empty, unreadable or not a
    // well-formed INI text (invalid UTF-8, a NUL byte, a carriage return inside a line, a line that is
    // neither a section, a "key=value" pair, a comment nor blank, or a pair before any section).
    static std::optional<IniFile> read(const QString &path);
    // The same rules applied to text already in memory.
    static std::optional<IniFile> parse(const QByteArray &bytes);

    bool contains(const QString &section, const QString &key) const;
    QString value(const QString &section, const QString &key, const QString &fallback = {}) const;
    // A value may not hold a line break: false, and nothing changes.
    bool setValue(const QString &section, const QString &key, const QString &value);

    QByteArray toUtf8() const;

    // Writes the whole file through a temporary file renamed over the old one, so a crash leaves
    // either the old or the new file, never half of one. The file gets exactly the given
    // permissions. On failure error holds the reason and the old file is untouched.
    bool write(const QString &path, QFileDevice::Permissions permissions, QString *error) const;

private:
    struct Entry
    {
        QString key;
        QString value;
    };
    struct Section
    {
        QString name;
        QList<Entry> entries;
    };

    const Entry *find(const QString &section, const QString &key) const;
    template <class Sections>
    static auto findIn(Sections &sections, const QString &section, const QString &key)
        -> decltype(&sections.first().entries.first());

    QList<Section> m_sections;
};
