#pragma once

#include "platform/grid/GridExport.h"
#include "platform/net/Deployment.h"
#include "server/ServerCall.h"

#include <QString>

#include <chrono>
#include <functional>

class PageArea;
class QWidget;
class SayfaSayaclari;
class SearchBar;
class ServerConnection;
class TSonucBilgisi;

// Everything a screen gets of the main window. The main window builds one after the login and hands
// it to each screen it creates; a screen sees nothing else of the window.
struct ScreenContext
{
    // Parent of the screen's secondary windows; its width decides the list layouts.
    QWidget *anaPencere = nullptr;
    // The main connection: UI-thread calls use it, background steps clone it on the UI thread.
    ServerConnection *bagc = nullptr;
    // The session record: screens read and copy it; only the login and the customer selection change it.
    TSonucBilgisi *sbilgi = nullptr;
    // The company's hosts and the maker's.
    Deployment dagitim;
    // Captions, showing and activating of the pages.
    PageArea *sayfalar = nullptr;
    // The counters in the page captions; asked again after every change that affects them.
    SayfaSayaclari *sayaclar = nullptr;
    // The search box, its buttons and the busy indicators of the background loads.
    SearchBar *aramaCubugu = nullptr;
    // Pause between the attempts to reach the server.
    std::chrono::milliseconds bekleme{500};
    // Asks where an export writes.
    SavePathAsker kayitYeri = askSavePath;
    // Opens a web address in the user's browser; false when nothing could open it.
    std::function<bool(const QString &)> adresAc;

    // Options of a server call from this screen: reporting the connection failure or not.
    ServerCall::Options cagri(bool rapor = true) const { return {rapor, bekleme}; }
};
