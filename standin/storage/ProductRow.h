#pragma once

#include "storage/Product.h"

#include <QString>

class Sql;

// A product as every store reads it from the products table joined as p: the columns to select and
// the reader that takes them in that order, whatever the query selects before them.
namespace ProductRow {

const QString &columns();

Product read(const Sql &row, int first);

} // namespace ProductRow
