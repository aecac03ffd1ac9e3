/*
 * Opens the payment page each time the Sanal Pos page is shown. OdemeSayfasiAc shows a status text
 * and the busy indicator, then asks for the balance in the background on a cloned connection. On
 * completion it clears the flag, hides both, and lets Ac choose how to open the page. Ac does
 * nothing if the user has left the page and returns to the stock list when the balance is empty.
 * Otherwise it prefers the embedded browser when the engine version allows and a factory exists,
 * then the outside browser, then a warning. The embedded browser is created once and reused.
 */
#include "account/SanalPos.h"

#include "platform/tasks/Arkaplan.h"
#include "records/TSonucBilgisi.h"
#include "server/WebAdresleri.h"
#include "shell/BusyIndicator.h"
#include "shell/PageArea.h"
#include "util/MesajGoster.h"
#include "util/UrlKodla.h"

#include <QLabel>
#include <QLayout>

using namespace Qt::StringLiterals;

SanalPos::SanalPos(const ScreenContext &ekran, OdemeTarayicisi tarayici, QWidget *sayfa, QObject *parent)
    : QObject(parent), ekran(ekran), tarayici(std::move(tarayici)), sayfa(sayfa), durum(new QLabel(sayfa)),
      mesgul(new BusyIndicator(sayfa))
{
    durum->setObjectName(u"sanalposdurum"_s);
    durum->setAlignment(Qt::AlignCenter);
    durum->hide();
    sayfa->layout()->addWidget(durum);
    mesgul->setObjectName(u"sanalposgosterge"_s);
    mesgul->hide();
    sayfa->layout()->addWidget(mesgul);
    sayfa->layout()->setAlignment(mesgul, Qt::AlignHCenter);
    connect(ekran.sayfalar, &PageArea::sayfaGosterildi, this, [this](Sayfa gosterilen) {
        if (gosterilen == Sayfa::SanalPos)
            OdemeSayfasiAc();
    });
}

void SanalPos::OdemeSayfasiAc()
{
    // A showing while the balance is on its way is answered by that request.
    if (suruyor)
        return;
    suruyor = true;
    durum->setText(u"Ödeme sayfası hazırlanıyor..."_s);
    // The status text stays hidden once the embedded browser exists; the indicator is shown either
    // way.
    durum->setVisible(!gomulu);
    mesgul->show();

    // CariBakiyeAl: a connection that cannot be opened, a failing call and an empty answer all come
    // back as empty text.
    std::shared_ptr<ServerConnection> klon = ekran.bagc->clone();
    const qint32 carino = ekran.sbilgi->CARINO();
    const ServerCall::Options secenek = ekran.cagri(false);
    Arkaplan(this, [klon, carino, secenek] {
        const CallResult<QString> sonuc = ServerCall::call(
            *klon, [carino](TServerMethods1Client &proxy) { return proxy.CariDurumVer(carino); }, secenek);
        // The worker returns plain text, so Ac cannot tell a failed call from an empty answer.
        return sonuc.ok() ? sonuc.value() : QString();
    })->Await([this](QString bakiye) {
        suruyor = false;
        durum->hide();
        mesgul->hide();
        Ac(bakiye);
        // Emitted after every completion, whichever way Ac returned.
        emit sayfaAcildi();
    });
}

void SanalPos::Ac(const QString &bakiye)
{
    // The user left the page meanwhile: nothing opens behind their back.
    if (ekran.sayfalar->currentWidget() != sayfa)
        return;
    // An empty balance ends in the error message and a switch to the stock list.
    if (bakiye.isEmpty()) {
        MesajGoster(u"Bağlantı Hatası \r\nLütfen Sonra Tekrar Deneyiniz !"_s, MesajTuru::Hata, {MesajDugmesi::Tamam},
                    MesajDugmesi::Tamam);
        ekran.sayfalar->etkinlestir(Sayfa::StokListesi);
        return;
    }
    const QString adres = OdemeSayfasiAdresi(ekran.dagitim, ekran.sbilgi->CARINO(), ekran.sbilgi->CariAdi(), bakiye);
    // A missing version function counts as 0. For example, version 24 with a factory opens
    // outside, while version 25 opens embedded.
    const int surum = tarayici.surum ? tarayici.surum() : 0;
    if (surum >= GomuluEnAzSurum && tarayici.gomulu) {
        if (!gomulu) {
            gomulu = tarayici.gomulu(sayfa);
            gomulu->setObjectName(u"sitem"_s);
            sayfa->layout()->addWidget(gomulu);
            // The indicator hides when the embedded page reports its load, whether it succeeded or
            // not.
            connect(gomulu, &GomuluTarayici::yuklendi, mesgul, &QWidget::hide);
        }
        mesgul->show();
        gomulu->git(adres);
        return;
    }
    const QString program = tarayici.yol ? tarayici.yol().trimmed() : QString();
    // The outside browser gets the URL-encoded address. An empty path, a missing starter or a
    // failed start falls through to the warning.
    if (!program.isEmpty() && tarayici.baslat && tarayici.baslat(program, UrlKodla(adres)))
        return;
    MesajGoster(u"Sisteminiz Güvenli Değil\r\nÖdeme Alamıyoruz !\r\nLütfen Windows'u güncelleyiniz"_s, MesajTuru::Uyari,
                {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}
