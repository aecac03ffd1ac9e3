#pragma once

#include "storage/StatementStore.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <optional>

// The receipt of a card payment as a PDF: the distributor's name and address, the receipt and
// reference numbers, the time, the account, the card's mask and the amount, in DejaVu Sans.
namespace ReceiptPdf {

// Where the fonts are looked for, in order: the system's data folders, then Debian's own place.
QStringList fontPaths(const QString &fileName);

// Nothing (and *error set, in Turkish) when the fonts cannot be found or read.
std::optional<QByteArray> write(const CardPayment &payment, const Distributor &distributor, QString *error);

} // namespace ReceiptPdf
