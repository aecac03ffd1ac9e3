#pragma once

#include "basket/HizliSiparisSatiri.h"
#include "server/ServerCall.h"

#include <QList>
#include <QStringList>

class ServerConnection;
class TSonucBilgisi;

// What an add did.
struct HizliEkleme
{
    // Per line: empty when it went into the basket, else why not.
    QStringList nedenler;
    // The server has no add of a whole list: the lines went in one at a time, each on its own.
    bool tekTek = false;
};

// The quick order's server work, run in a background step on a cloned connection. A server that
// knows the batch methods looks numbers up in parts and adds the whole list in one call and one
// transaction; an older one answers them with "unknown command" and the same work is done with the
// search and the single add, line by line.
namespace HizliSiparisCagrilari {

// Numbers looked up in one call.
inline constexpr qsizetype Parti = 1000;

// The candidates of each code, in order.
CallResult<QList<QList<HizliSiparisAdayi>>> coz(ServerConnection &baglanti, const TSonucBilgisi &oturum,
                                                const QStringList &kodlar, ServerCall::Options secenek);

// anahtar names one press of "Sepete Ekle": the same list sent again with it after a lost answer is
// answered without adding twice. Line by line, a broken connection ends the add with what went in
// so far; the others say why not.
CallResult<HizliEkleme> ekle(ServerConnection &baglanti, const TSonucBilgisi &oturum,
                             const QList<HizliSiparisSatiri> &satirlar, const QString &anahtar,
                             ServerCall::Options secenek);

} // namespace HizliSiparisCagrilari
