#include "server/WebAdresleri.h"

#include "platform/net/Deployment.h"

using namespace Qt::StringLiterals;

namespace {

QString companyHost(const Deployment &dagitim, const QString &scheme, const QString &host)
{
    const QString port = dagitim.webPort() > 0 ? u':' + QString::number(dagitim.webPort()) : QString();
    return scheme + u"://"_s + host + port;
}

// The pages shown to the user; the request and payment pages go over the secure scheme, which a
// local demo host without TLS sets to plain HTTP.
QString website(const Deployment &dagitim, const QString &scheme)
{
    return companyHost(dagitim, scheme, dagitim.companyWebsite());
}

// A value inserted into a query as it is, except the characters that would end it early or change
// it on the way: "&" and "#" cut the value off, "+" becomes a blank and "%" starts an escape. A
// name such as "A&B OTO" reaches the page whole.
QString sorguDegeri(const QString &deger)
{
    QString sonuc;
    sonuc.reserve(deger.size());
    for (const QChar c : deger) {
        switch (c.unicode()) {
        case u'%':
            sonuc += u"%25"_s;
            break;
        case u'&':
            sonuc += u"%26"_s;
            break;
        case u'#':
            sonuc += u"%23"_s;
            break;
        case u'+':
            sonuc += u"%2B"_s;
            break;
        default:
            sonuc += c;
        }
    }
    return sonuc;
}

} // namespace

QString AnaSayfaAdresi(const Deployment &dagitim)
{
    return website(dagitim, u"http"_s) + u'/';
}

QString TalepSayfasiAdresi(const Deployment &dagitim, const QString &bilgisayarId)
{
    return website(dagitim, dagitim.secureScheme()) + u"/formmailgonder.aspx?carino=0&kullanici= &id="_s + bilgisayarId;
}

QString ResimSayfasiAdresi(const Deployment &dagitim, qint64 stokNo)
{
    return companyHost(dagitim, u"http"_s, dagitim.companyDomain()) + u"/resimgoster.ashx?id="_s +
           QString::number(stokNo);
}

QString OdemeSayfasiAdresi(const Deployment &dagitim, qint32 cariNo, const QString &firmasi, const QString &bakiye)
{
    return website(dagitim, dagitim.secureScheme()) + u"/paylora.html?carino="_s + QString::number(cariNo) +
           u"&sube=MERKEZ&firmasi="_s + sorguDegeri(firmasi) + u"&bakiye="_s + sorguDegeri(bakiye);
}

QString IpSayfasiAdresi(const Deployment &dagitim)
{
    return dagitim.makerBaseUrl() + u"/ip.php"_s;
}

QString KurulumAdresi(const Deployment &dagitim)
{
    return dagitim.makerBaseUrl() + u"/exe/OrvaneOtoSetup.exe"_s;
}

QString KurulumImzasiAdresi(const Deployment &dagitim)
{
    return KurulumAdresi(dagitim) + u".sig"_s;
}
