#pragma once

#include "platform/table/FieldType.h"
#include "storage/Product.h"

#include <QList>
#include <QVariantList>

// The product's own columns that close a basket line and an order line, in the order both tables
// carry them.
namespace LineProductColumns {

const QList<FieldDef> &fields();
QVariantList values(const Product &p);

} // namespace LineProductColumns
