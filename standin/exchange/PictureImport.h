#pragma once

#include "exchange/ImportChanges.h"
#include "exchange/ImportReport.h"

#include <QString>

class Transaction;

// Product pictures from a folder or a .zip of CODE.jpg files, each checked by its bytes, inside
// the caller's transaction. A problem names the file.
namespace PictureImport {

// Largest archive read (it is read whole), and largest picture.
constexpr qint64 maxArchiveSize = 512LL * 1024 * 1024;
constexpr qint64 maxPictureSize = 2 * 1024 * 1024;

void run(Transaction &transaction, const QString &path, bool full, ImportReport &report, ImportChanges &changes);

} // namespace PictureImport
