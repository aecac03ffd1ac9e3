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

// Administrators register a computer on the server under the identity the client will send.
bool kimlikIstendi(int argc, char *argv[])
{
    for (int i = 1; i < argc; ++i) {
        if (std::strcmp(argv[i], "--print-machine-id") == 0)
            return true;
    }
    return false;
}

} // namespace

int main(int argc, char *argv[])
{
    if (kimlikIstendi(argc, argv)) {
        QCoreApplication konsol(argc, argv);
        std::printf("%s\n", qPrintable(BilgisayarIdAl(Deployment::load())));
        return 0;
    }
    // The browser engine will not start its sandbox for root (containers, demo machines).
    if (::geteuid() == 0 && !qEnvironmentVariableIsSet("QTWEBENGINE_DISABLE_SANDBOX"))
        qputenv("QTWEBENGINE_DISABLE_SANDBOX", "1");
    OrvaneApplication uygulama(argc, argv);
    QCoreApplication::setOrganizationName(u"orvane"_s);
    QCoreApplication::setApplicationName(u"orvane"_s);
    // The taskbar names the program after its desktop entry ("Orvane Otomotiv B2B").
    QGuiApplication::setDesktopFileName(u"orvane"_s);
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
