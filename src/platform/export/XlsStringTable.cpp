/*
 * Collects distinct cell texts in the encoding they will have on disk, then writes them as one SST
 * record that is split into CONTINUE records as needed, followed by an EXTSST index of string
 * positions. indexOf is called once per text cell while rows are encoded. write must come after
 * the last indexOf, since the use count and the string list are written as they stand.
 */
#include "platform/export/XlsStringTable.h"

#include "platform/export/LittleEndian.h"

#include <algorithm>

using namespace LittleEndian;

namespace {

constexpr quint16 recordSst = 0x00FC;
constexpr quint16 recordContinue = 0x003C;
constexpr quint16 recordExtSst = 0x00FF;
// The largest data part a record may carry; a longer string table goes on in CONTINUE records.
constexpr qsizetype maxRecordData = 8224;

bool fitsOneByte(QStringView text)
{
    return std::all_of(text.begin(), text.end(), [](QChar c) { return c.unicode() < 0x100; });
}

// Appends records to a buffer and starts a CONTINUE record whenever the current one is full.
class RecordSplitter
{
public:
    explicit RecordSplitter(QByteArray &out) : m_out(out) {}

    // Writes the record header with a zero length and remembers where it starts, so end() can
    // patch the length in.
    void begin(quint16 type)
    {
        m_start = m_out.size();
        put16(m_out, type);
        put16(m_out, 0);
    }
    // The length counts the bytes after the 4-byte header.
    void end() { patch16(m_out, m_start + 2, quint16(m_out.size() - m_start - 4)); }
    void next()
    {
        end();
        begin(recordContinue);
    }
    // Free data bytes left in the current record, counted after its header.
    qsizetype room() const { return maxRecordData - (m_out.size() - m_start - 4); }
    // Bytes from the current record's first header byte to the write position, header included;
    // EXTSST stores this value.
    qsizetype offsetInRecord() const { return m_out.size() - m_start; }

private:
    QByteArray &m_out;
    qsizetype m_start = 0;
};

} // namespace

quint32 XlsStringTable::indexOf(const QString &text)
{
    // Every call counts as a use, repeats included, because the SST header carries the total
    // number of uses as well as the number of distinct strings.
    ++m_uses;
    const auto found = m_index.constFind(text);
    if (found != m_index.constEnd())
        return *found;

    QStringView chars(text);
    // Cutting at maxChars would keep half of a surrogate pair when the last kept unit is a high
    // surrogate, so one unit fewer is kept in that case.
    if (chars.size() > maxChars)
        chars = chars.left(chars.at(maxChars - 1).isHighSurrogate() ? maxChars - 1 : maxChars);
    const bool oneByte = fitsOneByte(chars);
    put16(m_encoded, quint16(chars.size()));
    put8(m_encoded, oneByte ? 0 : 1);
    for (const QChar c : chars) {
        if (oneByte)
            put8(m_encoded, quint8(c.unicode()));
        else
            put16(m_encoded, c.unicode());
    }
    // Indices run 0, 1, 2 … in order of first appearance, the same order in which strings are
    // appended to m_encoded.
    const quint32 index = uniqueCount();
    m_index.insert(text, index);
    return index;
}

void XlsStringTable::write(QByteArray &globals) const
{
    // One EXTSST bucket per `perBucket` strings, at most 128 buckets.
    const quint32 perBucket = std::max<quint32>(8, (uniqueCount() + 127) / 128);
    // Each entry holds the absolute stream position of the bucket's first string, that string's
    // offset within its record, and two zero bytes. With 5000 strings, perBucket is max(8, 5127 /
    // 128 = 40), which gives 125 entries.
    QByteArray buckets;

    RecordSplitter records(globals);
    records.begin(recordSst);
    put32(globals, m_uses);
    put32(globals, uniqueCount());

    qsizetype at = 0;
    for (quint32 i = 0; i < uniqueCount(); ++i) {
        // The stored header gives the character count (little-endian) and the flags byte; width is
        // the number of bytes per character.
        const quint16 count = quint16(quint8(m_encoded[at]) | (quint8(m_encoded[at + 1]) << 8));
        const quint8 flags = quint8(m_encoded[at + 2]);
        const qsizetype width = flags ? 2 : 1;
        // A string's header and its first character are never split from each other.
        if (records.room() < 3 + (count ? width : 0))
            records.next();
        // Bucket entries are taken after any record change above, so the position and the
        // in-record offset point to where the header actually lands.
        if (i % perBucket == 0) {
            put32(buckets, quint32(globals.size()));
            put16(buckets, quint16(records.offsetInRecord()));
            put16(buckets, 0);
        }
        globals.append(m_encoded.constData() + at, 3);
        at += 3;
        qsizetype left = count * width;
        while (left > 0) {
            // Chunks hold whole characters: room is rounded down to a multiple of width, so a
            // UTF-16 character never straddles two records. For example, 5 bytes of room with
            // width 2 gives a 4-byte chunk, then a new record.
            const qsizetype chunk = std::min(left, records.room() / width * width);
            if (chunk == 0) {
                // A string continued in the next record repeats its flags byte there.
                records.next();
                put8(globals, flags);
                continue;
            }
            globals.append(m_encoded.constData() + at, chunk);
            at += chunk;
            left -= chunk;
        }
    }
    records.end();

    put16(globals, recordExtSst);
    // The length is the 2-byte bucket size plus 8 bytes per entry; with at most 128 entries, this
    // stays within one record.
    put16(globals, quint16(2 + buckets.size()));
    put16(globals, quint16(perBucket));
    globals.append(buckets);
}
