#pragma once

#include <QString>

#include <chrono>

class ServerConnection;

// Opens the connection with up to 11 attempts, pausing after every failed one (the last included).
// An open connection is closed and opened again. When rapor is true a failure is shown to the user
// with "Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!" (from a background thread the dialog runs on
// the UI thread and this waits for it). True when the connection is open.
//
// A server whose TLS certificate does not verify is not tried again: its Turkish refusal goes into
// *guvenlikHatasi (when given) and, when rapor is true, is shown instead of the connection message.
bool BaglantiKur(ServerConnection &baglanti, bool rapor,
                 std::chrono::milliseconds bekleme = std::chrono::milliseconds(500), QString *guvenlikHatasi = nullptr);

inline QString BaglantiKurulamadiMesaji()
{
    return QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!");
}
// Shows the message above when rapor is true: the connection opened but its first exchange found no
// server behind it, which the user is told as a failed open.
void BaglantiKurulamadi(bool rapor);
