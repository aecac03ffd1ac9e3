// Settings and deployment files as they may lie on disk, read and written back.
#include "platform/net/IniFile.h"

#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const std::optional<IniFile> ini =
        IniFile::parse(QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)));
    if (!ini)
        return 0;
    // What was read must read back the same; a file of nothing but comments writes as nothing, which
    // reads as no file at all.
    const QByteArray written = ini->toUtf8();
    if (written.isEmpty())
        return 0;
    const std::optional<IniFile> again = IniFile::parse(written);
    if (!again || again->toUtf8() != written)
        __builtin_trap();
    return 0;
}
