#pragma once

#include <QString>

class StokListesi;
struct ScreenContext;

// The action text of an announcement or an advert, compared as it is: "#KAMPANYA#" opens the
// campaign products, "#YENİ#" the new products, any other text is searched for as a product. A
// text that is empty or only blanks does nothing.
void AramaUygula(const ScreenContext &ekran, StokListesi &stokListesi, const QString &arama);
