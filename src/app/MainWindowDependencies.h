#pragma once

#include "account/SanalPos.h"
#include "platform/grid/GridExport.h"
#include "platform/net/Deployment.h"
#include "platform/rpc/CallbackChannel.h"

#include <QString>

#include <chrono>
#include <functional>
#include <memory>

class TForm1;

// What the main window is given from outside: where the servers are, how the login runs and how
// the process ends. The program passes the real windows; tests pass their own.
struct MainWindowDependencies
{
    // The company's hosts and the server port; also the identity alias of this computer.
    Deployment dagitim;
    // Runs the login modally on the window's connection and session record; true when the user
    // is logged in.
    std::function<bool(TForm1 &)> giris;
    // Ends the process at once with the given exit code.
    std::function<void(int)> sonlandir;
    // Opens a web address in the user's default browser.
    std::function<bool(const QString &)> adresAc;
    // Asks where an export writes.
    SavePathAsker kayitYeri = askSavePath;
    // The browsers the payment page may open in; none unless the program gives them.
    OdemeTarayicisi odemeTarayicisi;
    // Pause between the attempts to reach the server.
    std::chrono::milliseconds baglantiBeklemesi{500};
    // The callback channel's timing (keep-alive, reconnection pauses); host, port and identity are
    // filled in by the main window, which then opens the channel with geriKanalAc.
    CallbackChannel::Settings geriKanal;
    std::function<std::unique_ptr<CallbackChannel>(const CallbackChannel::Settings &)> geriKanalAc =
        [](const CallbackChannel::Settings &ayar) { return std::make_unique<CallbackChannel>(ayar); };
};
