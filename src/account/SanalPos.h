#pragma once

#include "shell/ScreenContext.h"

#include <QObject>
#include <QPointer>
#include <QWidget>

#include <functional>

class BusyIndicator;
class QLabel;

// The embedded browser `sitem` of the payment page. The client gives one on the web engine; tests
// give their own.
class GomuluTarayici : public QWidget
{
    Q_OBJECT

public:
    using QWidget::QWidget;
    // Opens the address as it is given.
    virtual void git(const QString &adres) = 0;

signals:
    // The page of the last git() has loaded, or failed to.
    void yuklendi(bool basarili);
};

// How the payment page can be opened: the embedded browser, the version that decides whether it
// may be used, an outside browser and its start. An empty part counts as absent (version 0, no
// browser, nothing started).
struct OdemeTarayicisi
{
    // Creates the embedded browser inside the page (its parent).
    std::function<GomuluTarayici *(QWidget *sayfa)> gomulu;
    // IESurumAl: the embedded engine's major version, 0 when there is none.
    std::function<int()> surum;
    // TarayiciYoluAl: the outside browser's program, or empty text.
    std::function<QString()> yol;
    // Starts the program with the address, maximised; false when it could not start.
    std::function<bool(const QString &program, const QString &adres)> baslat;
};

// The "Sanal Pos" page: each showing asks the server for the account's balance (CariDurumVer) in
// the background and opens the distributor's payment page with the account's number, name and
// balance, in the embedded browser from engine version 25 on, else in the outside browser.
class SanalPos : public QObject
{
    Q_OBJECT

public:
    // The version from which the embedded browser is used.
    static constexpr int GomuluEnAzSurum = 25;

    SanalPos(const ScreenContext &ekran, OdemeTarayicisi tarayici, QWidget *sayfa, QObject *parent = nullptr);

    // The embedded browser, once the page has needed it.
    GomuluTarayici *sitem() const { return gomulu; }
    // Turns from the showing until the embedded page has loaded: the engine shows nothing meanwhile.
    BusyIndicator *gosterge() const { return mesgul; }
    bool bekliyor() const { return suruyor; }

    // The page was shown.
    void OdemeSayfasiAc();

signals:
    // A showing has been dealt with: the page was opened (in or outside), or the user was told why not.
    void sayfaAcildi();

private:
    void Ac(const QString &bakiye);

    ScreenContext ekran;
    OdemeTarayicisi tarayici;
    QPointer<QWidget> sayfa;
    QLabel *durum;
    BusyIndicator *mesgul;
    QPointer<GomuluTarayici> gomulu;
    bool suruyor = false;
};
