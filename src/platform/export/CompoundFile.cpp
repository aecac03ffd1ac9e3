/*
 * Writes a compound binary file (version 3, 512-byte sectors) that holds a single stream.
 * layoutFor first settles the sector numbers, because the header and the FAT both refer to them.
 * write then emits the header, lets the caller write the stream bytes, pads to the sector end, and
 * appends the directory sector and the allocation tables. The stream is padded to at least 4096
 * bytes, so it never belongs in the mini stream and no mini FAT is needed. Sector n sits at file
 * offset 512 × (n + 1), after the unnumbered header.
 */
#include "platform/export/CompoundFile.h"

#include "platform/export/LittleEndian.h"

#include <QIODevice>

using namespace Qt::StringLiterals;
using namespace LittleEndian;

namespace {

constexpr quint32 sectorSize = 512;
constexpr quint32 idsPerSector = sectorSize / 4;
constexpr quint32 headerFatSlots = 109;
// Streams shorter than this would go to the mini stream; write pads up to it.
constexpr quint64 miniStreamCutoff = 4096;

constexpr quint32 difatSector = 0xFFFFFFFC;
constexpr quint32 fatSector = 0xFFFFFFFD;
constexpr quint32 endOfChain = 0xFFFFFFFE;
constexpr quint32 freeSector = 0xFFFFFFFF;
// Marks an empty sibling or child link in a directory entry.
constexpr quint32 noStream = 0xFFFFFFFF;

quint32 sectorsFor(quint64 bytes)
{
    // Rounds up: 4097 bytes need 9 sectors, 0 bytes need none.
    return quint32((bytes + sectorSize - 1) / sectorSize);
}

// Where everything goes: stream sectors first, then the directory sector, the FAT and the DIFAT sectors.
struct Layout
{
    quint32 streamSectors = 0;
    quint32 directorySector = 0;
    quint32 fatSectors = 0;
    quint32 difatSectors = 0;

