/*
 * Judges an uploaded picture in stages: check() refuses empty or oversized bytes, lets
 * pictureKindOf pick the format from the leading bytes, runs that format's parser, then compares
 * the pixel size with the rules. Only JPEG is fully decoded (through decodeJpeg); the GIF, BMP and
 * PNG parsers walk headers and block lengths to prove the file is whole. A parser's Result stays
 * not ok unless it reaches the end.
 */
#include "platform/image/PictureCheck.h"

#include "platform/image/JpegDecoder.h"

#include <QtEndian>

using namespace Qt::StringLiterals;

namespace PictureCheck {

namespace {

// Each caller checks that the array is long enough before reading at an offset.
quint32 le32(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

quint16 le16(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 be32(const QByteArray &b, qsizetype at)
{
    return qFromBigEndian<quint32>(b.constData() + at);
}

Result failed(const QString &error)
{
    Result r;
    r.error = error;
    return r;
}

Result jpeg(const QByteArray &bytes)
{
    // Every pixel is decoded, so damage anywhere is caught; the pixels are then dropped and only
    // the size kept.
    const JpegResult decoded = decodeJpeg(bytes);
    if (!decoded.ok())
        return failed(u"JPEG resmi bozuk: %1"_s.arg(decoded.error));
    Result r;
    r.ok = true;
    r.size = QSize(decoded.width, decoded.height);
    r.frames = 1;
    return r;
}

// Steps over data sub-blocks; false when the file ends inside them.
bool skipBlocks(const QByteArray &b, qsizetype &at)
{
    // Each sub-block is a length byte and that many bytes, and a zero length ends the run: 03 x y
    // z 00 moves at by 4, then 1. A length that jumps past the end leaves the loop as truncation.
    while (at < b.size()) {
        const int length = quint8(b[at++]);
        if (length == 0)
            return true;
        at += length;
    }
    return false;
}

Result gif(const QByteArray &b)
{
    if (b.size() < 13)
        return failed(u"GIF dosyası eksik."_s);
    Result r;
    r.size = QSize(le16(b, 6), le16(b, 8));
    const int packed = quint8(b[10]);
    qsizetype at = 13;
    // A global colour table takes 3 × 2^(n+1) bytes, n being the low three bits: n = 7 gives 768.
    if (packed & 0x80)
        at += 3 * (qsizetype(1) << ((packed & 7) + 1));
    for (;;) {
        if (at >= b.size())
            return failed(u"GIF dosyası yarıda kesilmiş."_s);
        // The trailer ends the walk; an extension (introducer, label, sub-blocks) is skipped; each
        // image descriptor counts one frame.
        const int block = quint8(b[at]);
        if (block == 0x3B)
            break;
        if (block == 0x21) {
            at += 2;
            if (!skipBlocks(b, at))
                return failed(u"GIF dosyası yarıda kesilmiş."_s);
        } else if (block == 0x2C) {
            if (at + 11 > b.size())
                return failed(u"GIF dosyası yarıda kesilmiş."_s);
            const int local = quint8(b[at + 9]);
            at += 10;
            if (local & 0x80)
                at += 3 * (qsizetype(1) << ((local & 7) + 1));
            // Image data opens with a minimum code size, accepted only from 2 to 8, then its
            // sub-blocks.
            if (at >= b.size() || quint8(b[at]) < 2 || quint8(b[at]) > 8)
                return failed(u"GIF dosyasındaki bir resim bozuk."_s);
            ++at;
            if (!skipBlocks(b, at))
                return failed(u"GIF dosyası yarıda kesilmiş."_s);
            ++r.frames;
        } else {
            return failed(u"GIF dosyasında tanınmayan bir bölüm var."_s);
        }
    }
    if (r.frames == 0)
        return failed(u"GIF dosyasında resim yok."_s);
    r.ok = true;
    return r;
}

Result bmp(const QByteArray &b)
{
    if (b.size() < 54)
        return failed(u"BMP dosyası eksik."_s);
    const quint32 offset = le32(b, 10);
    const qint32 width = qint32(le32(b, 18));
    const qint32 height = qint32(le32(b, 22));
    const int bits = le16(b, 28);
    const quint32 compression = le32(b, 30);
    // A negative height means rows stored top down; INT32_MIN is refused because its magnitude
    // would not fit the int of QSize.
    if (le32(b, 14) < 40 || le16(b, 26) != 1 || width <= 0 || height == 0 || height == INT32_MIN)
        return failed(u"BMP başlığı geçersiz."_s);
    if (bits != 1 && bits != 4 && bits != 8 && bits != 16 && bits != 24 && bits != 32)
        return failed(u"BMP renk derinliği desteklenmiyor: %1 bit."_s.arg(bits));
    if (compression != 0 && compression != 3)
        return failed(u"Sıkıştırılmış BMP desteklenmiyor."_s);
    // Rows are padded to whole 4-byte words: 10 pixels at 24 bits give (240 + 31) / 32 × 4 = 32
    // bytes.
    const qint64 rowBytes = (qint64(width) * bits + 31) / 32 * 4;
    if (qint64(offset) + rowBytes * qAbs(qint64(height)) > b.size())
        return failed(u"BMP dosyası yarıda kesilmiş."_s);
    Result r;
    r.ok = true;
    r.size = QSize(width, int(qAbs(qint64(height))));
    r.frames = 1;
    return r;
}

Result png(const QByteArray &b)
{
    // 33 bytes are the 8-byte signature plus a whole IHDR chunk (length, type, 13 data bytes,
    // CRC), which must come first.
    if (b.size() < 33 || b.mid(12, 4) != "IHDR")
        return failed(u"PNG başlığı geçersiz."_s);
    Result r;
    r.size = QSize(int(be32(b, 16) & 0x7FFFFFFF), int(be32(b, 20) & 0x7FFFFFFF));
    qsizetype at = 8;
    // Each chunk takes 12 bytes besides its data; success needs an IEND chunk whose end lies
    // within the file.
    while (at + 12 <= b.size()) {
        const qint64 length = be32(b, at);
        const QByteArray type = b.mid(at + 4, 4);
        at += 12 + length;
        if (type == "IEND" && at <= b.size()) {
            r.ok = true;
            r.frames = 1;
            return r;
        }
    }
    return failed(u"PNG dosyası yarıda kesilmiş."_s);
}

} // namespace

QString kindName(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
        return u"JPEG"_s;
    case Kind::Gif:
        return u"GIF"_s;
    case Kind::Png:
        return u"PNG"_s;
    case Kind::Bmp:
        return u"BMP"_s;
    case Kind::Unknown:
        break;
    }
    return QString();
}

QString mimeType(Kind kind)
{
    switch (kind) {
    case Kind::Jpeg:
        return u"image/jpeg"_s;
    case Kind::Gif:
        return u"image/gif"_s;
    case Kind::Png:
        return u"image/png"_s;
    case Kind::Bmp:
        return u"image/bmp"_s;
    case Kind::Unknown:
        break;
    }
    return QString();
}

Result check(const QByteArray &bytes, const Rules &rules)
{
    QStringList allowed;
    for (const Kind k : rules.kinds)
        allowed.append(kindName(k));
    if (bytes.isEmpty())
        return failed(u"Resim dosyası boş."_s);
    if (bytes.size() > rules.maxBytes)
        return failed(
            u"Resim dosyası çok büyük: %1 bayt; en çok %2 bayt olabilir."_s.arg(bytes.size()).arg(rules.maxBytes));
    const Kind kind = pictureKindOf(bytes);
    if (!rules.kinds.contains(kind))
        return failed(u"Resim türü kabul edilmiyor; şunlardan biri olmalı: %1."_s.arg(allowed.join(u", "_s)));
    Result r = kind == Kind::Jpeg  ? jpeg(bytes)
               : kind == Kind::Gif ? gif(bytes)
               : kind == Kind::Png ? png(bytes)
                                   : bmp(bytes);
    // The kind is kept even when the parser failed, so the caller sees which format was refused.
    r.kind = kind;
    if (!r.ok)
        return r;
    // isEmpty holds when either side is below 1, which the GIF and PNG parsers do not check.
    if (r.size.isEmpty())
        return failed(u"Resmin boyutu sıfır."_s);
    if (r.size.width() > rules.maxSize.width() || r.size.height() > rules.maxSize.height())
        return failed(u"Resim çok büyük: %1×%2 piksel; en çok %3×%4 piksel olabilir."_s.arg(r.size.width())
                          .arg(r.size.height())
                          .arg(rules.maxSize.width())
                          .arg(rules.maxSize.height()));
    return r;
}

} // namespace PictureCheck
