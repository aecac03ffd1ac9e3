#pragma once

#include "platform/net/LinuxSystemSource.h"

#include <QString>

class Deployment;

// This computer's identity and the machine data of the session record. Nothing is cached: each
// call asks the system again. Callable from any thread.

// The first disk's serial without spaces in upper case, else the first usable adapter address;
// the deployment's alias serial is replaced by its alias identity. May be empty.
QString BilgisayarIdAl(const Deployment &dagitim, const SystemSource &kaynak = liveSystemSource());

// Serial number of the first physical disk in upper case; empty when it cannot be read.
QString DiskSeriNoAl(const SystemSource &kaynak = liveSystemSource());

// "XX-XX-XX-XX-XX-XX" of the first adapter, going on to the next ones (at most three are
// enumerated) only while the address so far is all zeros. Empty when the first adapter fails.
QString MacAdresiAl(const SystemSource &kaynak = liveSystemSource());

// The computer's network name: the first label of the host name, at most 15 characters (a longer
// name is cut as a network name is); empty when it cannot be read.
QString BilgisayarAdiAl(const SystemSource &kaynak = liveSystemSource());

// The name of the user running the client; empty when it cannot be read or is longer than
// 15 characters.
QString BilgisayarKullaniciAl(const SystemSource &kaynak = liveSystemSource());

// The first IPv4 address the host name resolves to, "127.0.0.1" when there is none.
QString IcIpAl(const SystemSource &kaynak = liveSystemSource());
