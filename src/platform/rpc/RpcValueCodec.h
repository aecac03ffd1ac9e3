#pragma once

#include "platform/rpc/RpcKind.h"
#include "platform/rpc/RpcValue.h"

#include <QByteArray>
#include <QString>

class CborWriter;
class QCborStreamReader;

// Value kinds on the wire. Writing follows the value's own kind; reading yields the wire shape
// (every integer as Int64, every float as Double, tag 262 as Json, a byte string as Stream, a table
// map as Table with its encoded bytes sliced from the frame, {channel, id} as Callback), and
// conform() then checks it against the declared kind of its position.
namespace RpcValueCodec {

// Tag of embedded JSON; its content is the exact JSON text as a byte string (a text string is
// accepted when reading).
inline constexpr quint64 JsonTag = 262;

void write(CborWriter &writer, const RpcValue &value);

// Reads the value at the reader's position; frame is the whole buffer the reader runs over.
bool read(QCborStreamReader &reader, const QByteArray &frame, RpcValue *value, QString *error);

// Whether a null may stand for a value of this kind.
bool nullAllowed(RpcKind kind);

// Checks a received value against the declared kind and normalises it (Int64 within range to Int32,
// an integer to Double). JSON text is checked to be an object or an array as the kind demands.
bool conform(RpcValue &value, RpcKind kind, QString *error);

} // namespace RpcValueCodec
