/*
 * Percent-encodes an address byte by byte over its UTF-8 form, keeping allowed characters and
 * existing escapes, so an address that is already encoded passes through unchanged. Every output
 * byte is ASCII, which is why the Latin-1 conversion at the end is lossless.
 */
#include "util/UrlKodla.h"

#include <string_view>

namespace {

bool isHexDigit(char c)
{
    return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'F') || (c >= 'a' && c <= 'f');
}

bool mayStay(char c)
{
    if ((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
        return true;
    static constexpr std::string_view allowed = "-._~:/?#[]@!$&'()*+,;=";
    return allowed.find(c) != std::string_view::npos;
}

} // namespace

QString UrlKodla(const QString &adres)
{
    static constexpr char hex[] = "0123456789ABCDEF";
    const QByteArray bytes = adres.toUtf8();
    QByteArray kodlu;
    kodlu.reserve(bytes.size() * 3);
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const char c = bytes.at(i);
        // A "%" counts as an escape only when two hex digits follow it; "%zz" or a "%4" at the
        // very end becomes "%25".
        const bool escape =
            c == '%' && i + 2 < bytes.size() && isHexDigit(bytes.at(i + 1)) && isHexDigit(bytes.at(i + 2));
        if (mayStay(c) || escape) {
            kodlu.append(c);
            continue;
        }
        // Taken as uchar so that UTF-8 bytes above 127 split into nibbles as positive values: byte
        // 0xC4 gives "%C4".
        const auto value = uchar(c);
        kodlu.append('%').append(hex[value >> 4]).append(hex[value & 0x0F]);
    }
    return QString::fromLatin1(kodlu);
}
