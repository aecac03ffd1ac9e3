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
};

// Asks the server, on a clone of bagim opened without a report, for the record of this computer
// (BuyukGetir with idsi), then overwrites its machine data with this computer's and its public
// address with a second lookup.
OturumBilgisi OturumBilgisiAl(const ServerConnection &bagim, const QString &idsi, const Deployment &dagitim,
                              std::chrono::milliseconds baglantiBeklemesi, std::chrono::milliseconds ipDenemeSuresi);
