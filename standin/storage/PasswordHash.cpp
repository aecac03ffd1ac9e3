/*
 * Wraps libsodium for Argon2id password hashes, random session tokens and their BLAKE2b digests.
 * Each function that calls into the library first calls ready(), so libsodium is initialised
 * before use.
 */
#include "storage/PasswordHash.h"

#include "storage/StorageError.h"

#include <sodium.h>

#include <array>
#include <stdexcept>

using namespace Qt::StringLiterals;

namespace {

// sodium_init picks the fastest implementations and opens the random source; safe to repeat and
// to call from several threads.
void ready()
{
    // The static runs sodium_init once per process; a failure is kept and thrown again on every
    // later call.
    static const int initialised = sodium_init();
    if (initialised < 0)
        throw std::runtime_error("libsodium cannot be initialised");
}

} // namespace

QString PasswordHash::make(const QString &password, Cost cost)
{
    ready();
    const QByteArray bytes = password.toUtf8();
    const bool interactive = cost == Cost::Interactive;
    // The buffer starts zero-filled, and fromLatin1 reads the encoded hash up to its terminating
    // NUL.
    std::array<char, crypto_pwhash_STRBYTES> out{};
    if (crypto_pwhash_str(out.data(), bytes.constData(), quint64(bytes.size()),
                          interactive ? crypto_pwhash_OPSLIMIT_INTERACTIVE : crypto_pwhash_OPSLIMIT_MIN,
                          interactive ? crypto_pwhash_MEMLIMIT_INTERACTIVE : crypto_pwhash_MEMLIMIT_MIN) != 0)
        throw StorageError(u"Şifre özeti için bellek ayrılamadı."_s);
    return QString::fromLatin1(out.data());
}

bool PasswordHash::verify(const QString &encoded, const QString &password)
{
    // A value not shaped like an encoded Argon2id hash is refused before libsodium sees it.
    if (!isHash(encoded))
        return false;
    ready();
    const QByteArray hash = encoded.toLatin1();
    const QByteArray bytes = password.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), bytes.constData(), quint64(bytes.size())) == 0;
}

bool PasswordHash::isHash(const QString &stored)
{
    // The length must be strictly below crypto_pwhash_STRBYTES so the string and its terminating
    // NUL fit the size libsodium uses.
    return stored.startsWith(u"$argon2id$"_s) && stored.size() < qsizetype(crypto_pwhash_STRBYTES);
}

QString PasswordHash::randomToken()
{
    ready();
    std::array<unsigned char, 32> bytes{};
    randombytes_buf(bytes.data(), bytes.size());
    // Hex doubles the length: 32 bytes become 64 characters.
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(bytes.data()), int(bytes.size())).toHex());
}

QString PasswordHash::digest(const QString &text)
{
    ready();
    const QByteArray bytes = text.toUtf8();
    std::array<unsigned char, crypto_generichash_BYTES> out{};
    // The digest has no key, so the same text always gives the same digest, and a token can be
    // looked up by its digest.
    crypto_generichash(out.data(), out.size(), reinterpret_cast<const unsigned char *>(bytes.constData()),
                       quint64(bytes.size()), nullptr, 0);
    return QString::fromLatin1(QByteArray(reinterpret_cast<const char *>(out.data()), int(out.size())).toHex());
}
