#pragma once

#include <QByteArray>
#include <QString>

// Passwords are kept only as Argon2id hashes in libsodium's encoded form
// ("$argon2id$v=19$m=65536,t=2,p=1$<salt>$<hash>"), which carries its own salt and cost, so a hash
// made with other limits still verifies. The cost is libsodium's interactive one: about a tenth of
// a second and 64 MiB per hash.
namespace PasswordHash {

// What a hash costs to make and to check. Minimum is libsodium's least (a hash anyone can break):
// for users made up by tests, whose timing a tenth of a second per check would upset.
enum class Cost { Interactive, Minimum };

// A new hash (a new random salt each time) of the password's UTF-8 bytes. Throws StorageError when
// the memory for it cannot be had.
QString make(const QString &password, Cost cost = Cost::Interactive);
// True when the password is the one the encoded hash was made from; false for any other password
// and for a stored value that is no such hash.
bool verify(const QString &encoded, const QString &password);
// Whether a stored value is already an encoded hash (rather than a password kept before hashing).
bool isHash(const QString &stored);

// 32 random bytes from the system's generator, as 64 hexadecimal digits.
QString randomToken();
// The hexadecimal BLAKE2b-256 digest of a text (a session token): what the database keeps of it.
QString digest(const QString &text);

} // namespace PasswordHash
