// The picture text of opening screens from the server through HexCoz.
#include "content/HexCoz.h"

#include <cctype>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    const QString text = QString::fromUtf8(reinterpret_cast<const char *>(data), qsizetype(size));
    const std::optional<QByteArray> bytes = HexCoz(text);
    bool hex = true;
    for (const QChar c : text)
        hex = hex && c.unicode() < 128 && std::isxdigit(c.unicode());
    // Every hexadecimal text decodes, to half its length rounded up; nothing else does.
    if (bytes.has_value() != hex || (bytes && bytes->size() != (text.size() + 1) / 2))
        __builtin_trap();
    // An even count of digits comes back as written, apart from case.
    if (bytes && text.size() % 2 == 0 && QString::fromLatin1(bytes->toHex()) != text.toLower())
        __builtin_trap();
    return 0;
}
