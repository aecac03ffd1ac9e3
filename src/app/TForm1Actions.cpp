// The search bar's buttons and the general menu's own entries.
#include "TForm1.h"

#include "GeneralMenu.h"
#include "PageArea.h"
#include "SearchBar.h"
#include "server/WebAdresleri.h"

#include <QLineEdit>

void TForm1::TemizleTikla()
{
    QLineEdit *kutu = arama->araedit();
    // The box is disabled while a search runs; the search's own completion restores it.
    if (!kutu->isEnabled())
        return;
    sayfaAlani->baslikYaz(ArtWork::Sayfa::StokListesi, PageArea::sayfaAdi(ArtWork::Sayfa::StokListesi));
    sayfaAlani->etkinlestir(ArtWork::Sayfa::StokListesi);
    kutu->clear();
    kutu->selectAll();
    kutu->setFocus();
}

void TForm1::AraTikla()
{
    QLineEdit *kutu = arama->araedit();
    if (!kutu->isEnabled())
        return;
    emit aramaIstendi(kutu->text());
}

void TForm1::WebSitesiAc()
{
    bag.adresAc(AnaSayfaAdresi(bag.dagitim));
    QLineEdit *kutu = arama->araedit();
    kutu->selectAll();
    kutu->setFocus();
}
