/*
 * Wraps OpenSSL's EVP interface to create Ed25519 key pairs, derive a public key from a private
 * one, sign data and check signatures. Each OpenSSL object is held by a unique_ptr with a matching
 * free function, so every early return releases what was allocated. Private and public PEM input
 * is parsed, then accepted only if it is Ed25519. Failures read the reason from OpenSSL's error
 * queue through cryptoError, and the queue is cleared after each use so old entries do not show up
 * in later messages. writeKeyPair stores both PEM texts through QSaveFile.
 */
#include "platform/net/PackageSignature.h"

#include <QDir>
#include <QFileInfo>
#include <QSaveFile>

#include <openssl/bio.h>
#include <openssl/err.h>
#include <openssl/evp.h>
#include <openssl/pem.h>

#include <memory>

using namespace Qt::StringLiterals;

namespace PackageSignature {

namespace {

// These deleters let unique_ptr call the matching OpenSSL free function for each object type.
struct BioFree
{
    void operator()(BIO *bio) const { BIO_free(bio); }
};
struct KeyFree
{
    void operator()(EVP_PKEY *key) const { EVP_PKEY_free(key); }
};
struct KeyContextFree
{
    void operator()(EVP_PKEY_CTX *context) const { EVP_PKEY_CTX_free(context); }
};
struct DigestContextFree
{
    void operator()(EVP_MD_CTX *context) const { EVP_MD_CTX_free(context); }
};
using Bio = std::unique_ptr<BIO, BioFree>;
using Key = std::unique_ptr<EVP_PKEY, KeyFree>;
using KeyContext = std::unique_ptr<EVP_PKEY_CTX, KeyContextFree>;
using DigestContext = std::unique_ptr<EVP_MD_CTX, DigestContextFree>;

// Only the oldest queued error is reported. The rest of the queue is cleared, so it does not leak
// into the next failure's message.
QString cryptoError(const QString &what)
{
    const unsigned long code = ERR_get_error();
    ERR_clear_error();
    if (code == 0)
        return what;
    char text[256];
    // ERR_error_string_n truncates to the buffer size and always terminates the text.
    ERR_error_string_n(code, text, sizeof text);
    return what + u": "_s + QString::fromLatin1(text);
}

Bio readBio(const QByteArray &bytes)
{
    // BIO_new_mem_buf gives a read-only view of the array's bytes, so bytes must stay alive while
    // the BIO is used; each caller here keeps it alive for the whole parse.
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

QByteArray bioText(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    // The pointer refers into the BIO's own buffer, and QByteArray copies those bytes before the
    // BIO is freed.
    return QByteArray(data, qsizetype(size));
}

bool isEd25519(const EVP_PKEY *key)
{
    // A PEM that parses as another key type, such as RSA, is treated exactly like an unreadable
    // one.
    return key && EVP_PKEY_get_base_id(key) == EVP_PKEY_ED25519;
}

Key privateKey(const QByteArray &pem)
{
    Bio bio = readBio(pem);
    Key key(bio ? PEM_read_bio_PrivateKey(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    // A failed parse leaves entries on the error queue; they are cleared so a later cryptoError
    // does not report them.
    ERR_clear_error();
    return isEd25519(key.get()) ? std::move(key) : Key();
}

Key publicKey(const QByteArray &pem)
{
    Bio bio = readBio(pem);
    Key key(bio ? PEM_read_bio_PUBKEY(bio.get(), nullptr, nullptr, nullptr) : nullptr);
    ERR_clear_error();
    return isEd25519(key.get()) ? std::move(key) : Key();
}

std::optional<QByteArray> publicPemOf(EVP_PKEY *key, QString *error)
{
    Bio out(BIO_new(BIO_s_mem()));
    if (!out || PEM_write_bio_PUBKEY(out.get(), key) != 1) {
        *error = cryptoError(u"Açık anahtar yazılamadı"_s);
        return std::nullopt;
    }
    return bioText(out.get());
}

bool saveFile(const QString &path, const QByteArray &bytes, QFileDevice::Permissions permissions, QString *error)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly) || !file.setPermissions(permissions) || file.write(bytes) != bytes.size() ||
        !file.commit()) {
        *error = path + u": "_s + file.errorString();
        return false;
    }
    return true;
}

} // namespace

std::optional<KeyPair> generate(QString *error)
{
    KeyContext context(EVP_PKEY_CTX_new_id(EVP_PKEY_ED25519, nullptr));
    EVP_PKEY *raw = nullptr;
    if (!context || EVP_PKEY_keygen_init(context.get()) != 1 || EVP_PKEY_keygen(context.get(), &raw) != 1) {
        *error = cryptoError(u"Anahtar çifti üretilemedi"_s);
        return std::nullopt;
    }
    const Key key(raw);
    Bio out(BIO_new(BIO_s_mem()));
    // No cipher is given, so the private key is written as unencrypted PKCS#8 PEM.
    if (!out || PEM_write_bio_PrivateKey(out.get(), key.get(), nullptr, nullptr, 0, nullptr, nullptr) != 1) {
        *error = cryptoError(u"Gizli anahtar yazılamadı"_s);
        return std::nullopt;
    }
    KeyPair pair;
    pair.privatePem = bioText(out.get());
    const std::optional<QByteArray> publicPem = publicPemOf(key.get(), error);
    if (!publicPem)
        return std::nullopt;
    pair.publicPem = *publicPem;
    return pair;
}

std::optional<QByteArray> publicKeyOf(const QByteArray &privatePem, QString *error)
{
    const Key key = privateKey(privatePem);
    if (!key) {
        *error = u"Geçerli bir Ed25519 gizli anahtarı değil"_s;
        return std::nullopt;
    }
    return publicPemOf(key.get(), error);
}

std::optional<QByteArray> sign(const QByteArray &privatePem, const QByteArray &data, QString *error)
{
    const Key key = privateKey(privatePem);
    if (!key) {
        *error = u"Geçerli bir Ed25519 gizli anahtarı değil"_s;
        return std::nullopt;
    }
    DigestContext context(EVP_MD_CTX_new());
    // Ed25519 is signed in one shot with no separate digest. The buffer is sized for the fixed
    // 64-byte signature, and size reports how much OpenSSL actually wrote.
    QByteArray signature(signatureSize, Qt::Uninitialized);
    size_t size = size_t(signature.size());
    if (!context || EVP_DigestSignInit(context.get(), nullptr, nullptr, nullptr, key.get()) != 1 ||
        EVP_DigestSign(context.get(), reinterpret_cast<unsigned char *>(signature.data()), &size,
                       reinterpret_cast<const unsigned char *>(data.constData()), size_t(data.size())) != 1) {
        *error = cryptoError(u"İmza atılamadı"_s);
        return std::nullopt;
    }
    // This trims the buffer to the length OpenSSL reported.
    signature.truncate(qsizetype(size));
    return signature;
}

bool verify(const QByteArray &publicPem, const QByteArray &data, const QByteArray &signature)
{
    // A wrong length is rejected before any key is parsed or any OpenSSL object is built.
    if (signature.size() != signatureSize)
        return false;
    const Key key = publicKey(publicPem);
    if (!key)
        return false;
    DigestContext context(EVP_MD_CTX_new());
    const bool valid =
        context && EVP_DigestVerifyInit(context.get(), nullptr, nullptr, nullptr, key.get()) == 1 &&
        EVP_DigestVerify(context.get(), reinterpret_cast<const unsigned char *>(signature.constData()),
                         size_t(signature.size()), reinterpret_cast<const unsigned char *>(data.constData()),
                         size_t(data.size())) == 1;
    // A signature that does not match also leaves queue entries, which are cleared so false stays
    // a plain answer without side effects.
    ERR_clear_error();
    return valid;
}

bool writeKeyPair(const KeyPair &pair, const QString &privateFile, const QString &publicFile, QString *error)
{
    // Both folders are created before anything is written, so a missing folder stops the whole
    // operation before either file changes.
    for (const QString &file : {privateFile, publicFile}) {
        if (!QDir().mkpath(QFileInfo(file).absolutePath())) {
            *error = QFileInfo(file).absolutePath() + u": klasör oluşturulamadı"_s;
            return false;
        }
    }
    // The private file is saved first, and the public file is saved only if that succeeds.
    return saveFile(privateFile, pair.privatePem, QFileDevice::ReadOwner | QFileDevice::WriteOwner, error) &&
           saveFile(publicFile, pair.publicPem,
                    QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup | QFileDevice::ReadOther,
                    error);
}

} // namespace PackageSignature
