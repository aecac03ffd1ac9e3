#pragma once

#include <QString>

class MemoryTable;

// The document a statement row opens, by its type name: EvrakTuruBul gives 0 for none, 1 for a
// collection and 2 for an invoice.
enum class EvrakTuru { Yok = 0, Tahsilat = 1, Fatura = 2 };

// Exactly "Tediye" or "Tahsilat" is a collection; any other name with "Fatura" in it an invoice.
// Letter case and blanks count.
EvrakTuru EvrakTuruBul(const QString &turAdi);

// The balance side of a running balance: "B" on the debit side, "A" on the credit side, one blank
// when it is zero.
QString BakiyeTarafi(double bakiye);

// Writes the running balance into BAKIYE and its side into D of every row, in table order:
// B = B + BORC − ALACAK from B = 0, an empty amount counting as 0. B is kept in whole kuruş at every
// row (Yuvarla2), so a statement that balances out shows 0,00 with a blank side rather than the
// remainder of binary fractions. False, with nothing written, when the table lacks one of the four
// fields.
bool EkstreBakiyeHesapla(MemoryTable &ekstre);
