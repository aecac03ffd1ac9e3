#pragma once

#include "storage/Product.h"

#include <QList>

class Storage;

// Numbers that mean different things to different products: one OEM number carried in different
// OEM fields, written differently; a maker code equal to that OEM number; a code that is another
// product's OEM number.
QList<Product> crossReferenced();
// Writes them into the catalogue.
void insertCrossReferenced(Storage &storage);
