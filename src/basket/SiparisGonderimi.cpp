/*
 * Drives the order panel of the basket page. One server call fills the delivery and cargo-type
 * radio groups. Picking a cargo type loads its companies into kargoTablo and the combo box, and
 * picking a company shows that company's warning. Gönder checks the ticked lines and the three
 * choices, then shows the summary in TONAYSIP, and only on Evet sends the order through
 * SiparisGonder. After a successful send it reloads the basket and the page counters.
 */
#include "basket/SiparisGonderimi.h"

#include "basket/BasketPage.h"
#include "basket/SiparisOzeti.h"
#include "basket/TONAYSIP.h"
#include "platform/table/MemoryTable.h"
#include "platform/table/TablePacket.h"
#include "platform/widgets/RadioGroup.h"
#include "records/TSonucBilgisi.h"
#include "server/CagriHatasi.h"
#include "server/ServerCall.h"
#include "shell/SayfaSayaclari.h"
#include "util/MesajGoster.h"

#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>

#include <stdexcept>
#include <utility>

using namespace Qt::StringLiterals;

namespace {

// The options of a radio group: its id and text.
using Secenekler = QList<std::pair<int, QString>>;

// Options from a reader: the id in the first column, the text in the second.
Secenekler secenekleriOku(TableReader &okuyucu)
{
    // At least an id column and a text column are needed; throwing here aborts the server call
    // instead of filling a group with wrong values.
    if (okuyucu.fields().size() < 2)
        throw std::runtime_error("Seçenek listesi eksik sütunlu geldi.");
    Secenekler secenekler;
    while (okuyucu.next())
        secenekler.append({okuyucu.value(0).toInt(), okuyucu.value(1).toString()});
    // A reader error after the loop means the rows may be incomplete, so the whole list is refused
    // rather than returned partly read.
    if (!okuyucu.error().isEmpty())
        throw std::runtime_error(okuyucu.error().toStdString());
    return secenekler;
}

void secenekleriDoldur(RadioGroup &grup, const Secenekler &secenekler)
{
    // Clearing first makes a second fill replace the options instead of appending duplicates.
    grup.clear();
    for (const auto &[id, metin] : secenekler)
        grup.addItem(metin, id);
}

void uyar(const QString &metin)
{
    MesajGoster(metin, MesajTuru::Uyari, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
}

} // namespace

// The signal connections make a click on a cargo type, a change of company and the send button
// each run the matching step below.
SiparisGonderimi::SiparisGonderimi(BasketPage *sepetSayfasi, MemoryTable &satirlar, const ScreenContext &baglam,
                                   std::function<void()> sepetiYenile, QObject *parent)
    : QObject(parent), sayfa(sepetSayfasi), sepet(satirlar), ekran(baglam), yenile(std::move(sepetiYenile)),
      kargoTablo(new MemoryTable(this))
{
    kargoTablo->setObjectName(u"kargo"_s);
    connect(sayfa->boxkargo(), &RadioGroup::clicked, this, &SiparisGonderimi::KargoTuruSecildi);
    connect(sayfa->kargocombo(), &QComboBox::currentIndexChanged, this, &SiparisGonderimi::FirmaSecildi);
    connect(sayfa->gonderButonu(), &QPushButton::clicked, this, &SiparisGonderimi::Gonder);
}

void SiparisGonderimi::TeslimKargoDoldur()
{
    // This call runs on a cloned connection, which the unique_ptr releases when the method
    // returns.
    const std::unique_ptr<ServerConnection> klon = ekran.bagc->clone();
    CallResult<std::pair<Secenekler, Secenekler>> sonuc = ServerCall::call(
        *klon,
        [](TServerMethods1Client &p) {
            // Both lists come from one call, so either both groups are refilled or, on failure,
            // neither is.
            Secenekler teslim = secenekleriOku(*p.TeslimVer());
            return std::pair(std::move(teslim), secenekleriOku(*p.KargoVer()));
        },
        ekran.cagri());
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    secenekleriDoldur(*sayfa->teslimbox(), sonuc.value().first);
    // The second option is the usual choice; a single option is the only one.
    sayfa->teslimbox()->setItemIndex(sayfa->teslimbox()->count() > 1 ? 1 : 0);
    secenekleriDoldur(*sayfa->boxkargo(), sonuc.value().second);
    // No cargo type is chosen now, so neither is a company of one, nor its warning.
    const QSignalBlocker sessiz(sayfa->kargocombo());
    sayfa->kargocombo()->clear();
    sayfa->uyarikargo()->clear();
}

void SiparisGonderimi::KargoTuruSecildi()
{
    sayfa->uyarikargo()->clear();
    // itemIndex is negative when no button is checked; then only the warning is cleared and no
    // companies are loaded.
    const int secili = sayfa->boxkargo()->itemIndex();
    if (secili >= 0)
        KargoFirmaDoldur(sayfa->boxkargo()->id(secili));
}

void SiparisGonderimi::KargoFirmaDoldur(int kargoTuru)
{
    CallResult<TableContents> sonuc = ServerCall::call(
        *ekran.bagc,
        [kargoTuru](TServerMethods1Client &p) {
            QString hata;
            TableContents firmalar = TableContents::fromReader(*p.KargolarVer(kargoTuru), &hata);
            if (firmalar.isNull())
                throw std::runtime_error(hata.toStdString());
            return firmalar;
        },
        ekran.cagri());
    if (!sonuc.ok()) {
        CagriHatasiRaporla(sonuc);
        return;
    }
    // The new table replaces the previous type's companies, so later name lookups only match
    // companies of the chosen type.
    kargoTablo->load(sonuc.take());
    QComboBox *liste = sayfa->kargocombo();
    const QSignalBlocker sessiz(liste);
    liste->clear();
    // Index 0 is a blank entry, so the company entries start at 1. Setting the index to -1
    // afterwards leaves nothing chosen until the user picks. Without an ADI column the combo holds
    // only the blank entry.
    liste->addItem(u" "_s);
    const int ad = kargoTablo->fieldIndex(u"ADI"_s);
    for (int satir = 0; ad >= 0 && satir < kargoTablo->rowCount(); ++satir)
        liste->addItem(kargoTablo->value(satir, ad).toString());
    liste->setCurrentIndex(-1);
    sayfa->uyarikargo()->clear();
}

void SiparisGonderimi::FirmaSecildi()
{
    QLabel *uyari = sayfa->uyarikargo();
    const QComboBox *liste = sayfa->kargocombo();
    // The blank first entry names no company.
    if (liste->currentIndex() <= 0 || kargoTablo->locate(u"ADI"_s, liste->currentText()) < 0) {
        uyari->clear();
        return;
    }
    uyari->setText(kargoTablo->fieldValue(u"UYARI"_s).toString());
}

// The checks run in the order the user fills the panel; the first one that fails warns and stops
// the send.
void SiparisGonderimi::Gonder()
{
    if (sepet.locate(u"SEC"_s, 1) < 0) {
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
    // A name that is no longer in kargoTablo sends company number 0.
    const int firma = kargoTablo->locate(u"ADI"_s, firmaAdi) >= 0 ? kargoTablo->fieldValue(u"SIRANO"_s).toInt() : 0;
    const int teslimId = teslim->id(teslim->itemIndex());
    const int kargoTuruId = kargoTuru->id(kargoTuru->itemIndex());

    const TSonucBilgisi &oturum = *ekran.sbilgi;
    SiparisOzeti ozet;
    ozet.kullanici = oturum.ADI();
    ozet.cari = oturum.CariAdi();
    ozet.teslim = teslim->text(teslim->itemIndex());
    ozet.kargoTuru = kargoTuru->text(kargoTuru->itemIndex());
    ozet.tutar = sayfa->geneltoplaml()->text();
    ozet.kargoFirma = firmaAdi;
    ozet.aciklama = sayfa->aciklamagir()->toPlainText();

    // The summary uses the texts the user sees, while the server gets the ids of the same choices,
    // read above.
    TONAYSIP onay(sayfa);
    onay.setOzet(ozet.metin());
    if (onay.exec() != QDialog::Accepted)
        return;

    const CallResult<bool> gonderildi = SiparisGonder(firma, kargoTuruId, teslimId);
    // Failures of the server call itself go to the detailed error report. Any other failure, or a
    // false answer from the server, gets the general order error.
    if (gonderildi.serverFailure()) {
        CagriHatasiRaporla(gonderildi);
        return;
    }
    if (!gonderildi.ok() || !gonderildi.value()) {
        MesajGoster(u"Sipariş Göndermede Hata"_s, MesajTuru::Hata, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
        return;
    }
    MesajGoster(u"Siparişiniz Gönderildi !"_s, MesajTuru::Bilgi, {MesajDugmesi::Tamam}, MesajDugmesi::Tamam);
    // Only after a confirmed send are the basket reloaded, the page counters refreshed and the
    // note cleared, so a failed send keeps the note for another try.
    yenile();
    ekran.sayaclar->yenile();
    sayfa->aciklamagir()->clear();
}

// The note is read again from the text box, and the copy of the session record is moved into
// SiparisKaydet together with the account and session numbers.
CallResult<bool> SiparisGonderimi::SiparisGonder(int firma, int kargoTuru, int teslim)
{
    const TSonucBilgisi &oturum = *ekran.sbilgi;
    auto kopya = ServerCall::kopya(oturum);
    const QString aciklama = sayfa->aciklamagir()->toPlainText();
    return ServerCall::call(
        *ekran.bagc,
        [&](TServerMethods1Client &p) {
            return p.SiparisKaydet(std::move(kopya), oturum.CARINO(), teslim, kargoTuru, aciklama, oturum.Sirano(),
                                   firma);
        },
        ekran.cagri());
}
