#pragma once

#include "platform/net/Deployment.h"
#include "platform/rpc/ServerConnection.h"
#include "records/TSonucBilgisi.h"
#include "shell/ScreenContext.h"

#include <QWidget>

class PageArea;
class SearchBar;

// What the main window gives a screen, without the main window: a search bar and the page area in a
// plain window, the connection pointed at the deployment's server, a session record, and the
// ScreenContext built from them. A test builds the screen under test on it through the screen's
// own constructor.
class ScreenHarness : public QWidget
{
public:
    explicit ScreenHarness(const Deployment &dagitim);

    ScreenContext &ekran() { return m_ekran; }
    PageArea *sayfalar() const { return m_sayfalar; }
    SearchBar *aramaCubugu() const { return m_arama; }
    ServerConnection &bagc() { return m_bagc; }
    TSonucBilgisi &sbilgi() { return m_sbilgi; }

    // Fills the session record with the one the server keeps for the machine identity; false when
    // the server could not be asked.
    bool oturumAc(const QString &makine);

private:
    ServerConnection m_bagc;
    TSonucBilgisi m_sbilgi;
    SearchBar *m_arama;
    PageArea *m_sayfalar;
    ScreenContext m_ekran;
};
