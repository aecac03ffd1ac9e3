#include "records/TSonucBilgisi.h"

void TSonucBilgisi::Kopyala(const TSonucBilgisi &kaynak)
{
    // QString is implicitly shared but detaches on write, so the copies share nothing observable.
    *this = kaynak;
}
