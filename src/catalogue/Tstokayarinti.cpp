/*
 * A modal product window: a fixed-size dialog with a top panel of selectable value labels, a
 * stretching picture box and a bottom panel of quantity, price and computed-amount boxes beside
 * the two buttons. Openers write the price and quantity through fiyatYaz and adetYaz, which
 * remember the text each box showed, so fiyat() and miktar() return the full value while that text
 * is untouched. SatirHesapla redraws discount, VAT-inclusive price and amount when the quantity
 * changes, a key is released in a money box, or the window is shown or activated. Activation also
 * downloads the web picture in the background. Enter confirms only from the quantity box, and done
 * keeps the typed quantity before the box tidies it.
 */
#include "catalogue/Tstokayarinti.h"

#include "catalogue/FiyatHesabi.h"
#include "catalogue/KatalogResimleri.h"
#include "catalogue/MiktarKutusu.h"
#include "catalogue/ParaKutusu.h"
#include "platform/image/JpegDecoder.h"
#include "platform/image/PictureKind.h"
#include "platform/net/HttpFetch.h"
#include "platform/tasks/Arkaplan.h"
#include "platform/widgets/PictureDecoder.h"
#include "records/TSonucBilgisi.h"
#include "server/WebAdresleri.h"

#include <QEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;

namespace {

// The top and bottom panels have fixed heights and the outer layout has no margins or spacing, so
// the picture box gets the rest: 631 − 97 − 190 = 344 pixels.
constexpr int Genislik = 550;
constexpr int Yukseklik = 631;
constexpr int UstPanel = 97;
constexpr int AltPanel = 190;
// Height of each caption label in the bottom panel.
constexpr int SatirYuksekligi = 20;
// A web answer shorter than this is the host's "no picture" text, not a picture.
constexpr qsizetype EnKisaWebResmi = 1200;

// A value label of the top panel, selectable with the mouse so its text can be copied; parent owns
// it.
QLabel *deger(const QString &ad, QWidget *parent)
{
    auto *etiket = new QLabel(parent);
    etiket->setObjectName(ad);
    etiket->setTextInteractionFlags(Qt::TextSelectableByMouse);
    return etiket;
}

// Size of the placeholder picture, used at construction and when a web picture cannot be shown.
constexpr QSize YerTutucuBoyu(300, 240);

// A web picture as the window shows it: the picture, or why there is none.
struct WebResmi
{
    QImage resim;
    QString neden;
};

// The kind is checked before decoding, so a non-picture answer gets a format reason rather than a
// decode error; on success neden is empty, which is what the caller tests.
WebResmi webResmiCoz(const QByteArray &govde)
{
    const PictureKind tur = pictureKindOf(govde);
    if (tur != PictureKind::Jpeg && tur != PictureKind::Png && tur != PictureKind::Gif)
        return {{}, u"Resim gösterilemiyor: biçimi tanınmıyor (JPEG, PNG veya GIF olmalı)."_s};
    PictureDecoder::Result cozum = PictureDecoder::decode(govde);
    if (!cozum.ok())
        return {{}, u"Resim gösterilemiyor: resim bozuk."_s};
    return {std::move(cozum.image), {}};
}

} // namespace

Tstokayarinti::Tstokayarinti(QWidget *parent) : QDialog(parent)
{
    setObjectName(u"stokayarinti"_s);
    setWindowTitle(u"Sepete Ekle"_s);
    pencereKur();
}

Tstokayarinti::~Tstokayarinti() = default;

