#pragma once

#include <QString>

#include <optional>

// The remembered user in ayar.ini: section "kullanici", keys "isim", "sifre" and "hatırla",
// written in UTF-8 with the keys exactly so spelled.
struct KullaniciAyari
{
    QString isim;
    QString sifre;
    bool hatirla = true;
};

// ayar.ini in the settings folder.
QString AyarDosyasiYolu();

// The remembered user; nullopt when the file is missing, empty or garbled. A missing key keeps
// its default (empty texts, "hatırla" true).
std::optional<KullaniciAyari> AyarDosyasiOku(const QString &yol);

// Writes the three keys and keeps every other line of a well-formed file. The file is replaced
// atomically and readable by the user alone (it holds the password in plain text). On failure
// hata holds the reason and the old file is untouched.
bool AyarDosyasiYaz(const QString &yol, const KullaniciAyari &ayar, QString *hata);
