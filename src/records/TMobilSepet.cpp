/*
 * Full copy of a basket line through its copy assignment.
 */
#include "records/TMobilSepet.h"

void TMobilSepet::Kopyala(const TMobilSepet &kaynak)
{
    *this = kaynak;
}