void Tstokayarinti::pencereKur()
{
    setFixedSize(Genislik, Yukseklik);

    // Each row puts a right-aligned caption in column 0 and its value label in column 1, which
    // takes all spare width.
    auto *ust = new QWidget(this);
    ust->setObjectName(u"ustpanel"_s);
    ust->setFixedHeight(UstPanel);
    auto *ustYerlesim = new QGridLayout(ust);
    ustYerlesim->setContentsMargins(10, 4, 10, 4);
    ustYerlesim->setVerticalSpacing(1);
    barkodLbl = deger(u"barkod"_s, ust);
    adiLbl = deger(u"adi"_s, ust);
    finishkodLbl = deger(u"finishkod"_s, ust);
    markaLbl = deger(u"marka"_s, ust);
    modelLbl = deger(u"model"_s, ust);
    const QList<std::pair<QString, QLabel *>> ustSatirlar = {{u"Barkod:"_s, barkodLbl},
                                                             {u"Açıklama:"_s, adiLbl},
                                                             {u"Finish Kod:"_s, finishkodLbl},
                                                             {u"Marka:"_s, markaLbl},
                                                             {u"Model:"_s, modelLbl}};
    for (int i = 0; i < ustSatirlar.size(); ++i) {
        ustYerlesim->addWidget(new QLabel(ustSatirlar[i].first, ust), i, 0, Qt::AlignRight);
        ustYerlesim->addWidget(ustSatirlar[i].second, i, 1);
    }
    ustYerlesim->setColumnStretch(1, 1);

    resimKutusu = new QLabel(this);
    resimKutusu->setObjectName(u"Image1"_s);
    resimKutusu->setAlignment(Qt::AlignCenter);
    // With the Ignored policy and a 1×1 minimum, the pixmap's own size never pushes the layout;
    // the box takes the height left over, and the picture is scaled to fit it.
    resimKutusu->setMinimumSize(1, 1);
    resimKutusu->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Ignored);
    // resim holds the unscaled picture; the box gets its scaled copy only in showEvent, once the
    // layout has given it a size.
    resim = KatalogResimleri::yerTutucu(YerTutucuBoyu);

    auto *alt = new QWidget(this);
    alt->setObjectName(u"altpanel"_s);
    alt->setFixedHeight(AltPanel);
    auto *altYerlesim = new QGridLayout(alt);
    altYerlesim->setContentsMargins(10, 6, 10, 6);
    adetKutusu = new MiktarKutusu(alt);
    adetKutusu->setObjectName(u"adet"_s);
    birimFiyatKutusu = new ParaKutusu(alt);
    birimFiyatKutusu->setObjectName(u"birimfiyat"_s);
    birimFiyatKutusu->setReadOnly(true);
    indTutarKutusu = new ParaKutusu(alt);
    indTutarKutusu->setObjectName(u"indtutar"_s);
    kdvDahilKutusu = new ParaKutusu(alt);
    kdvDahilKutusu->setObjectName(u"kdvdahiltutar"_s);
    genelTutarKutusu = new ParaKutusu(alt);
    genelTutarKutusu->setObjectName(u"geneltutar"_s);
    // The three amount boxes only show what SatirHesapla computes.
    for (QDoubleSpinBox *kutu : {indTutarKutusu, kdvDahilKutusu, genelTutarKutusu})
        kutu->setReadOnly(true);
    // Kept as members because FiyatBasliklariYaz rewrites their text for each opening list.
    fiyatBaslik = new QLabel(u"Fiyat:"_s, alt);
    fiyatBaslik->setObjectName(u"Label2"_s);
    indirimBaslik = new QLabel(u"İndirim:"_s, alt);
    indirimBaslik->setObjectName(u"indirimoran"_s);
    const QList<std::pair<QLabel *, QWidget *>> satirlar = {{new QLabel(u"Adet:"_s, alt), adetKutusu},
                                                            {fiyatBaslik, birimFiyatKutusu},
                                                            {indirimBaslik, indTutarKutusu},
                                                            {new QLabel(u"KDV Dahil:"_s, alt), kdvDahilKutusu},
                                                            {new QLabel(u"Tutar:"_s, alt), genelTutarKutusu}};
    // Every bottom row has a fixed-height caption and a 170-pixel field.
    for (int i = 0; i < satirlar.size(); ++i) {
        satirlar[i].first->setFixedHeight(SatirYuksekligi);
        satirlar[i].first->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        satirlar[i].second->setFixedWidth(170);
        altYerlesim->addWidget(satirlar[i].first, i, 0);
        altYerlesim->addWidget(satirlar[i].second, i, 1);
    }
    ekleDugmesi = new QPushButton(u"Sipariş ekle"_s, alt);
    ekleDugmesi->setObjectName(u"siparisekle"_s);
    ekleDugmesi->setMinimumHeight(44);
    // Neither button is auto-default, so Enter never presses one; Enter is handled by eventFilter
    // and keyPressEvent.
    ekleDugmesi->setAutoDefault(false);
    vazgecDugmesi = new QPushButton(u"Vazgeç"_s, alt);
    vazgecDugmesi->setObjectName(u"vazgec"_s);
    vazgecDugmesi->setMinimumHeight(44);
    vazgecDugmesi->setAutoDefault(false);
    // Each button spans two grid rows of column 2: "Sipariş ekle" rows 0–1, "Vazgeç" rows 2–3.
    altYerlesim->addWidget(ekleDugmesi, 0, 2, 2, 1);
    altYerlesim->addWidget(vazgecDugmesi, 2, 2, 2, 1);
    altYerlesim->setColumnStretch(1, 1);
    altYerlesim->setColumnMinimumWidth(2, 150);

    auto *yerlesim = new QVBoxLayout(this);
    yerlesim->setContentsMargins(0, 0, 0, 0);
    yerlesim->setSpacing(0);
    yerlesim->addWidget(ust);
    yerlesim->addWidget(resimKutusu, 1);
    yerlesim->addWidget(alt);

    connect(ekleDugmesi, &QPushButton::clicked, this, &QDialog::accept);
    connect(vazgecDugmesi, &QPushButton::clicked, this, &QDialog::reject);
    // The quantity box recalculates on every value change; the money boxes recalculate on key
    // release through the filter.
    connect(adetKutusu, &QDoubleSpinBox::valueChanged, this, &Tstokayarinti::SatirHesapla);
    // The filter sits on the quantity box and every money box, so Enter reaches eventFilter before
    // the spin box handles it.
    adetKutusu->installEventFilter(this);
    for (QDoubleSpinBox *kutu : {birimFiyatKutusu, indTutarKutusu, kdvDahilKutusu, genelTutarKutusu})
        kutu->installEventFilter(this);
}

