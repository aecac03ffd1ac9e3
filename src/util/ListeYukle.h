#pragma once

#include "platform/table/MemoryTable.h"

class QByteArray;
class TableReader;

// A list's packet from the server read into table contents, in the work step of a load. A packet
// that does not load throws std::runtime_error with the reader's text; inside a server call that
// becomes the call's failure.
TableContents ListeOku(const QByteArray &paket);
// The same for a list that comes as a table reader: every remaining row, all columns. No reader at
// all is the server's fault too.
TableContents ListeOku(TableReader *okuyucu);

// Puts a list that was read into its table and gives its money fields the money format and its
// quantity fields the quantity format.
void ListeYukle(MemoryTable &tablo, TableContents liste);
