#pragma once

#include <QString>

// Caption of a page with a loaded list: the row count, "=" and the page name, as in "12=Sepet".
QString SayfaBasligi(qsizetype adet, const QString &sayfaAdi);
