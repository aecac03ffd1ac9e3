/*
 * Parses a zip archive held in memory. open scans backwards for the end record, then walks the
 * central directory, keeping each member's method, sizes and local-header offset by name. member
 * reads the local header to find where the data begins and returns it stored or inflated. Offsets
 * taken from the archive are checked against the data before they are read. The last failure's
 * message stays in m_error.
 */
#include "platform/import/ZipReader.h"

#include <QtEndian>

#include <zlib.h>

using namespace Qt::StringLiterals;

namespace {

constexpr quint32 endSignature = 0x06054b50;
constexpr quint32 centralSignature = 0x02014b50;
constexpr quint32 localSignature = 0x04034b50;
// Fixed sizes of the end record and of the central and local headers, before their variable-length
// name, extra and comment fields.
constexpr qsizetype endRecordSize = 22;
constexpr qsizetype centralRecordSize = 46;
constexpr qsizetype localRecordSize = 30;

// Callers check that the bytes are there.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}

quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

bool ZipReader::open(const QByteArray &data)
{
    m_data = data;
    m_entries.clear();
    m_order.clear();
    const QString broken = u"Dosya okunamadı: geçerli bir .xlsx (zip) dosyası değil."_s;
    // The end record sits within the last 64 KiB + 22 bytes (its comment is at most 64 KiB).
    qsizetype end = -1;
    // Starts at the last place where a whole 22-byte record fits, so u32 stays in bounds. Data
    // shorter than 22 bytes never enters the loop.
    for (qsizetype at = data.size() - endRecordSize; at >= 0 && at >= data.size() - endRecordSize - 0xffff; --at) {
        if (u32(data, at) == endSignature) {
            end = at;
            break;
        }
    }
    if (end < 0) {
        m_error = broken;
        return false;
    }
    const quint16 count = u16(data, end + 10);
    qsizetype at = u32(data, end + 16);
    for (int i = 0; i < count; ++i) {
        // Each central entry's fixed part must lie wholly before the end record and begin with the
        // central signature.
        if (at < 0 || at + centralRecordSize > end || u32(data, at) != centralSignature) {
            m_error = broken;
            return false;
        }
        Entry entry;
        entry.method = u16(data, at + 10);
        entry.compressedSize = u32(data, at + 20);
        entry.size = u32(data, at + 24);
        const quint16 nameLength = u16(data, at + 28);
        const quint16 extraLength = u16(data, at + 30);
        const quint16 commentLength = u16(data, at + 32);
        entry.localOffset = u32(data, at + 42);
        if (at + centralRecordSize + nameLength > end) {
            m_error = broken;
            return false;
        }
        const QString name = QString::fromUtf8(data.mid(at + centralRecordSize, nameLength));
        // A duplicated name keeps its first place in names() but takes the later entry's data.
        if (!m_entries.contains(name))
            m_order.append(name);
        m_entries.insert(name, entry);
        at += centralRecordSize + nameLength + extraLength + commentLength;
    }
    m_error.clear();
    return true;
}

std::optional<QByteArray> ZipReader::member(const QString &name)
{
    const QString broken = u"Dosya okunamadı: %1 bozuk."_s.arg(name);
    const auto it = m_entries.constFind(name);
    if (it == m_entries.constEnd()) {
        m_error = u"Dosya okunamadı: %1 bulunamadı."_s.arg(name);
        return std::nullopt;
    }
    const Entry &entry = *it;
    const qint64 local = entry.localOffset;
    if (local + localRecordSize > m_data.size() || u32(m_data, local) != localSignature) {
        m_error = broken;
        return std::nullopt;
    }
    // The data follows the local header's own name and extra fields, whose lengths are read here
    // rather than taken from the central entry.
    const qint64 start = local + localRecordSize + u16(m_data, local + 26) + u16(m_data, local + 28);
    if (start + qint64(entry.compressedSize) > m_data.size()) {
        m_error = broken;
        return std::nullopt;
    }
    // Checked before the output buffer is allocated, since size comes straight from the archive.
    if (entry.size > maxMemberSize) {
        m_error = u"Dosya okunamadı: %1 çok büyük."_s.arg(name);
        return std::nullopt;
    }
    const QByteArray packed = m_data.mid(start, entry.compressedSize);
    if (entry.method == 0) {
        if (entry.compressedSize != entry.size) {
            m_error = broken;
            return std::nullopt;
        }
        return packed;
    }
    if (entry.method != 8) {
        m_error = u"Dosya okunamadı: %1 desteklenmeyen biçimde sıkıştırılmış."_s.arg(name);
        return std::nullopt;
    }
    // Inflated into exactly the declared size: a member that would grow beyond it is broken.
    QByteArray out(qsizetype(entry.size), Qt::Uninitialized);
    z_stream stream{};
    // Negative window bits select raw deflate, the form zip stores, without a zlib header.
    if (inflateInit2(&stream, -MAX_WBITS) != Z_OK) {
        m_error = broken;
        return std::nullopt;
    }
    stream.next_in = reinterpret_cast<Bytef *>(const_cast<char *>(packed.constData()));
    stream.avail_in = uInt(packed.size());
    stream.next_out = reinterpret_cast<Bytef *>(out.data());
    stream.avail_out = uInt(out.size());
    // One Z_FINISH call into a buffer of exactly the declared size. Longer data runs out of room
    // and does not reach Z_STREAM_END, and a shorter stream fails the produced check.
    const int status = inflate(&stream, Z_FINISH);
    const uLong produced = stream.total_out;
    inflateEnd(&stream);
    if (status != Z_STREAM_END || produced != entry.size) {
        m_error = broken;
        return std::nullopt;
    }
    return out;
}
