/*
 * Turns a CallStatus into what the user sees: nothing for success or an already reported failure,
 * the shared connection message for Unreachable and Connection failures, and otherwise the
 * failure's own text. CagriHatasiGoster shows that text in a dialog; CagriHatasiRaporla does so
 * only for untrusted certificates and passes the rest to reportError.
 */
#include "server/CagriHatasi.h"

#include "platform/tasks/UnhandledError.h"
#include "server/CallResult.h"
#include "util/MesajGoster.h"

using namespace Qt::StringLiterals;

namespace {

void baglantiHatasi()
{
    MesajGoster(u"Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                MesajDugmesi::Tamam);
}

} // namespace

void CagriHatasiGoster(const CallStatus &durum)
{
    if (durum.ok() || durum.reported())
        return;
    if (durum.connectionFailure())
        baglantiHatasi();
    else
        MesajGoster(durum.message(), MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

void CagriHatasiRaporla(const CallStatus &durum)
{
    if (durum.ok() || durum.reported())
        return;
    if (durum.connectionFailure())
        baglantiHatasi();
    else if (durum.untrusted())
        MesajGoster(durum.message(), MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    else
        reportError(durum.message());
}
