/*
 * Builds the main window's login hook and the customer selection it can open. GirisHazirla fills a
 * GirisBagimliliklari with the deployment, the settings file path, the exit function and factories
 * for the update and customer-selection windows. It returns a closure that runs the login window
 * modally on the main window's connection and session record. CariSecimiAc puts the login window's
 * connection and record into a ScreenContext and shows Tseccari modally on them.
 */
#include "app/GirisKur.h"

#include "app/AyarDosyasi.h"
#include "app/TForm1.h"
#include "app/Tdosyaindir.h"
#include "app/Tgirisform.h"
#include "services/Tseccari.h"
#include "util/Klasorler.h"

#include <QProcess>

bool CariSecimiAc(Tgirisform &giris, const Deployment &dagitim, const std::function<void(int)> &sonlandir,
                  const std::function<bool(const QString &)> &adresAc)
{
    ScreenContext ekran;
    ekran.anaPencere = &giris;
    ekran.bagc = &giris.bagim();
    ekran.sbilgi = &giris.Bilgim();
    ekran.dagitim = dagitim;
    ekran.adresAc = adresAc;
    Tseccari pencere(ekran, sonlandir, &giris);
    pencere.SepetSayisiYaz();
    pencere.TusSonuclari();
    return pencere.exec() == QDialog::Accepted;
}

std::function<bool(TForm1 &)>
GirisHazirla(const Deployment &dagitim, std::function<void(int)> sonlandir,
             std::function<void(QWidget *sahibi, const QString &baslik, const QString &adres)> istekFormuAc,
             const QByteArray &guncellemeAnahtari, std::function<bool(const QString &)> adresAc)
{
    GirisBagimliliklari bag;
    bag.dagitim = dagitim;
    bag.ayarDosyasi = AyarDosyasiYolu();
    bag.sonlandir = sonlandir;
    bag.istekFormuAc = std::move(istekFormuAc);
    // The update window is built only when the login calls this with the server's version; its
    // installer is started with QProcess::startDetached, apart from this process.
    bag.guncellemeAc = [dagitim, sonlandir, guncellemeAnahtari](QWidget *sahibi, int sunucuSurumu) {
        GuncellemeBagimliliklari guncelleme;
        guncelleme.dagitim = dagitim;
        guncelleme.acikAnahtar = guncellemeAnahtari;
        guncelleme.klasor = YerelVeriKlasoruAl();
        guncelleme.sonlandir = sonlandir;
        guncelleme.calistir = [](const QString &program, const QStringList &argumanlar) {
            return QProcess::startDetached(program, argumanlar);
        };
        const std::unique_ptr<Tdosyaindir> pencere = Tdosyaindir::Yeni(sahibi, sunucuSurumu, std::move(guncelleme));
        pencere->exec();
    };
    bag.cariSec = [dagitim, sonlandir, adresAc](Tgirisform &giris) {
        return CariSecimiAc(giris, dagitim, sonlandir, adresAc);
    };
    // bag is captured by value, so the hook stays usable after GirisHazirla returns, and each call
    // builds a fresh login window.
    return [bag](TForm1 &anaPencere) {
        Tgirisform giris(bag, anaPencere.bagc(), anaPencere.sbilgi());
        return giris.exec() == QDialog::Accepted;
    };
}
