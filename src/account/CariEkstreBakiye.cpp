/*
 * Stateless helpers for the statement table: EkstreBakiyeHesapla, run on each loaded EKSTRE,
 * writes every row's running balance and, through BakiyeTarafi, its side letter, while
 * EvrakTuruBul picks the document a row opens.
 */
#include "account/CariEkstreBakiye.h"

#include "platform/table/MemoryTable.h"
#include "util/ParaBicimi.h"

using namespace Qt::StringLiterals;

EvrakTuru EvrakTuruBul(const QString &turAdi)
{
    if (turAdi == u"Tediye"_s || turAdi == u"Tahsilat"_s)
        return EvrakTuru::Tahsilat;
    if (turAdi.contains(u"Fatura"_s))
        return EvrakTuru::Fatura;
    return EvrakTuru::Yok;
}

QString BakiyeTarafi(double bakiye)
{
    if (bakiye > 0)
        return u"B"_s;
    if (bakiye < 0)
        return u"A"_s;
    return u" "_s;
}

bool EkstreBakiyeHesapla(MemoryTable &ekstre)
{
    const int borc = ekstre.fieldIndex(u"BORC"_s);
    const int alacak = ekstre.fieldIndex(u"ALACAK"_s);
    const int bakiye = ekstre.fieldIndex(u"BAKIYE"_s);
    const int taraf = ekstre.fieldIndex(u"D"_s);
    if (borc < 0 || alacak < 0 || bakiye < 0 || taraf < 0)
        return false;
    double b = 0;
    for (int satir = 0; satir < ekstre.rowCount(); ++satir) {
        // For example, rows BORC 100 / ALACAK 0 and then BORC 0 / ALACAK 40,5 give B 100 and then
        // 59,5, both on side B.
        b = Yuvarla2(b + ekstre.value(satir, borc).toDouble() - ekstre.value(satir, alacak).toDouble());
        // Kuruş rounding leaves -0 for a small negative remainder; it shows as 0,00 with no side.
        if (b == 0)
            b = 0;
        ekstre.setValue(satir, bakiye, b);
        ekstre.setValue(satir, taraf, BakiyeTarafi(b));
    }
    ekstre.first();
    return true;
}
