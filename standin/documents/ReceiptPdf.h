#pragma once

#include "storage/StatementStore.h"

#include <QByteArray>
#include <QString>

#include <optional>

// The receipt of a card payment as a PDF: the distributor's name and address, the receipt and
// reference numbers, the time, the account, the card's mask and the amount, in DejaVu Sans.
namespace ReceiptPdf {

// Nothing (and *error set, in Turkish) when the fonts cannot be found or read.
std::optional<QByteArray> write(const CardPayment &payment, const Distributor &distributor, QString *error);

} // namespace ReceiptPdf
