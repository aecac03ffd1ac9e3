#pragma once

#include <QByteArray>
#include <QString>

class QCborStreamReader;

// Small readers over QCborStreamReader that consume one item and report a wrong type or malformed
// data as false, for the message and value decoders.
namespace CborReading {

bool readText(QCborStreamReader &reader, QString *text);
bool readBytes(QCborStreamReader &reader, QByteArray *bytes);
// Any CBOR integer that fits a signed 64-bit value.
bool readInteger(QCborStreamReader &reader, qint64 *value);
// Any CBOR float (half, single, double).
bool readFloat(QCborStreamReader &reader, double *value);

} // namespace CborReading