// The value goes in first, then the shown text is taken. Example: 12.3456 in a two-decimal box
// shows 12.35, and while that text stays, fiyat() returns 12.3456, not 12.35.
void Tstokayarinti::fiyatYaz(double fiyat)
{
    birimFiyatKutusu->setValue(fiyat);
    acilisFiyati = {fiyat, birimFiyatKutusu->text()};
}

// Same as fiyatYaz, but compared by cleanText, as miktar() and done are.
void Tstokayarinti::adetYaz(double miktar)
{
    adetKutusu->setValue(miktar);
    acilisAdedi = {miktar, adetKutusu->cleanText()};
}

double Tstokayarinti::fiyat() const
{
    // The text is compared, not the value, because the box's value is already rounded to its
    // decimals.
    return birimFiyatKutusu->text() == acilisFiyati.metin ? acilisFiyati.deger : birimFiyatKutusu->value();
}

double Tstokayarinti::miktar() const
{
    return adetKutusu->cleanText() == acilisAdedi.metin ? acilisAdedi.deger : adetKutusu->value();
}

std::optional<double> Tstokayarinti::degismeyenAdet() const
{
    // Nothing when adetYaz was never called, or when the window has not closed, since kapanisAdedi
    // is then empty and differs.
    if (acilisAdedi.metin.isEmpty() || kapanisAdedi != acilisAdedi.metin)
        return std::nullopt;
    return acilisAdedi.deger;
}

// Defaults are "Fiyat:" and "İndirim: %" plus the text. With "10": from the stock list with k = 0
// this gives "İndirim: %10"; with k = 3, "Kampanyalı Fiyat:" and "Kampanyalı 10". New products
// without a campaign get "İndirim:  % 10". Campaign products always get the campaign captions, and
// a basket line always gets the defaults.
void Tstokayarinti::FiyatBasliklariYaz(AcilisKaynagi kaynak, qint64 k, const QString &indirimYazi)
{
    QString fiyat = u"Fiyat:"_s;
    QString indirim = u"İndirim: %"_s + indirimYazi;
    const QString kampanyali = u"Kampanyalı "_s + indirimYazi;
    switch (kaynak) {
    case AcilisKaynagi::StokListesi:
        if (k > 0) {
            fiyat = u"Kampanyalı Fiyat:"_s;
            indirim = kampanyali;
        }
        break;
    case AcilisKaynagi::YeniStoklar:
        if (k > 0) {
            fiyat = u"Kampanyalı Fiyat:"_s;
            indirim = kampanyali;
        } else {
            indirim = u"İndirim:  % "_s + indirimYazi;
        }
        break;
    case AcilisKaynagi::KampanyaliStoklar:
        fiyat = u"Kampanyalı Fiyat:"_s;
        indirim = kampanyali;
        break;
    case AcilisKaynagi::SepetSatiri:
        break;
    }
    fiyatBaslik->setText(fiyat);
    indirimBaslik->setText(indirim);
}

