/*
 * Saves PKod and DpKod, assigns the whole record, then restores both.
 */
#include "records/TMobilStok.h"

void TMobilStok::Kopyala(const TMobilStok &kaynak)
{
    const QString ownPKod = FPKod;
    const QString ownDpKod = FDpKod;
    *this = kaynak;
    FPKod = ownPKod;
    FDpKod = ownDpKod;
}
