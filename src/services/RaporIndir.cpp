/*
 * Downloads a PDF report made by the server into a file named after the report and account
 * numbers. It uses one server call and leaves no file behind on failure.
 */
#include "services/RaporIndir.h"

#include "platform/table/DayNumber.h"
#include "server/ServerCall.h"
#include "server/StreamCopy.h"
#include "util/Klasorler.h"

#include <QBuffer>
#include <QDir>
#include <QFile>

using namespace Qt::StringLiterals;

QString RaporDosyasi(const QString &klasor, qint32 raporno, qint32 carino)
{
    // The sum is taken in 64 bits so that two large numbers cannot overflow. For example, report 3
    // for account 1200 gives klasor + "/rapor1203.pdf".
    return klasor + u"/rapor"_s + QString::number(qint64(raporno) + carino) + u".pdf"_s;
}

bool RaporIndir(ServerConnection &con, qint32 idno, const RaporIstegi &istek, const QString &dosya)
{
    if (QFile::exists(dosya))
        QFile::remove(dosya);
    // The dates are sent to the server as day numbers.
    const double ilk = DayNumber::fromDate(istek.tarih1);
    const double son = DayNumber::fromDate(istek.tarih2);
    CallResult<std::optional<QByteArray>> sonuc = ServerCall::once(con, [&](TServerMethods1Client &p) {
        qint64 boy = 0;
        QBuffer *akim = p.RaporGetir(istek.raporno, istek.raporno, idno, istek.carino, istek.saticiadi, ilk, son, boy);
        // A size of 0 means the server had nothing to send, so the stream is not read.
        return boy != 0 ? copyDeclaredStream(akim, boy) : std::nullopt;
    });
    // A report that cannot be fetched is as good as none: nothing is written and nothing opens.
    if (!sonuc.ok())
        return false;
    const std::optional<QByteArray> pdf = sonuc.take();
    if (!pdf)
        return false;
    return BelgeKaydet(dosya, *pdf);
}
