#pragma once

#include "storage/CustomerStore.h"

#include <QByteArray>
#include <QList>

// The accounts of the customer selection as a reader: code, name, representative, balance with its
// side (DURUM "B" owes, "A" is owed), the basket and order-state counters, then the details.
namespace CustomerTable {

QByteArray build(const QList<CustomerAccount> &accounts);

} // namespace CustomerTable
