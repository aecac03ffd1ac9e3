#pragma once

#include <QString>

#include <functional>

class QIODevice;

// The compound document container (version 3, 512-byte sectors) around a single stream under the root storage,
// which is all a spreadsheet file needs. The stream's content comes from a callback, so large streams never have
// to sit in memory.
namespace CompoundFile {

// Writes the stream's bytes in order; false (with *error set) stops the container.
using StreamWriter = std::function<bool(QIODevice &target, QString *error)>;

// Writes the whole container to target: a stream called streamName whose writer produces exactly streamSize
// bytes. A stream shorter than 4096 bytes is padded with zero bytes to 4096, since shorter streams would belong
// in the mini stream, which this writer does not produce. False with *error set on any failure.
bool write(QIODevice &target, const QString &streamName, quint64 streamSize, const StreamWriter &writeStream,
           QString *error);

} // namespace CompoundFile