void Tstokayarinti::SatirHesapla()
{
    // The global function is qualified to reach it past this member; fiyat() and miktar() pass
    // untouched values at full precision.
    const SatirSonucu sonuc = ::SatirHesapla(fiyat(), miktar(), kdvoran, ind1, ind2, ind3, ind4);
    indTutarKutusu->setValue(double(sonuc.indirim));
    kdvDahilKutusu->setValue(sonuc.kdvDahil);
    genelTutarKutusu->setValue(sonuc.tutar);
}

// Only JPEG bytes are accepted; when decoding fails, resim and the box stay as they were.
bool Tstokayarinti::resimKoy(const QByteArray &jpeg)
{
    const JpegResult cozum = decodeJpeg(jpeg);
    if (!cozum.ok())
        return false;
    resmiGoster(
        QPixmap::fromImage(PictureDecoder::fromJpegPixels(cozum.width, cozum.height, cozum.channels, cozum.pixels)));
    return true;
}

void Tstokayarinti::resmiGoster(const QPixmap &yeni)
{
    // The unscaled picture is kept, so later rescaling in showEvent starts from full size and not
    // from a shrunk copy.
    resim = yeni;
    resimKutusu->setPixmap(resim.scaled(resimKutusu->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
}

void Tstokayarinti::ResimGoster()
{
    // The address is built on the UI thread, and the work step captures only that, not the window.
    const QUrl adres(ResimSayfasiAdresi(webHost, _stokno));
    Arkaplan(this, [adres] {
        HttpRequest istek;
        istek.url = adres;
        istek.connectTimeout = std::chrono::seconds(10);
        istek.readTimeout = std::chrono::seconds(10);
        const HttpResponse cevap = httpGet(istek);
        // A failed request or a body under the threshold gives no value, and the callback then
        // leaves the picture and tool tip unchanged.
        if (!cevap.ok || cevap.body.size() < EnKisaWebResmi)
            return std::optional<WebResmi>();
        // Decoded here, so the UI thread only swaps the picture.
        return std::optional(webResmiCoz(cevap.body));
    })->Await([this](std::optional<WebResmi> yeni) {
        if (!yeni)
            return;
        // An empty reason clears any tool tip left by an earlier failed picture.
        resimKutusu->setToolTip(yeni->neden);
        if (!yeni->neden.isEmpty()) {
            resmiGoster(KatalogResimleri::yerTutucu(YerTutucuBoyu, yeni->neden));
            return;
        }
        resmiGoster(QPixmap::fromImage(yeni->resim));
        // Emitted only when a real picture replaced the shown one, not for the placeholder with a
        // reason.
        emit webResmiGeldi();
    });
}

void Tstokayarinti::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    // Centred over the parent's top-level window, not over the parent widget itself.
    if (parentWidget())
        move(parentWidget()->window()->geometry().center() - rect().center());
    resimKutusu->setPixmap(resim.scaled(resimKutusu->size(), Qt::KeepAspectRatio, Qt::SmoothTransformation));
    SatirHesapla();
}

void Tstokayarinti::changeEvent(QEvent *event)
{
    QDialog::changeEvent(event);
    // Runs every time the window becomes active, so each return to it recalculates and downloads
    // the picture again; selecting the quantity lets typing replace it.
    if (event->type() == QEvent::ActivationChange && isActiveWindow()) {
        SatirHesapla();
        ResimGoster();
        adetKutusu->selectAll();
    }
}

void Tstokayarinti::done(int sonuc)
{
    // Closing takes the focus from the box, which then puts back its last number over what was typed.
    kapanisAdedi = adetKutusu->cleanText();
    // accept and reject both come through here, so kapanisAdedi is set however the window closes.
    QDialog::done(sonuc);
}

bool Tstokayarinti::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::KeyPress) {
        const int tus = static_cast<QKeyEvent *>(event)->key();
        if (tus == Qt::Key_Return || tus == Qt::Key_Enter) {
            if (watched == adetKutusu)
                accept();
            // Enter never closes the window from the price box: a typed price is not a confirmation.
            return true;
        }
    }
    // The quantity box is left out because valueChanged already recalculates for it.
    if (event->type() == QEvent::KeyRelease && watched != adetKutusu)
        SatirHesapla();
    return QDialog::eventFilter(watched, event);
}

void Tstokayarinti::keyPressEvent(QKeyEvent *event)
{
    // Enter elsewhere does not confirm by accident; Escape still cancels.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        event->accept();
        return;
    }
    QDialog::keyPressEvent(event);
}
