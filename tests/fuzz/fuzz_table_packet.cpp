// Table packets and readers as the server sends them, read into an in-memory table.
#include "platform/table/MemoryTable.h"

#include <QLocale>

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QByteArray packet(reinterpret_cast<const char *>(data), qsizetype(size));
    QString error;
    TableContents contents = TableContents::fromPacket(packet, &error);
    if (contents.isNull())
        return 0;
    MemoryTable table;
    table.load(std::move(contents));
    for (int row = 0; row < table.rowCount(); ++row) {
        for (int field = 0; field < table.fieldCount(); ++field)
            table.displayText(row, field, QLocale::c());
    }
    return 0;
}
