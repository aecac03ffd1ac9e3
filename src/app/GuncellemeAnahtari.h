#pragma once

#include <QByteArray>

// The public key (PEM, Ed25519) built into the client: an installer is started only when its
// signature verifies under this key. Defined by the client's build from the configured key file.
QByteArray GuncellemeAnahtari();
