/*
 * Parses UTF-8 INI text into an ordered list of sections, each holding ordered key/value entries;
 * answers lookups case-insensitively; edits entries in place; and turns the list back into text
 * that is written atomically. parse builds every instance that comes from bytes, and read only
 * loads a file and hands its bytes to parse. value, contains and setValue all find entries through
 * the findIn template, so reads and edits pick the same entry. toUtf8 rebuilds the text from the
 * list alone, so comments and blank lines of the parsed input are not written back.
 */
#include "platform/net/IniFile.h"

#include <QFile>
#include <QSaveFile>
#include <QStringDecoder>

using namespace Qt::StringLiterals;

namespace {

bool hasLineBreak(const QString &text)
{
    return text.contains(u'\n') || text.contains(u'\r');
}

} // namespace

std::optional<IniFile> IniFile::read(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return parse(file.readAll());
}

std::optional<IniFile> IniFile::parse(const QByteArray &bytes)
{
    // Text that holds only blanks counts as empty and is rejected, just like zero bytes.
    if (bytes.trimmed().isEmpty() || bytes.contains('\0'))
        return std::nullopt;
    // Decoding is checked through hasError, so invalid UTF-8 is rejected instead of being silently
    // turned into replacement characters.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    QString text = decoder(bytes);
    if (decoder.hasError())
        return std::nullopt;
    if (text.startsWith(QChar::ByteOrderMark))
        text.remove(0, 1);

    IniFile ini;
    // Splitting on "\n" and then chopping one trailing "\r" reads both LF and CRLF files. For
    // example, "k=v\r\n" gives the lines "k=v\r" and "", which become "k=v" and a skipped blank.
    const QStringList lines = text.split(u'\n');
    for (QString line : lines) {
        if (line.endsWith(u'\r'))
            line.chop(1);
        // A carriage return inside a line is no line end here and cannot be written back.
        if (line.contains(u'\r'))
            return std::nullopt;
        const QString trimmed = line.trimmed();
        if (trimmed.isEmpty() || trimmed.startsWith(u';') || trimmed.startsWith(u'#'))
            continue;
        if (trimmed.startsWith(u'[')) {
            // This takes the text between the first and last character. For "[ net ]" that is "
            // net ", which is trimmed to "net".
            const QString name = trimmed.mid(1, trimmed.size() - 2).trimmed();
            // A section without a name ("[ ]") would be written back as "[]", which reads as nothing.
            if (!trimmed.endsWith(u']') || name.isEmpty())
                return std::nullopt;
            ini.m_sections.append({name, {}});
            continue;
        }
        // The "=" is searched in the untrimmed line. For " user = bob " the key is trimmed to
        // "user", but the value stays " bob " with both blanks kept.
        const qsizetype equals = line.indexOf(u'=');
        if (equals < 0 || ini.m_sections.isEmpty())
            return std::nullopt;
        const QString key = line.left(equals).trimmed();
        if (key.isEmpty())
            return std::nullopt;
        // A repeated key is appended again rather than replacing the earlier entry; lookups then
        // pick the later one.
        ini.m_sections.last().entries.append({key, line.mid(equals + 1)});
    }
    return ini;
}

template <class Sections>
auto IniFile::findIn(Sections &sections, const QString &section, const QString &key)
    -> decltype(&sections.first().entries.first())
{
    // The last occurrence wins, as when a hand-edited file repeats a key.
    decltype(&sections.first().entries.first()) found = nullptr;
    // Every section with a matching name is searched. A key in a later duplicate "[Net]" therefore
    // overrides the same key in an earlier "[net]".
    for (auto &s : sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) != 0)
            continue;
        for (auto &e : s.entries) {
            if (e.key.compare(key, Qt::CaseInsensitive) == 0)
                found = &e;
        }
    }
    return found;
}

const IniFile::Entry *IniFile::find(const QString &section, const QString &key) const
{
    return findIn(m_sections, section, key);
}

bool IniFile::contains(const QString &section, const QString &key) const
{
    return find(section, key) != nullptr;
}

QString IniFile::value(const QString &section, const QString &key, const QString &fallback) const
{
    const Entry *entry = find(section, key);
    return entry ? entry->value : fallback;
}

bool IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    // A key holding "=" would be split at that sign when the file is read back, so such a key is
    // refused.
    if (hasLineBreak(section) || hasLineBreak(key) || hasLineBreak(value) || key.contains(u'='))
        return false;
    if (Entry *entry = findIn(m_sections, section, key)) {
        entry->value = value;
        return true;
    }
    // When the key is new, it goes into the first section of that name, not into a later
    // duplicate.
    for (Section &s : m_sections) {
        if (s.name.compare(section, Qt::CaseInsensitive) == 0) {
            s.entries.append({key, value});
            return true;
        }
    }
    m_sections.append({section, {{key, value}}});
    return true;
}

QByteArray IniFile::toUtf8() const
{
    QString text;
    for (const Section &s : m_sections) {
        // Sections after the first are preceded by one blank line. For example, the output is
        // "[a]\nk=v\n\n[b]\nx=y\n".
        if (!text.isEmpty())
            text += u'\n';
        text += u'[' + s.name + u"]\n"_s;
        for (const Entry &e : s.entries)
            text += e.key + u'=' + e.value + u'\n';
    }
    return text.toUtf8();
}

bool IniFile::write(const QString &path, QFileDevice::Permissions permissions, QString *error) const
{
    // QSaveFile collects the bytes in a temporary file beside the target, and the target is
    // touched only by commit.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly)) {
        *error = file.errorString();
        return false;
    }
    // Set on the temporary file, before the rename: the file is never readable by others.
    if (!file.setPermissions(permissions)) {
        *error = file.errorString();
        // cancelWriting marks the save as abandoned, so the temporary file is discarded and the
        // target stays as it was.
        file.cancelWriting();
        return false;
    }
    const QByteArray bytes = toUtf8();
    if (file.write(bytes) != bytes.size()) {
        *error = file.errorString();
        file.cancelWriting();
        return false;
    }
    // commit renames the temporary file over the target; a failure here still leaves the old file
    // in place.
    if (!file.commit()) {
        *error = file.errorString();
        return false;
    }
    return true;
}
