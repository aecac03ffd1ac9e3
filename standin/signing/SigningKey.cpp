/*
 * Keeps a folder's signing key pair in step. ensure either generates a fresh pair or rebuilds the
 * public half from an existing private key, then writes both through
 * PackageSignature::writeKeyPair. readPrivate accepts a file only if a public key can be derived
 * from its content.
 */
#include "signing/SigningKey.h"

#include "platform/net/PackageSignature.h"

#include <QFile>

using namespace Qt::StringLiterals;

namespace SigningKey {

QString demoFolder()
{
    return QStringLiteral(ORVANE_DEMO_SIGNING_DIR);
}

bool ensure(const QString &folder, bool *created, QString *error)
{
    const QString privateFile = folder + u'/' + QLatin1String(privateFileName);
    const QString publicFile = folder + u'/' + QLatin1String(publicFileName);
    PackageSignature::KeyPair pair;
    *created = !QFile::exists(privateFile);
    if (*created) {
        std::optional<PackageSignature::KeyPair> fresh = PackageSignature::generate(error);
        if (!fresh)
            return false;
        pair = *fresh;
    } else {
        // The private key is read before anything is written, so a broken key fails without
        // touching either file.
        const std::optional<QByteArray> key = readPrivate(privateFile, error);
        if (!key)
            return false;
        const std::optional<QByteArray> publicPem = PackageSignature::publicKeyOf(*key, error);
        if (!publicPem)
            return false;
        pair = {*key, *publicPem};
    }
    return PackageSignature::writeKeyPair(pair, privateFile, publicFile, error);
}

std::optional<QByteArray> readPrivate(const QString &file, QString *error)
{
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        *error = file + u": "_s + in.errorString();
        return std::nullopt;
    }
    const QByteArray pem = in.readAll();
    // A public key is derived only to prove the bytes are a usable key; the derived key is
    // discarded here. The error is prefixed with the file name.
    if (!PackageSignature::publicKeyOf(pem, error)) {
        *error = file + u": "_s + *error;
        return std::nullopt;
    }
    return pem;
}

} // namespace SigningKey
