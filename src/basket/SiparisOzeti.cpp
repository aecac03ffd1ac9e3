/*
 * Joins the seven labelled fields with "\r\n". The note comes last, so its own extra lines follow
 * without labels.
 */
#include "basket/SiparisOzeti.h"

using namespace Qt::StringLiterals;

QString SiparisOzeti::metin() const
{
    return u"Kullanıcı: "_s + kullanici + u"\r\n"_s + u"Cari     : "_s + cari + u"\r\n"_s + u"Teslim   : "_s + teslim +
           u"\r\n"_s + u"Kargo    : "_s + kargoTuru + u"\r\n"_s + u"Tutar    : "_s + tutar + u"\r\n"_s +
           u"Kargo    : "_s + kargoFirma + u"\r\n"_s + u"Açıklama : "_s + aciklama;
}
