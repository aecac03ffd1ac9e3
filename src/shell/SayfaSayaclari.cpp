/*
 * Refreshes the counters in the tab captions. yenile queues a request in a YenilemeSirasi whose
 * only step, built by adim, calls BalonGetir on a cloned connection. That step returns a closure
 * that writes the counts into the page area. The work closure captures only its own copies and a
 * QPointer, not this.
 */
#include "shell/SayfaSayaclari.h"

#include "platform/table/TablePacket.h"
#include "server/CagriHatasi.h"
#include "shell/PageArea.h"
#include "shell/SayfaBasligi.h"
#include "shell/ScreenContext.h"
#include "shell/YenilemeSirasi.h"

#include <QLocale>
#include <QPointer>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// One row of BalonGetir: basket lines, new products, campaign products, announcements, balances.
struct Sayaclar
{
    qint32 sepet = 0;
    qint32 yeni = 0;
    qint32 kampanya = 0;
    qint32 duyuru = 0;
    double bakiye = 0;
};

} // namespace

SayfaSayaclari::SayfaSayaclari(const ScreenContext &ekran, QObject *parent)
    : QObject(parent), ekran(ekran), sira(new YenilemeSirasi([this] { return QList<YenilemeAdimi>{adim()}; }, this))
{
}

void SayfaSayaclari::yenile()
{
    // yenilendi is emitted from the callback handed to the queue with the request.
    sira->iste([this] { emit yenilendi(); });
}

YenilemeAdimi SayfaSayaclari::adim() const
{
    // The clone and the copied result info are taken when the step is built, not when it runs.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    std::shared_ptr<const TSonucBilgisi> kopya = ServerCall::kopya(*ekran.sbilgi);
    const ServerCall::Options secenek = ekran.cagri(true);
    // The QPointer becomes null if the page area is destroyed, and the result closure checks it.
    const QPointer<PageArea> sayfalar(ekran.sayfalar);
    return [klon, kopya, secenek, sayfalar]() -> std::function<void()> {
        const CallResult<QList<Sayaclar>> sonuc = ServerCall::call(
            *klon,
            [&kopya](TServerMethods1Client &proxy) {
                QList<Sayaclar> satirlar;
                // Each call passes a fresh copy made from kopya.
                TableReader *okuyucu = proxy.BalonGetir(ServerCall::kopya(*kopya));
                while (okuyucu && okuyucu->next()) {
                    // A row with fewer than five columns throws rather than reading values that
                    // are not there.
                    if (okuyucu->fields().size() < 5)
                        throw std::runtime_error("BalonGetir: sayaç satırında beş sütun yok");
                    satirlar.append({okuyucu->value(0).toInt(), okuyucu->value(1).toInt(), okuyucu->value(2).toInt(),
                                     okuyucu->value(3).toInt(), okuyucu->value(4).toDouble()});
                }
                // An error left on the reader after the last row also throws, even if some rows
                // were read.
                if (okuyucu && !okuyucu->error().isEmpty())
                    throw std::runtime_error(okuyucu->error().toStdString());
                return satirlar;
            },
            secenek);
        return [sayfalar, sonuc] {
            if (!sayfalar)
                return;
            // The counters do not catch their failures: they go to the general error report.
            if (!sonuc.ok()) {
                CagriHatasiRaporla(sonuc);
                return;
            }
            // Each row rewrites the same five captions, so with several rows the last one wins.
            // With no rows the captions are not changed.
            for (const Sayaclar &s : sonuc.value()) {
                sayfalar->baslikYaz(Sayfa::Sepet, SayfaBasligi(s.sepet, u"Sepet"_s));
                sayfalar->baslikYaz(Sayfa::YeniStoklar, SayfaBasligi(s.yeni, u"Yeni Stoklar"_s));
                // This tab gets the shorter name: a count of 5 gives "5=Kampanyalı".
                sayfalar->baslikYaz(Sayfa::KampanyaliStoklar, SayfaBasligi(s.kampanya, u"Kampanyalı"_s));
                sayfalar->baslikYaz(Sayfa::Duyurular, SayfaBasligi(s.duyuru, u"Duyurular"_s));
                // The balance uses the decimal overload with the default locale. For example,
                // 1250.5 in a locale with a decimal comma reads "1250,5=Bakiyeler".
                sayfalar->baslikYaz(Sayfa::Bakiyeler, SayfaBasligi(s.bakiye, u"Bakiyeler"_s, QLocale()));
            }
        };
    };
}
