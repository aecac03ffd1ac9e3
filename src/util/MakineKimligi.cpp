/*
 * Reads machine identity data through a SystemSource, so the same code runs against the live
 * system or a supplied source. BilgisayarIdAl builds on the others: the disk serial, else the
 * adapter address, spaces removed, then the deployment's alias swap. Each function returns the
 * value as read, shortened, or empty.
 */
#include "util/MakineKimligi.h"

#include "platform/net/Deployment.h"

using namespace Qt::StringLiterals;

namespace {

// The length of a name buffer without its terminating zero.
constexpr qsizetype nameRoom = 15;
// The adapter enumeration holds a count and at most three adapter numbers.
constexpr qsizetype enumeratedAdapters = 3;

const QString zeroAddress = u"00-00-00-00-00-00"_s;

// Takes the first six bytes and pads missing ones with zero: bytes 0x0a and 0x1b give
// "0A-1B-00-00-00-00".
QString formatAddress(const QByteArray &bytes)
{
    QStringList pairs;
    for (qsizetype i = 0; i < 6; ++i) {
        const uchar value = i < bytes.size() ? uchar(bytes.at(i)) : 0;
        pairs.append(QString::number(value, 16).rightJustified(2, u'0').toUpper());
    }
    return pairs.join(u'-');
}

} // namespace

QString BilgisayarIdAl(const Deployment &dagitim, const SystemSource &kaynak)
{
    QString kimlik = DiskSeriNoAl(kaynak).trimmed();
    if (kimlik.isEmpty())
        kimlik = MacAdresiAl(kaynak).trimmed();
    kimlik.remove(u' ');
    // The emptiness check keeps an empty alias serial from matching an empty identity.
    if (!dagitim.aliasSerial().isEmpty() && kimlik == dagitim.aliasSerial())
        kimlik = dagitim.aliasIdentity();
    return kimlik;
}

QString DiskSeriNoAl(const SystemSource &kaynak)
{
    return kaynak.firstDiskSerial().toUpper();
}

QString MacAdresiAl(const SystemSource &kaynak)
{
    // Only the first three adapters are considered, the enumeration's limit.
    const QList<AdapterStatus> adapters = kaynak.adapters().mid(0, enumeratedAdapters);
    // The first adapter is always asked, even when none was enumerated; asking a missing one fails.
    const AdapterStatus first = adapters.isEmpty() ? AdapterStatus{} : adapters.first();
    if (!first.ok)
        return QString();
    QString adres = formatAddress(first.address);
    // Stops at the first nonzero address; an adapter that is not ok is skipped, and if every
    // address is zero the zero address is returned.
    for (qsizetype i = 1; i < adapters.size() && adres == zeroAddress; ++i) {
        if (adapters.at(i).ok)
            adres = formatAddress(adapters.at(i).address);
    }
    return adres;
}

QString BilgisayarAdiAl(const SystemSource &kaynak)
{
    // The text before the first dot, so "kasa.ofis" gives "kasa", then cut to 15 characters.
    const QString ad = kaynak.hostName().section(u'.', 0, 0);
    return ad.left(nameRoom);
}

QString BilgisayarKullaniciAl(const SystemSource &kaynak)
{
    const QString ad = kaynak.userName();
    // A name over 15 characters is dropped entirely rather than cut, unlike the computer name.
    return ad.size() > nameRoom ? QString() : ad;
}

QString IcIpAl(const SystemSource &kaynak)
{
    const QStringList adresler = kaynak.resolveIPv4(kaynak.hostName());
    return adresler.isEmpty() ? u"127.0.0.1"_s : adresler.first();
}
