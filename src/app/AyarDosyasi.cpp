/*
 * Reads and writes the user's name, password and remember flag in the "kullanici" section of
 * ayar.ini in the settings folder. Writing starts from the file as it is, or from an empty one
 * when it cannot be read, so other keys stay in place.
 */
#include "app/AyarDosyasi.h"

#include "platform/net/IniFile.h"
#include "util/Klasorler.h"

using namespace Qt::StringLiterals;

namespace {

const QString Bolum = u"kullanici"_s;
const QString IsimAnahtari = u"isim"_s;
const QString SifreAnahtari = u"sifre"_s;
const QString HatirlaAnahtari = u"hatırla"_s;

// 1 and 0 as written; other numbers and true/false as a hand-edited file may hold them.
bool mantiksal(const QString &deger, bool varsayilan)
{
    const QString metin = deger.trimmed().toLower();
    bool sayi = false;
    const int n = metin.toInt(&sayi);
    // Example: "2" reads as true, "0" as false and " TRUE " as true after trimming. Anything else,
    // such as "yes", gives the default.
    if (sayi)
        return n != 0;
    if (metin == u"true"_s)
        return true;
    if (metin == u"false"_s)
        return false;
    return varsayilan;
}

} // namespace

QString AyarDosyasiYolu()
{
    return AyarKlasoruAl() + u"/ayar.ini"_s;
}

std::optional<KullaniciAyari> AyarDosyasiOku(const QString &yol)
{
    const std::optional<IniFile> ini = IniFile::read(yol);
    if (!ini)
        return std::nullopt;
    KullaniciAyari ayar;
    ayar.isim = ini->value(Bolum, IsimAnahtari);
    ayar.sifre = ini->value(Bolum, SifreAnahtari);
    // A missing or unreadable hatırla value gives true.
    ayar.hatirla = mantiksal(ini->value(Bolum, HatirlaAnahtari), true);
    return ayar;
}

bool AyarDosyasiYaz(const QString &yol, const KullaniciAyari &ayar, QString *hata)
{
    IniFile ini = IniFile::read(yol).value_or(IniFile());
    // If any setValue is refused, nothing is written, and the error says the name and password may
    // not contain a line break.
    if (!ini.setValue(Bolum, IsimAnahtari, ayar.isim) || !ini.setValue(Bolum, SifreAnahtari, ayar.sifre) ||
        !ini.setValue(Bolum, HatirlaAnahtari, ayar.hatirla ? u"1"_s : u"0"_s)) {
        *hata = u"Kullanıcı adı ve şifre satır sonu içeremez"_s;
        return false;
    }
    // The file is written readable and writable by its owner only.
    return ini.write(yol, QFileDevice::ReadOwner | QFileDevice::WriteOwner, hata);
}
