#pragma once

#include <QFrame>

class QLabel;
class QMenu;
class QToolButton;

// The 100-pixel header: logo, the user / customer / representative labels, the header banner and
// the split button that opens the general menu.
class HeaderPanel : public QFrame
{
    Q_OBJECT

public:
    HeaderPanel(QMenu *genelMenu, QWidget *parent = nullptr);

    QLabel *kullanicilbl() const { return kullanici; }
    QLabel *cariadilbl() const { return cariadi; }
    QLabel *saticilbl() const { return satici; }
    // The animated header banner; it shows a built-in picture until the server sends one.
    QLabel *bannerresim() const { return banner; }
    QToolButton *menuButonu() const { return menuDugmesi; }

private:
    QLabel *kullanici = nullptr;
    QLabel *cariadi = nullptr;
    QLabel *satici = nullptr;
    QLabel *banner = nullptr;
    QToolButton *menuDugmesi = nullptr;
};
