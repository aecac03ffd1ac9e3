/*
 * Opens a ServerConnection with repeated attempts, stopping at the first success or at a
 * certificate refusal, and tells the user of a failure through MesajGoster when asked.
 * BaglantiKurulamadi is the same failure message on its own, for callers that find the failure
 * only after the open.
 */
#include "server/BaglantiKur.h"

#include "platform/rpc/RpcError.h"
#include "platform/rpc/ServerConnection.h"
#include "util/MesajGoster.h"

#include <QThread>

namespace {
constexpr int kDenemeSayisi = 11;
}

bool BaglantiKur(ServerConnection &baglanti, bool rapor, std::chrono::milliseconds bekleme, QString *guvenlikHatasi)
{
    baglanti.close();
    // hata counts failed opens only; an open that succeeds on the third try (hata 2) leaves 9
    // attempts for the first exchange.
    for (int hata = 0; hata < kDenemeSayisi;) {
        try {
            baglanti.open();
            // The attempts left go to the first exchange, which is where a peer that drops the
            // connection unanswered shows itself.
            baglanti.setFirstExchangeAttempts(kDenemeSayisi - hata, bekleme);
            return true;
        } catch (const RpcError &e) {
            baglanti.close();
            if (e.code() == RpcErrorCode::Untrusted) {
                if (guvenlikHatasi)
                    *guvenlikHatasi = e.message();
                if (rapor)
                    MesajGoster(e.message(), MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
                return false;
            }
            ++hata;
            QThread::msleep(static_cast<unsigned long>(bekleme.count()));
        }
    }
    BaglantiKurulamadi(rapor);
    return false;
}

void BaglantiKurulamadi(bool rapor)
{
    if (rapor)
        MesajGoster(BaglantiKurulamadiMesaji(), MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}
