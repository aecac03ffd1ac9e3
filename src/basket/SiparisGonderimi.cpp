#include "basket/SiparisGonderimi.h"

#include "basket/BasketPage.h"
#include "basket/HataRaporu.h"
#include "basket/Sepet.h"
#include "basket/SiparisOzeti.h"
#include "basket/TONAYSIP.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "platform/widgets/RadioGroup.h"
#include "server/ServerCall.h"
#include "util/MesajGoster.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// Options of a radio group from a reader: the id in the first column, the text in the second.
void secenekleriDoldur(RadioGroup &grup, TableReader &okuyucu)
{
    grup.clear();
    if (okuyucu.fields().size() < 2)
        throw std::runtime_error("Seçenek listesi eksik sütunlu geldi.");
    while (okuyucu.next())
        grup.addItem(okuyucu.value(1).toString(), okuyucu.value(0).toInt());
    if (!okuyucu.error().isEmpty())
        throw std::runtime_error(okuyucu.error().toStdString());
}

void uyar(const QString &metin)
{
    MesajGoster(metin, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

} // namespace

SiparisGonderimi::SiparisGonderimi(Sepet &s, QObject *parent)
    : QObject(parent), sepet(s), kargoTablo(new MemoryTable(this))
{
    kargoTablo->setObjectName(u"kargo"_s);
    BasketPage *sayfa = sepet.sayfa();
    connect(sayfa->boxkargo(), &RadioGroup::clicked, this, [this] { hataRaporuyla([this] { KargoTuruSecildi(); }); });
    connect(sayfa->kargocombo(), &QComboBox::currentIndexChanged, this, [this] { FirmaSecildi(); });
    connect(sayfa->gonderButonu(), &QPushButton::clicked, this, [this] { hataRaporuyla([this] { Gonder(); }); });
}

void SiparisGonderimi::TeslimKargoDoldur()
{
    BasketPage *sayfa = sepet.sayfa();
    const SepetBaglami &bag = sepet.baglam();
    std::unique_ptr<ServerConnection> klon = bag.bagc->clone();
    ServerCall::onConnection(
        *klon,
        [sayfa](TServerMethods1Client &p) {
            secenekleriDoldur(*sayfa->teslimbox(), *p.TeslimVer());
            // The second option is the usual choice; a single option is the only one.
            sayfa->teslimbox()->setItemIndex(sayfa->teslimbox()->count() > 1 ? 1 : 0);
            secenekleriDoldur(*sayfa->boxkargo(), *p.KargoVer());
        },
        true, bag.bekleme);
}

void SiparisGonderimi::KargoTuruSecildi()
{
    BasketPage *sayfa = sepet.sayfa();
    sayfa->uyarikargo()->clear();
    const int secili = sayfa->boxkargo()->itemIndex();
    if (secili >= 0)
        KargoFirmaDoldur(sayfa->boxkargo()->id(secili));
}

void SiparisGonderimi::KargoFirmaDoldur(int kargoTuru)
{
    const SepetBaglami &bag = sepet.baglam();
    if (!ServerCall::onConnection(
            *bag.bagc,
            [&](TServerMethods1Client &p) {
                TableReader *okuyucu = p.KargolarVer(kargoTuru);
                QString hata;
                if (!kargoTablo->copyFrom(*okuyucu, &hata))
                    throw std::runtime_error(hata.toStdString());
            },
            true, bag.bekleme))
        return;
    QComboBox *liste = sepet.sayfa()->kargocombo();
    const QSignalBlocker sessiz(liste);
    liste->clear();
    liste->addItem(u" "_s);
    const int ad = kargoTablo->fieldIndex(u"ADI"_s);
    for (int satir = 0; ad >= 0 && satir < kargoTablo->rowCount(); ++satir)
        liste->addItem(kargoTablo->value(satir, ad).toString());
    liste->setCurrentIndex(-1);
    sepet.sayfa()->uyarikargo()->clear();
}

void SiparisGonderimi::FirmaSecildi()
{
    QLabel *uyari = sepet.sayfa()->uyarikargo();
    const QComboBox *liste = sepet.sayfa()->kargocombo();
    // The blank first entry names no company.
    if (liste->currentIndex() <= 0 || kargoTablo->locate(u"ADI"_s, liste->currentText()) < 0) {
        uyari->clear();
        return;
    }
    uyari->setText(kargoTablo->fieldValue(u"UYARI"_s).toString());
}

void SiparisGonderimi::Gonder()
{
    BasketPage *sayfa = sepet.sayfa();
    if (sepet.sepet().locate(u"SEC"_s, 1) < 0) {
        uyar(u"Gönderilecek Parça Yok "_s);
        return;
    }
    const RadioGroup *teslim = sayfa->teslimbox();
    if (teslim->itemIndex() < 0) {
        uyar(u"Lütfen Teslim Durumu Seçiniz !"_s);
        return;
    }
    const RadioGroup *kargoTuru = sayfa->boxkargo();
    if (kargoTuru->itemIndex() < 0) {
        uyar(u"Lütfen Kargo Türünü Seçiniz !"_s);
        return;
    }
    QComboBox *liste = sayfa->kargocombo();
    if (liste->currentIndex() <= 0) {
        uyar(u"Lütfen Kargo  Seçiniz !"_s);
        liste->setFocus();
        return;
    }

    const QString firmaAdi = liste->currentText();
    const int firma = kargoTablo->locate(u"ADI"_s, firmaAdi) >= 0 ? kargoTablo->fieldValue(u"SIRANO"_s).toInt() : 0;
    const int teslimId = teslim->id(teslim->itemIndex());
    const int kargoTuruId = kargoTuru->id(kargoTuru->itemIndex());

    const TSonucBilgisi &oturum = *sepet.baglam().sbilgi;
    SiparisOzeti ozet;
    ozet.kullanici = oturum.ADI();
    ozet.cari = oturum.CariAdi();
    ozet.teslim = teslim->text(teslim->itemIndex());
    ozet.kargoTuru = kargoTuru->text(kargoTuru->itemIndex());
    ozet.tutar = sayfa->geneltoplaml()->text();
    ozet.kargoFirma = firmaAdi;
    ozet.aciklama = sayfa->aciklamagir()->toPlainText();

    TONAYSIP onay(sayfa);
    onay.setOzet(ozet.metin());
    if (onay.exec() != QDialog::Accepted)
        return;

    if (!SiparisGonder(firma, kargoTuruId, teslimId)) {
        MesajGoster(u"Sipariş Göndermede Hata"_s, MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        return;
    }
    MesajGoster(u"Siparişiniz Gönderildi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    sepet.SepetYenile();
    sayfa->aciklamagir()->clear();
}

bool SiparisGonderimi::SiparisGonder(int firma, int kargoTuru, int teslim)
{
    const SepetBaglami &bag = sepet.baglam();
    const TSonucBilgisi &oturum = *bag.sbilgi;
    auto kopya = ServerCall::kopya(oturum);
    const QString aciklama = sepet.sayfa()->aciklamagir()->toPlainText();
    bool sonuc = false;
    if (!ServerCall::onConnection(
            *bag.bagc,
            [&](TServerMethods1Client &p) {
                sonuc = p.SiparisKaydet(std::move(kopya), oturum.CARINO(), teslim, kargoTuru, aciklama, oturum.Sirano(),
                                        firma);
            },
            true, bag.bekleme))
        return false;
    return sonuc;
}
