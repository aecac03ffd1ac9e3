#pragma once

#include "basket/HizliSiparisSatiri.h"
#include "server/ServerCall.h"

#include <QList>
#include <QStringList>

class ServerConnection;
class TSonucBilgisi;

// The quick order's server work, run in a background step on a cloned connection. A server that
// knows the batch methods does each batch in one call (adding in one transaction); an older one
// answers them with "unknown command" and the same work is done with the search and the single
// add, line by line.
namespace HizliSiparisCagrilari {

// Lines sent in one call.
inline constexpr qsizetype Parti = 1000;

// The candidates of each code, in order.
CallResult<QList<QList<HizliSiparisAdayi>>> coz(ServerConnection &baglanti, const TSonucBilgisi &oturum,
                                                const QStringList &kodlar, ServerCall::Options secenek);

// Per line: empty when it went into the basket, else the server's reason.
CallResult<QStringList> ekle(ServerConnection &baglanti, const TSonucBilgisi &oturum,
                             const QList<HizliSiparisSatiri> &satirlar, ServerCall::Options secenek);

} // namespace HizliSiparisCagrilari
