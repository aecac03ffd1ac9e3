#pragma once

#include "platform/grid/GridExport.h"

#include <QtGlobal>

#include <chrono>
#include <functional>

class QLineEdit;
class ServerConnection;
class TSonucBilgisi;

// What the basket borrows from the main window.
struct SepetBaglami
{
    ServerConnection *bagc = nullptr;
    TSonucBilgisi *sbilgi = nullptr;
    // Writes the basket page's caption for a number of lines ("3=Sepet").
    std::function<void(qsizetype adet)> baslikYaz;
    // The search box, focused again after the ticks change; may be null.
    QLineEdit *araedit = nullptr;
    // Opens the stock detail window on the basket line with this SIRANO; the window changes the
    // line through the basket when it closes with OK.
    std::function<void(int sirano)> satirAc;
    // Asks where "Excel Kaydet" writes.
    SavePathAsker kayitYeri = askSavePath;
    // Pause between connection attempts.
    std::chrono::milliseconds bekleme{500};
};
