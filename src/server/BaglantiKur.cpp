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
            return true;
        } catch (const RpcError &) {
            baglanti.close();
            ++hata;
            QThread::msleep(static_cast<unsigned long>(bekleme.count()));
        }
    }
    if (rapor)
        MesajGoster(QStringLiteral("Bağlantı Kurulamıyor Lütfen Tekrar Deneyin ...!"), MesajTuru::Hata,
                    {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    return false;
}
