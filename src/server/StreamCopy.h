#pragma once

#include <QByteArray>

#include <optional>

class QIODevice;

// The copy every caller makes of a stream result with a declared size: from position 0, blocks of
// 1024 bytes until a read comes back short; accepted only when the total equals the declared size.
// A declared size of 0, no stream, or a length that differs yields nothing.
std::optional<QByteArray> copyDeclaredStream(QIODevice *stream, qint64 declaredSize);
