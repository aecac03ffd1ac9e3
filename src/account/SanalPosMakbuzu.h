#pragma once

#include <QString>

class ServerConnection;

// The receipt of a card payment as the user keeps it: a PDF in the documents folder.

// "sanalposodeme" followed by the receipt number and ".pdf" in the folder.
QString MakbuzDosyasi(const QString &klasor, qint32 sirano);

// Asks the server for the receipt on con (a plain open, no retries), copies its stream in blocks
// of 1024 bytes and writes it to dosya only when the copy has exactly the declared size. Nothing is
// told to the user: on any failure nothing is written and false comes back. con is closed after.
bool MakbuzIndir(ServerConnection &con, qint32 sirano, const QString &dosya);
