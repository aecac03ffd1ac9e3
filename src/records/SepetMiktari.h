#pragma once

#include <QString>

// What a basket line's quantity (MIKTAR) may be, wherever it is typed, read or stored: the quick
// order, the stock detail window and the server all check it here, so a quantity one of them takes
// is never refused or cut by another.
namespace SepetMiktari {

// Most of one product a line may hold.
inline constexpr double EnCok = 100000;
// Decimal places a quantity may have (kilograms, metres: thousandths).
inline constexpr int Ondalik = 3;
// The smallest quantity with that many decimals.
inline constexpr double EnAz = 0.001;

// The reason q is no quantity of a basket line, in Turkish ("Miktar sıfırdan büyük olmalı.", "Miktar
// en çok 100.000 olabilir.", "Miktar en çok 3 ondalık basamaklı olabilir."); empty when it is one.
QString hata(double q);
// The text of the upper limit as a Turkish user writes it: "100.000".
QString enCokYazisi();

} // namespace SepetMiktari