    quint32 firstFat() const { return directorySector + 1; }
    quint32 firstDifat() const { return firstFat() + fatSectors; }
    quint32 totalSectors() const { return firstDifat() + difatSectors; }
};

Layout layoutFor(quint64 streamSize)
{
    Layout layout;
    layout.streamSectors = sectorsFor(streamSize);
    layout.directorySector = layout.streamSectors;
    // The FAT must also cover its own sectors and the DIFAT sectors: grow until it does.
    for (;;) {
        // A fixed point: for 4096 bytes (8 sectors, directory at 8), the first pass gives 1 FAT
        // sector and the next pass confirms it, for 10 sectors in total.
        const quint32 needed = (layout.totalSectors() + idsPerSector - 1) / idsPerSector;
        // Each DIFAT sector lists 127 FAT sectors plus a link, so this rounds (needed − 109) up
        // over 127: 110 needed gives 1.
        const quint32 extra =
            needed > headerFatSlots ? quint32((needed - headerFatSlots + idsPerSector - 2) / (idsPerSector - 1)) : 0;
        if (needed == layout.fatSectors && extra == layout.difatSectors)
            return layout;
        layout.fatSectors = needed;
        layout.difatSectors = extra;
    }
}

QByteArray header(const Layout &layout)
{
    QByteArray out;
    out.reserve(sectorSize);
    out.append("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1", 8);
    out.append(16, '\0'); // class id
    put16(out, 0x003E);   // minor version
    put16(out, 0x0003);   // major version 3
    put16(out, 0xFFFE);   // little-endian
    put16(out, 9);        // 512-byte sectors
    put16(out, 6);        // 64-byte mini sectors
    out.append(6, '\0');
    put32(out, 0); // directory sectors: always 0 in version 3
    put32(out, layout.fatSectors);
    put32(out, layout.directorySector);
    put32(out, 0); // transactions unused
    put32(out, quint32(miniStreamCutoff));
    put32(out, endOfChain); // no mini FAT
    put32(out, 0);
    // The first DIFAT sector, or end of chain when there is none.
    put32(out, layout.difatSectors ? layout.firstDifat() : endOfChain);
    put32(out, layout.difatSectors);
    // The header lists the first 109 FAT sectors; unused slots are free.
    for (quint32 i = 0; i < headerFatSlots; ++i)
        put32(out, i < layout.fatSectors ? layout.firstFat() + i : freeSector);
    return out;
}

void directoryEntry(QByteArray &out, const QString &name, quint8 type, quint32 child, quint32 start, quint64 size)
{
    QByteArray utf16(64, '\0');
    // 31 characters fit the 64-byte field with a terminating zero.
    const QString clipped = name.left(31);
    for (qsizetype i = 0; i < clipped.size(); ++i)
        patch16(utf16, i * 2, clipped.at(i).unicode());
    out.append(utf16);
    // Byte length including the terminator: "Data" gives 10; unused entries get 0.
    put16(out, quint16(name.isEmpty() ? 0 : (clipped.size() + 1) * 2));
    put8(out, type);
    // With no siblings each entry stands alone as a black node; only the root has a child.
    put8(out, 1); // black
    put32(out, noStream);
    put32(out, noStream);
    put32(out, child);
    out.append(16, '\0'); // class id
    put32(out, 0);        // state bits
    out.append(16, '\0'); // creation and modification times
    put32(out, start);
    put64(out, size);
}

QByteArray directory(const QString &streamName, quint64 streamSize)
{
    QByteArray out;
    out.reserve(sectorSize);
    // The root's child is entry 1. Its empty chain and zero size mean there is no mini stream.
    directoryEntry(out, u"Root Entry"_s, 5, 1, endOfChain, 0);
    directoryEntry(out, streamName, 2, noStream, 0, streamSize);
    // Four 128-byte entries fill the single directory sector.
    directoryEntry(out, QString(), 0, noStream, 0, 0);
    directoryEntry(out, QString(), 0, noStream, 0, 0);
    return out;
}

QByteArray allocationTables(const Layout &layout)
{
    QByteArray out;
    out.reserve(qsizetype(layout.fatSectors + layout.difatSectors) * sectorSize);
    // Each stream sector links to the next one; padding gives at least 8 sectors, so the end mark
    // below always belongs to a real sector.
    for (quint32 i = 0; i + 1 < layout.streamSectors; ++i)
        put32(out, i + 1);
    put32(out, endOfChain); // last stream sector
    put32(out, endOfChain); // directory
    for (quint32 i = 0; i < layout.fatSectors; ++i)
        put32(out, fatSector);
    for (quint32 i = 0; i < layout.difatSectors; ++i)
        put32(out, difatSector);
    // The rest of the FAT sectors are free, so the DIFAT bytes begin exactly at firstDifat.
    while (quint64(out.size()) < quint64(layout.fatSectors) * sectorSize)
        put32(out, freeSector);

    // FAT sectors beyond the header's 109 slots are listed in the DIFAT chain, 127 ids and a link per sector.
    quint32 listed = headerFatSlots;
    for (quint32 d = 0; d < layout.difatSectors; ++d) {
        for (quint32 slot = 0; slot < idsPerSector - 1; ++slot, ++listed)
            put32(out, listed < layout.fatSectors ? layout.firstFat() + listed : freeSector);
        // Each DIFAT sector links to the next one; the last ends the chain.
        put32(out, d + 1 < layout.difatSectors ? layout.firstDifat() + d + 1 : endOfChain);
    }
    return out;
}

bool writeAll(QIODevice &target, const QByteArray &bytes, QString *error)
{
    // A short write counts as failure, with the device's error text as the reason.
    if (target.write(bytes) == bytes.size())
        return true;
    *error = target.errorString();
    return false;
}

} // namespace

namespace CompoundFile {

bool write(QIODevice &target, const QString &streamName, quint64 streamSize, const StreamWriter &writeStream,
           QString *error)
{
    QString reason;
    // For 100 bytes the layout and the directory use 4096; the writer writes 100 bytes and zeros
    // fill the rest.
    const quint64 paddedSize = std::max(streamSize, miniStreamCutoff);
    const Layout layout = layoutFor(paddedSize);
    const quint64 streamEnd = sectorSize + quint64(layout.streamSectors) * sectorSize;

    bool ok = writeAll(target, header(layout), &reason) && writeStream(target, &reason);
    // The writer must stop exactly at 512 + streamSize, which assumes the target started at
    // position 0.
    if (ok && quint64(target.pos()) != sectorSize + streamSize) {
        reason = u"the stream came out %1 bytes long instead of %2"_s.arg(target.pos() - sectorSize).arg(streamSize);
        ok = false;
    }
    // Zeros up to the last stream sector's end put the directory at its own sector.
    ok = ok && writeAll(target, QByteArray(qsizetype(streamEnd - quint64(target.pos())), '\0'), &reason) &&
         writeAll(target, directory(streamName, paddedSize), &reason) &&
         writeAll(target, allocationTables(layout), &reason);
    // The caller's error text is set only on failure, and only when a pointer was given.
    if (!ok && error)
        *error = reason;
    return ok;
}

} // namespace CompoundFile
