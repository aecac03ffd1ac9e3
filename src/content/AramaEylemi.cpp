/*
 * Routes an action text either to opening one of two special pages or to a stock search.
 */
#include "content/AramaEylemi.h"

#include "catalogue/StokListesi.h"
#include "shell/PageArea.h"
#include "shell/ScreenContext.h"

using namespace Qt::StringLiterals;

void AramaUygula(const ScreenContext &ekran, StokListesi &stokListesi, const QString &arama)
{
    if (arama.trimmed().isEmpty())
        return;
    if (arama == u"#KAMPANYA#"_s || arama == u"#YENİ#"_s) {
        const Sayfa sayfa = arama == u"#KAMPANYA#"_s ? Sayfa::KampanyaliStoklar : Sayfa::YeniStoklar;
        // A page the customer type does not offer stays closed.
        PageArea *sayfalar = ekran.sayfalar;
        // The tab's visibility is checked through its index; a hidden page is neither opened nor
        // searched for.
        if (sayfalar->isTabVisible(sayfalar->indexOf(sayfalar->sayfa(sayfa))))
            sayfalar->etkinlestir(sayfa);
        return;
    }
    stokListesi.KelimeyleAra(arama);
}
