#include "app/TForm1.h"

#include "account/CariEkstre.h"
#include "account/SanalPos.h"
#include "account/Siparisler.h"
#include "app/GirisAdimlari.h"
#include "basket/HizliSiparis.h"
#include "basket/Sepet.h"
#include "catalogue/Katalog.h"
#include "catalogue/StokListesi.h"
#include "content/Icerik.h"
#include "platform/rpc/CallbackChannel.h"
#include "platform/table/MemoryTable.h"
#include "server/TGeriBildirim.h"
#include "server/WebAdresleri.h"
#include "services/Tkullanicikayit.h"
#include "services/Tmailform.h"
#include "services/Tseccari.h"
#include "shell/GeneralMenu.h"
#include "shell/HeaderPanel.h"
#include "shell/MusteriTipiEtkisi.h"
#include "shell/PageArea.h"
#include "shell/SayfaSayaclari.h"
#include "shell/SearchBar.h"
#include "util/MesajGoster.h"

#include <QApplication>
#include <QCloseEvent>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

using namespace Qt::StringLiterals;

namespace {
constexpr int MesajYaziBoyu = 15;
// The longest the way out waits for the server to end the session.
constexpr std::chrono::milliseconds OturumKapatmaSuresi{1000};
} // namespace

TForm1::TForm1(MainWindowDependencies bagimliliklar, QWidget *parent)
    : QMainWindow(parent), bag(std::move(bagimliliklar))
{
    setObjectName(u"Form1"_s);
    pencereKur();

    setWindowTitle(u"Orvane Otomotiv B2B Programı"_s);
    QFont mesajYazisi = QApplication::font("QMessageBox");
    mesajYazisi.setPointSize(MesajYaziBoyu);
    QApplication::setFont(mesajYazisi, "QMessageBox");

    MakineBilgisiAl();

    baglanti.setParam(ServerConnection::hostNameKey(), bag.dagitim.companyDomain());
    baglanti.setParam(ServerConnection::portKey(), QString::number(bag.dagitim.serverPort()));
    baglanti.setParam(ServerConnection::tlsKey(), bag.dagitim.serverTls() ? u"1"_s : u"0"_s);
    baglanti.setParam(ServerConnection::tlsCaFileKey(), bag.dagitim.serverCaFile());

    genelMenu->webSitesi()->setText(bag.dagitim.companyWebsite());

    if (!GirisAc())
        return;
    MusteriTipiUygula();
    // The screens are built for the session the login brought.
    ekranlariKur();
    BaslangicYukle();
    GeriBildirimKaydet();
}

TForm1::~TForm1()
{
    // The channel first: no notification may reach a window on its way out.
    GeriBildirimBirak();
    geriKanal.reset();
}

bool TForm1::GirisAc()
{
    // The login found no public address: the server could not tell who is calling.
    if (!bag.giris(*this) || oturum.Disip().trimmed().isEmpty()) {
        bag.sonlandir(0);
        return false;
    }
    return true;
}

void TForm1::MusteriTipiUygula()
{
    const MusteriTipiEtkisi etki = MusteriTipiEtkisi::hesapla(oturum.MusteriTipi());
    arama->musteritus()->setVisible(etki.musteriSecimi);
    genelMenu->R1()->setVisible(etki.raporlar);
    sayfaAlani->sayfaGoster(Sayfa::KampanyaliStoklar, etki.kampanyaSayfasi);
}

