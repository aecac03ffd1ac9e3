#include "TForm1.h"

#include "GeneralMenu.h"
#include "GridNames.h"
#include "HeaderPanel.h"
#include "MusteriTipiEtkisi.h"
#include "PageArea.h"
#include "SayfaBasligi.h"
#include "SearchBar.h"
#include "basket/BasketPage.h"
#include "basket/Sepet.h"
#include "catalogue/Katalog.h"
#include "util/MesajGoster.h"

#include <QApplication>
#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int MesajYaziBoyu = 15;
} // namespace

TForm1::TForm1(MainWindowDependencies bagimliliklar, QWidget *parent)
    : QMainWindow(parent), bag(std::move(bagimliliklar))
{
    setObjectName(u"Form1"_s);
    pencereKur();

    _acilisadet = 0;
    _acilisgoruldu = false;

    setWindowTitle(u"Orvane Otomotiv B2B Programı"_s);
    QFont mesajYazisi = QApplication::font("QMessageBox");
    mesajYazisi.setPointSize(MesajYaziBoyu);
    QApplication::setFont(mesajYazisi, "QMessageBox");
    // The taskbar shows the short name; the caption keeps the long one.
    QGuiApplication::setApplicationDisplayName(u"Orvane Otomotiv B2B"_s);

    MakineBilgisiAl();

    baglanti.setParam(ServerConnection::hostNameKey(), bag.dagitim.companyDomain());
    baglanti.setParam(ServerConnection::portKey(), QString::number(bag.dagitim.serverPort()));

    genelMenu->webSitesi()->setText(bag.dagitim.companyWebsite());
    sepetKur();

    GirisAc();
    // After the login: the catalogue grids take the column rights of the session's customer type.
    katalogIslem = new Katalog(*this, bag.dagitim, sepetIslem);
    BaslangicYukle();
}

TForm1::~TForm1() = default;

void TForm1::GirisAc()
{
    if (bag.giris) {
        if (!bag.giris(*this)) {
            bag.sonlandir(0);
            return;
        }
        // The login found no public address: the server could not tell who is calling.
        if (oturum.Disip().trimmed().isEmpty()) {
            bag.sonlandir(0);
            return;
        }
    }
    MusteriTipiUygula();
}

void TForm1::MusteriTipiUygula()
{
    const MusteriTipiEtkisi etki = MusteriTipiEtkisi::hesapla(oturum.MusteriTipi());
    arama->musteritus()->setVisible(etki.musteriSecimi);
    genelMenu->R1()->setVisible(etki.raporlar);
    sayfaAlani->sayfaGoster(ArtWork::Sayfa::KampanyaliStoklar, etki.kampanyaSayfasi);
    for (const MusteriTipiEtkisi::Kolon &kolon : etki.kolonlar) {
        GridColumnRights &haklar = sayfaAlani->kolonHaklari(kolon.grid);
        if (kolon.goster)
            haklar.show(kolon.alan);
        else
            haklar.hide(kolon.alan);
    }
    sayfaAlani->kolonHaklari(GridNames::sepet).applyTo(*sayfaAlani->veriGrid(GridNames::sepet));
}

void TForm1::AnaBilgiAl()
{
    ust->kullanicilbl()->setText(oturum.ADI());
    ust->cariadilbl()->setText(oturum.CariAdi());
    ust->saticilbl()->setText(oturum.SaticiAdi() + u" Telefonu: "_s + oturum.SaticiTelefon() + u" email: "_s +
                              oturum.SaticiMail());
}

void TForm1::SayfaBasligiYaz(ArtWork::Sayfa sayfa, qsizetype adet)
{
    sayfaAlani->baslikYaz(sayfa, SayfaBasligi(adet, PageArea::sayfaAdi(sayfa)));
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The window is never closed in an orderly way: either the process ends here or it stays.
    event->ignore();
    const int cevap = MesajGoster(u"Programdan Çıkmak İstiyor musunuz ?"_s, MesajTuru::Soru,
                                  {MesajDugmesi::Evet, MesajDugmesi::Hayir}, MesajDugmesi::Evet);
    if (cevap == MesajSonucu::Evet)
        bag.sonlandir(0);
}

void TForm1::sepetKur()
{
    SepetBaglami sepetBag;
    sepetBag.bagc = &baglanti;
    sepetBag.sbilgi = &oturum;
    sepetBag.baslikYaz = [this](qsizetype adet) { SayfaBasligiYaz(ArtWork::Sayfa::Sepet, adet); };
    sepetBag.araedit = arama->araedit();
    sepetBag.bekleme = bag.baglantiBeklemesi;
    // "Satır Değiştir" opens the stock detail window on the line; it changes the line through the basket.
    sepetBag.satirAc = [this](int sirano) {
        StokAyrintiBaglami b;
        b.anaPencere = this;
        b.bagc = &baglanti;
        b.sbilgi = &oturum;
        b.dagitim = bag.dagitim;
        b.sepet = sepetIslem;
        SepetSatirAc(b, sirano);
    };
    auto *sayfa = qobject_cast<BasketPage *>(sayfaAlani->sayfa(ArtWork::Sayfa::Sepet));
    sepetIslem = new Sepet(sayfa, sayfaAlani->baglamMenusu(u"popsepet"_s), std::move(sepetBag), this);
    connect(sayfaAlani, &QTabWidget::currentChanged, sepetIslem, [this, sayfa] {
        if (sayfaAlani->currentWidget() == sayfa)
            sepetIslem->SayfaGosterildi();
    });
}
