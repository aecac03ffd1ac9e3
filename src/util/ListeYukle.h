#pragma once

class MemoryTable;
class QByteArray;

// Loads a list's packet from the server into its table and gives its money fields the money
// format. A packet that does not load leaves the previous rows in place and throws
// std::runtime_error with the reader's text.
void ListeYukle(MemoryTable &tablo, const QByteArray &paket);