void TForm1::ekranlariKur()
{
    ekran.anaPencere = this;
    ekran.bagc = &baglanti;
    ekran.sbilgi = &oturum;
    ekran.dagitim = bag.dagitim;
    ekran.sayfalar = sayfaAlani;
    ekran.aramaCubugu = arama;
    ekran.bekleme = bag.baglantiBeklemesi;
    ekran.kayitYeri = bag.kayitYeri;
    ekran.adresAc = bag.adresAc;
    ekran.sayaclar = new SayfaSayaclari(ekran, this);

    sepetIslem = new Sepet(ekran, sayfaAlani->sayfa(Sayfa::Sepet), this);
    katalogIslem = new Katalog(ekran, *sepetIslem, this);
    siparisIslem = new Siparisler(ekran, *sepetIslem, this);
    siparisIslem->stokMenusunuBagla(katalogIslem->stokListesi());
    connect(genelMenu->R1(), &QAction::triggered, siparisIslem, &Siparisler::RaporlarAc);
    genelMenu->R1()->setEnabled(true);
    // The menu's own shortcut only works while the menu is open; the window carries it too.
    addAction(genelMenu->hizliSiparis());
    genelMenu->hizliSiparis()->setEnabled(true);
    connect(genelMenu->hizliSiparis(), &QAction::triggered, sepetIslem, [this] { HizliSiparisAc(); });
    ekstre = new CariEkstre(ekran, sayfaAlani->sayfa(Sayfa::CariEkstre), this);
    odeme = new SanalPos(ekran, bag.odemeTarayicisi, sayfaAlani->sayfa(Sayfa::SanalPos), this);
    icerikIslem =
        new Icerik(ekran, katalogIslem->stokListesi(), {ust->bannerresim(), ustBanner, kayanYazi, altBant}, this);
    connect(icerikIslem, &Icerik::altPanelYuksekligi, altPanel, &QWidget::setFixedHeight);
    arama->musteritus()->setEnabled(true);
    connect(arama->musteritus(), &QPushButton::clicked, this, &TForm1::CariSecAc);
    connect(genelMenu->M1(), &QAction::triggered, this, &TForm1::MailAc);
    connect(genelMenu->N4(), &QAction::triggered, this, &TForm1::SifreIstegiAc);
    genelMenu->M1()->setEnabled(true);
    genelMenu->N4()->setEnabled(true);
}

HizliSiparis *TForm1::HizliSiparisAc()
{
    return HizliSiparis::ac(ekran, *sepetIslem, hizliPencere);
}

void TForm1::CariSecAc()
{
    {
        // The window writes a new choice into sbilgi itself; closed any other way it keeps the account.
        Tseccari pencere(ekran, bag.sonlandir, this);
        pencere.SepetSayisiYaz();
        pencere.TusSonuclari();
        pencere.exec();
    }
    // The account's notifications come to this window from now on.
    if (geriKanal)
        geriKanal->setAccount(oturum.CARINO());
    AnaBilgiAl();
    sepetIslem->SepetYenile();
    ekran.sayaclar->yenile();
    if (hizliPencere)
        hizliPencere->hesabiDenetle();
    // Even for the same account: what was found belonged to the account acted for until now.
    MemoryTable &stok = katalogIslem->stokListesi().stok();
    if (stok.isOpen())
        stok.empty();
    sayfaAlani->baslikYaz(Sayfa::StokListesi, u"0=Stok Listesi"_s);
    sayfaAlani->etkinlestir(Sayfa::StokListesi);
    QLineEdit *kutu = arama->araedit();
    kutu->selectAll();
    kutu->setFocus();
}

void TForm1::MailAc()
{
    Tmailform pencere(ekran, this);
    pencere.exec();
}

void TForm1::SifreIstegiAc()
{
    Tkullanicikayit pencere(ekran, this);
    pencere.exec();
}

void TForm1::AnaBilgiAl()
{
    ust->kullanicilbl()->setText(oturum.ADI());
    ust->cariadilbl()->setText(oturum.CariAdi());
    ust->saticilbl()->setText(oturum.SaticiAdi() + u" Telefonu: "_s + oturum.SaticiTelefon() + u" email: "_s +
                              oturum.SaticiMail());
}

void TForm1::closeEvent(QCloseEvent *event)
{
    // The window is never closed in an orderly way: either the process ends here or it stays.
    event->ignore();
    const int cevap = MesajGoster(u"Programdan Çıkmak İstiyor musunuz ?"_s, MesajTuru::Soru,
                                  {MesajDugmesi::Evet, MesajDugmesi::Hayir}, MesajDugmesi::Evet);
    if (cevap == MesajSonucu::Evet) {
        // The server hears at once that this client is gone, rather than at the next keep-alive, and
        // its session ends now rather than after a working day without calls.
        GeriBildirimBirak();
        OturumKapat(baglanti, oturumAnahtari(), OturumKapatmaSuresi);
        bag.sonlandir(0);
    }
}

void TForm1::WebSitesiAc()
{
    bag.adresAc(AnaSayfaAdresi(bag.dagitim));
    QLineEdit *kutu = arama->araedit();
    kutu->selectAll();
    kutu->setFocus();
}
