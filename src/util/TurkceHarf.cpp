#include "TurkceHarf.h"

QString TurkceBuyukHarf(const QString &metin)
{
    // The dotted small i is the one letter whose Turkish capital differs from the Unicode
    // default; the dotless ı already becomes I there.
    QString noktali = metin;
    noktali.replace(QChar(u'i'), QChar(u'\u0130'));
    return noktali.toUpper();
}
