#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// Detached Ed25519 signatures of update packages. Keys travel as PEM text: the private key in
// PKCS#8 form, the public key in SubjectPublicKeyInfo form.
namespace PackageSignature {

// Bytes of a signature.
inline constexpr int signatureSize = 64;

struct KeyPair
{
    QByteArray privatePem;
    QByteArray publicPem;
};

// A new random key pair; nullopt (with the reason) when the crypto library fails.
std::optional<KeyPair> generate(QString *error);

// The public key that belongs to a private key; nullopt when privatePem is no Ed25519 key.
std::optional<QByteArray> publicKeyOf(const QByteArray &privatePem, QString *error);

// The signature of data; nullopt when privatePem is no Ed25519 private key.
std::optional<QByteArray> sign(const QByteArray &privatePem, const QByteArray &data, QString *error);

// True only when signature is a valid signature of data under publicPem. A malformed key or
// signature is simply not valid.
bool verify(const QByteArray &publicPem, const QByteArray &data, const QByteArray &signature);

// Writes a key pair as two files, creating missing folders: privateFile with mode 0600 and
// publicFile readable by all. Existing files are replaced atomically.
bool writeKeyPair(const KeyPair &pair, const QString &privateFile, const QString &publicFile, QString *error);

} // namespace PackageSignature
