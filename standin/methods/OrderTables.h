#pragma once

#include "storage/OrderHistoryStore.h"

#include <QByteArray>
#include <QList>

// The order lists as tables: previous orders, order lines (the order detail, the open balances and
// the order movements share one set of columns), and the two reports of a period.
namespace OrderTables {

QByteArray orders(const QList<OrderSummary> &orders);
// KALAN is the line's open balance, TESLIMEDILEN what was delivered, STOKHAR_NO and SIRANO the
// line's own number, IDNO and SIPARISNO its order's.
QByteArray lines(const QList<OrderLineRow> &lines);
// Grouped by SATICIADI, the account's representative.
QByteArray receivedOrders(const QList<OrderSummary> &orders);
QByteArray soldProducts(const QList<SoldProduct> &products);

} // namespace OrderTables
