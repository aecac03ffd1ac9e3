#pragma once

#include <QByteArray>
#include <QString>

#include <optional>

// The key the web host signs the installer with. The private key stays on the server (mode 0600);
// the public key beside it is what a client build embeds to check the signature.
namespace SigningKey {

inline constexpr char privateFileName[] = "update-signing.key";
inline constexpr char publicFileName[] = "update-signing.pub";

// The folder of the build's demo signing identity (created by the build and by init-demo).
QString demoFolder();

// Makes sure folder holds a key pair: an existing private key is kept and its public key written
// again beside it; otherwise a new pair is generated. created tells which happened. False with
// the reason on failure.
bool ensure(const QString &folder, bool *created, QString *error);

// The private key in file; nullopt (with the reason) when it is missing or not an Ed25519 key.
std::optional<QByteArray> readPrivate(const QString &file, QString *error);

} // namespace SigningKey
