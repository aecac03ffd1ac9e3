#pragma once

#include "shell/Sayfa.h"

#include <QIcon>
#include <QPixmap>

// The application's pictures, painted in code so that the client carries no image files: stock
// status dots (shared with every grid that shows a status column), page icons, the logo and the
// small pictures of the header and the search bar.
class ArtWork
{
public:
    // Availability codes of a product's DURUM field that have a picture.
    static bool durumVar(int durumKodu);
    // Status picture for a DURUM code; a null pixmap for codes without one.
    static QPixmap durumResmi(int durumKodu, int boyut = 24);
    static QIcon durumSimgesi(int durumKodu);
    // The colour that identifies a status; invalid for codes without a picture.
    static QColor durumRengi(int durumKodu);

    static QIcon sayfaSimgesi(Sayfa sayfa);
    static QPixmap logo(const QSize &boyut);
    static QPixmap varsayilanBanner(const QSize &boyut);
    static QPixmap aramaResmi(int boyut);
    static QIcon araSimgesi();
    static QIcon temizleSimgesi();
    static QIcon menuSimgesi();
};
