/*
 * Turns hexadecimal text into bytes, and reads an opening screen's Resim text through that.
 */
#include "content/HexCoz.h"

#include "records/TAcilisEkran.h"

namespace {

int hexDegeri(QChar c)
{
    if (c >= u'0' && c <= u'9')
        return c.unicode() - u'0';
    if (c >= u'a' && c <= u'f')
        return c.unicode() - u'a' + 10;
    if (c >= u'A' && c <= u'F')
        return c.unicode() - u'A' + 10;
    return -1;
}

} // namespace

std::optional<QByteArray> HexCoz(QStringView metin)
{
    QByteArray baytlar;
    baytlar.reserve((metin.size() + 1) / 2);
    for (qsizetype i = 0; i < metin.size(); i += 2) {
        const int ust = hexDegeri(metin[i]);
        if (ust < 0)
            return std::nullopt;
        // With an odd length the lone last digit becomes a byte of its own: "ABC" gives 0xAB, then
        // 0x0C.
        if (i + 1 == metin.size()) {
            baytlar.append(char(ust));
            break;
        }
        const int alt = hexDegeri(metin[i + 1]);
        if (alt < 0)
            return std::nullopt;
        baytlar.append(char(ust * 16 + alt));
    }
    return baytlar;
}

std::optional<QByteArray> ResimBaytlari(const TAcilisEkran &ekran)
{
    // Here an empty Resim counts as no picture, whereas HexCoz would give an empty byte array.
    if (ekran.Resim().isEmpty())
        return std::nullopt;
    return HexCoz(ekran.Resim());
}
