/*
 * Kopyala is member-wise assignment, so it copies whatever fields the record holds.
 */
#include "records/TTusSonuclari.h"

void TTusSonuclari::Kopyala(const TTusSonuclari &kaynak)
{
    *this = kaynak;
}
