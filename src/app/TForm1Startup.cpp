// The machine data of the session and the background loads that follow the login.
#include "app/TForm1.h"

#include "platform/tasks/Arkaplan.h"
#include "platform/tasks/UiThread.h"
#include "util/MakineKimligi.h"

#include <QPointer>

void TForm1::BaslangicYukle()
{
    const QPointer<TForm1> pencere(this);
    Arkaplan(this, [pencere] {
        // The header labels belong to the UI thread; the worker waits until they are filled.
        runOnUiThread([pencere] {
            if (pencere)
                pencere->AnaBilgiAl();
        });
    })->Await([this] { BaslangicBitir(); });
}

void TForm1::BaslangicBitir()
{
    // A window the user minimised during the loads comes back to the front, maximised.
    if (isMinimized()) {
        showMaximized();
        raise();
        activateWindow();
    }
    emit baslangicBitti();
}
void TForm1::MakineBilgisiAl()
{
    oturum.setBilgiSayarAdi(BilgisayarAdiAl());
    oturum.setBilgisayarKullanici(BilgisayarKullaniciAl());
    oturum.setIcip(IcIpAl());
    oturum.setBILGISAYARID(BilgisayarIdAl(bag.dagitim));
}
