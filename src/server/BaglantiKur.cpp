#include "server/BaglantiKur.h"

#include "platform/rpc/RpcError.h"
#include "platform/rpc/ServerConnection.h"
#include "util/MesajGoster.h"

#include <QThread>

namespace {
constexpr int kDenemeSayisi = 11;
}

bool BaglantiKur(ServerConnection &baglanti, bool rapor, std::chrono::milliseconds bekleme)
{
    baglanti.close();
    for (int hata = 0; hata < kDenemeSayisi;) {
        try {
            baglanti.open();
            // The attempts left go to the first exchange, which is where a peer that drops the
            // connection unanswered shows itself.
            baglanti.setFirstExchangeAttempts(kDenemeSayisi - hata, bekleme);
            return true;
        } catch (const RpcError &) {
            baglanti.close();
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
