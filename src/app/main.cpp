#include "account/SanalPosTarayicisi.h"
#include "app/GirisKur.h"
#include "app/GuncellemeAnahtari.h"
#include "app/OrvaneApplication.h"
#include "app/StyleLoader.h"
#include "app/TForm1.h"
#include "platform/tasks/UnhandledError.h"
#include "platform/widgets/DesktopOpen.h"
#include "platform/widgets/DialogPresenter.h"
#include "services/Tformistekyeni.h"
#include "util/MakineKimligi.h"

#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <unistd.h>

using namespace Qt::StringLiterals;

namespace {

// Every way out of the client ends the process at once; nothing runs after it but the flush.
[[noreturn]] void hemenSonlandir(int kod)
{
    std::fflush(nullptr);
    std::_Exit(kod);
}

// Whether an argument was given; the client takes no others.
bool secenekVar(int argc, char *argv[], const char *secenek)
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], secenek) == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (secenekVar(argc, argv, "--help") || secenekVar(argc, argv, "-h")) {
        std::printf("Kullanım: orvane [--print-machine-id]\n\n"
                    "Orvane Otomotiv B2B sipariş programı. Sunucunun adresi deployment.ini dosyasından okunur\n"
                    "(~/.config/orvane/ ve /etc/orvane/).\n\n"
                    "  --print-machine-id  Bu bilgisayarın kimliğini yazar (sunucuya kayıt için).\n");
        return 0;
    }
    // Administrators register a computer on the server under the identity the client will send.
    if (secenekVar(argc, argv, "--print-machine-id")) {
        QCoreApplication konsol(argc, argv);
        std::printf("%s\n", qPrintable(BilgisayarIdAl(Deployment::load())));
        return 0;
    }
    // The browser engine will not start its sandbox for root (containers, demo machines).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    OrvaneApplication uygulama(argc, argv);
    uygulama.qtCevirileriniYukle();
    QCoreApplication::setOrganizationName(u"orvane"_s);
    QCoreApplication::setApplicationName(u"orvane"_s);
    // The taskbar names the program after its desktop entry ("Orvane B2B").
    QGuiApplication::setDesktopFileName(u"tr.com.orvane.B2B"_s);
    Q_INIT_RESOURCE(kalsen);
    StyleLoader::apply(uygulama, u"Kalsen"_s);

    DialogPresenter sunucu;
    setMessagePresenter(&sunucu);
    setUnhandledErrorReporter(&OrvaneApplication::hataGoster);

    MainWindowDependencies bagimliliklar;
    bagimliliklar.dagitim = Deployment::load();
    bagimliliklar.sonlandir = hemenSonlandir;
    bagimliliklar.adresAc = openAddressInBrowser;
    bagimliliklar.odemeTarayicisi = MasaustuOdemeTarayicisi();
    bagimliliklar.giris = GirisHazirla(bagimliliklar.dagitim, hemenSonlandir, IstekSayfasiGoster, GuncellemeAnahtari(),
                                       openAddressInBrowser);

    TForm1 Form1(std::move(bagimliliklar));
    // Without a window manager (a bare X server) maximising does nothing: start at full size.
    if (const QScreen *ekran = QGuiApplication::primaryScreen())
        Form1.setGeometry(ekran->availableGeometry());
    Form1.showMaximized();
    return uygulama.exec();
}
