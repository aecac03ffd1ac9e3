/*
 * Builds the path of a card payment's PDF receipt and downloads that receipt from the server. The
 * receipt is kept only when the full declared size arrives. The guarded block ends, and so closes
 * the connection, before the file is written.
 */
#include "account/SanalPosMakbuzu.h"

#include "platform/rpc/ServerConnection.h"
#include "server/ServerCall.h"
#include "server/StreamCopy.h"
#include "util/Klasorler.h"

#include <QBuffer>
#include <QDir>

#include <optional>

using namespace Qt::StringLiterals;

QString MakbuzDosyasi(const QString &klasor, qint32 sirano)
{
    return QDir(klasor).filePath(u"sanalposodeme"_s + QString::number(sirano) + u".pdf"_s);
}

bool MakbuzIndir(ServerConnection &con, qint32 sirano, const QString &dosya)
{
    std::optional<QByteArray> pdf;
    {
        ServerCall::ClosingGuard kapat(con);
        try {
            con.open();
            TServerMethods1Client proxy(&con);
            qint64 boy = 0;
            QBuffer *akim = proxy.SAnalPosPdfVer(sirano, boy);
            // A declared size of 0 means there is no receipt: pdf stays empty and the check below
            // returns false without writing.
            if (boy != 0)
                pdf = copyDeclaredStream(akim, boy);
        } catch (...) {
            // A receipt that cannot be fetched is as good as none: nothing is saved and nothing opens.
            return false;
        }
    }
    if (!pdf)
        return false;
    return BelgeKaydet(dosya, *pdf);
}
