/*
 * Full copy of a customer record through its copy assignment.
 */
#include "records/TMobilCariBilgisi.h"

void TMobilCariBilgisi::Kopyala(const TMobilCariBilgisi &kaynak)
{
    *this = kaynak;
}
