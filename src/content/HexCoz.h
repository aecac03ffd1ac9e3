#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

class TAcilisEkran;

// Hexadecimal text to bytes, two digits a byte from the start, upper or lower case; a last single
// digit is a byte of its own. A character that is no hexadecimal digit makes it fail (nothing);
// an empty text gives no bytes.
std::optional<QByteArray> HexCoz(QStringView metin);

// The picture bytes of an opening screen's Resim text: nothing when the text is empty or is not
// hexadecimal.
std::optional<QByteArray> ResimBaytlari(const TAcilisEkran &ekran);
