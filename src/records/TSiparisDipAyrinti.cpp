/*
 * Full copy of an order footer through its copy assignment.
 */
#include "records/TSiparisDipAyrinti.h"

void TSiparisDipAyrinti::Kopyala(const TSiparisDipAyrinti &kaynak)
{
    *this = kaynak;
}
