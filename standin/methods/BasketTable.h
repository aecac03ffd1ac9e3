#pragma once

#include "storage/BasketStore.h"

#include <QByteArray>
#include <QList>

// The basket as a packet: 52 columns, one row per line, amounts worked out by the server
// (TUTAR = unit price × quantity; NETTUTAR after the line's four discounts; INDIRIMTUTAR the
// difference; VERGITUTARI the VAT on NETTUTAR; NETBIRIMFIYAT = NETTUTAR / quantity).
namespace BasketTable {

QByteArray build(const QList<BasketLine> &lines);

} // namespace BasketTable
