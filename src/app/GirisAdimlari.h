#pragma once

#include "records/TSonucBilgisi.h"

#include <QString>

#include <chrono>
#include <optional>

class Deployment;
class ServerConnection;

// The login's background steps. Neither touches a window: what they find goes back to the
// login window's completion steps.

// The client's public address from the maker's ip.php (connect time-out 15000 ms, read time-out
// 1500 ms), trimmed. A failed request or a non-success status is tried again after 1000 ms until
// denemeSuresi has passed since the first attempt; then the answer is empty.
QString DisIpAl(const Deployment &dagitim, std::chrono::milliseconds denemeSuresi);

struct OturumBilgisi
{
    // The record this computer is registered with, its machine data and public address already
    // replaced by this computer's; set only when the server answered with a record.
    std::optional<TSonucBilgisi> kayit;
    // The failure's own text when the server was reached but the call failed.
    QString cagriHatasi;
    // The server checked the typed name and password itself (OturumAc): the record is the user's
    // and carries the typed password, which later calls prove themselves with.
    bool sunucudaDogrulandi = false;
    // Why the server refused the name and password (wrong, or locked until a time), for the user.
    QString ret;
    // The session's token; empty for an inactive user and against an older server.
    QString anahtar;
};

// Signs in on a clone of bagim opened without a report: the server checks adi and sifre for this
// computer (OturumAc). A server that predates that method (error 2 or 6) gives the record with
// BuyukGetir instead, and the caller compares. Then overwrites the record's machine data with this
// computer's and its public address with a second lookup.
OturumBilgisi OturumBilgisiAl(const ServerConnection &bagim, const QString &idsi, const QString &adi,
                              const QString &sifre, const Deployment &dagitim,
                              std::chrono::milliseconds baglantiBeklemesi, std::chrono::milliseconds ipDenemeSuresi);

// Ends the session of a token on the server, on a clone of bagim; gives up after sure, never
// waiting longer, as the program is on its way out.
void OturumKapat(const ServerConnection &bagim, const QString &anahtar, std::chrono::milliseconds sure);
