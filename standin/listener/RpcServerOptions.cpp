/*
 * Turns command-line arguments into RpcServerOptions. Each recognised option, given as "--name
 * value" or "--name=value", is range-checked and stored, and unknown arguments are skipped. The
 * settings are then checked together: the pending budgets must hold one whole frame, and
 * certificate and key must come as a pair. When they are given, they are loaded into a TLS
 * configuration. On the first failure parse returns false with a message in *error, and fields
 * already set stay changed.
 */
#include "listener/RpcServerOptions.h"

#include "platform/net/TlsSetup.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace {

// The value of --name given as "--name value" or "--name=value"; the index moves past it.
bool optionValue(const QStringList &args, qsizetype *i, const QString &name, QString *value, bool *missing)
{
    const QString &arg = args.at(*i);
    if (arg == name) {
        // A name given as the last argument still counts as a match, with missing set, so the
        // caller reports that option's own error instead of skipping it as unknown.
        if (*i + 1 >= args.size()) {
            *missing = true;
            return true;
        }
        *value = args.at(++*i);
        return true;
    }
    // Equality and a name followed by '=' are the only matches, so "--max-pending" never claims
    // "--max-pending-per-address" or "--max-pending-per-address=5000".
    if (arg.startsWith(name + u'=')) {
        *value = arg.mid(name.size() + 1);
        return true;
    }
    return false;
}

bool pendingBytes(const QString &value, bool missing, const QString &name, qint64 *size, QString *error)
{
    bool ok = false;
    const qint64 bytes = value.toLongLong(&ok);
    // There is no upper bound here; the check against --max-frame happens after the loop.
    if (missing || !ok || bytes < 1024) {
        *error = u"%1 needs a byte count of at least 1024"_s.arg(name);
        return false;
    }
    *size = bytes;
    return true;
}

} // namespace

bool RpcServerOptions::parse(const QStringList &args, RpcServerOptions *options, QString *error)
{
    QString certificateFile;
    QString keyFile;
    for (qsizetype i = 0; i < args.size(); ++i) {
        QString value;
        bool missing = false;
        bool ok = false;
        if (optionValue(args, &i, u"--port"_s, &value, &missing)) {
            const uint port = value.toUInt(&ok);
            // toUInt fails on a negative number, so "-1" is refused. Port 0 is allowed and asks
            // for a free port.
            if (missing || !ok || port > 65535) {
                *error = u"--port needs a number from 0 to 65535"_s;
                return false;
            }
            options->port = quint16(port);
        } else if (optionValue(args, &i, u"--listen"_s, &value, &missing)) {
            QHostAddress address;
            if (missing || !address.setAddress(value)) {
                *error = u"--listen needs an IP address, such as 127.0.0.1 or 0.0.0.0"_s;
                return false;
            }
            options->listenAddress = address;
        } else if (optionValue(args, &i, u"--max-frame"_s, &value, &missing)) {
            const qint64 size = value.toLongLong(&ok);
            // The upper bound, 4294967295, is the most a four-byte length can declare.
            if (missing || !ok || size < 1024 || size > 0xffffffffLL) {
                *error = u"--max-frame needs a byte count from 1024 to 4294967295"_s;
                return false;
            }
            options->maxFrameSize = size;
        } else if (optionValue(args, &i, u"--max-pending"_s, &value, &missing)) {
            if (!pendingBytes(value, missing, u"--max-pending"_s, &options->maxPendingBytes, error))
                return false;
        } else if (optionValue(args, &i, u"--max-pending-per-address"_s, &value, &missing)) {
            if (!pendingBytes(value, missing, u"--max-pending-per-address"_s, &options->maxPendingPerAddress, error))
                return false;
        } else if (optionValue(args, &i, u"--frame-timeout"_s, &value, &missing)) {
            const int seconds = value.toInt(&ok);
            if (missing || !ok || seconds < 1 || seconds > 3600) {
                *error = u"--frame-timeout needs a number of seconds from 1 to 3600"_s;
                return false;
            }
            options->frameTimeout = std::chrono::seconds(seconds);
            // The frame-start deadline may not outlast the whole frame's. For example,
            // --frame-timeout 3 lowers the 5000 ms default to 3000 ms, while --frame-timeout 30
            // leaves it at 5000 ms.
            options->frameStartTimeout =
                std::min<std::chrono::milliseconds>(options->frameStartTimeout, options->frameTimeout);
        } else if (optionValue(args, &i, u"--max-connections"_s, &value, &missing)) {
            const int count = value.toInt(&ok);
            if (missing || !ok || count < 1 || count > 65536) {
                *error = u"--max-connections needs a number from 1 to 65536"_s;
                return false;
            }
            options->maxConnections = count;
        } else if (optionValue(args, &i, u"--max-per-address"_s, &value, &missing)) {
            const int count = value.toInt(&ok);
            if (missing || !ok || count < 1 || count > 65536) {
                *error = u"--max-per-address needs a number from 1 to 65536"_s;
                return false;
            }
            options->maxPerAddress = count;
        } else if (optionValue(args, &i, u"--workers"_s, &value, &missing)) {
            const int count = value.toInt(&ok);
            if (missing || !ok || count < 1 || count > 256) {
                *error = u"--workers needs a number from 1 to 256"_s;
                return false;
            }
            options->workers = count;
        } else if (args.at(i) == u"--tls-only"_s) {
            options->plainFromLoopback = false;
        } else if (optionValue(args, &i, u"--tls-cert"_s, &value, &missing)) {
            if (missing) {
                *error = u"--tls-cert needs a certificate file (PEM)"_s;
                return false;
            }
            certificateFile = value;
        } else if (optionValue(args, &i, u"--tls-key"_s, &value, &missing)) {
            if (missing) {
                *error = u"--tls-key needs a private key file (PEM)"_s;
                return false;
            }
            keyFile = value;
        }
    }
    // This check runs after the loop, so option order does not matter. For example, "--max-frame
    // 100000000" with the default 64 MiB per-address budget is refused, because one frame could
    // never fit.
    if (options->maxPendingPerAddress < options->maxFrameSize || options->maxPendingBytes < options->maxFrameSize) {
        *error = u"--max-pending and --max-pending-per-address must hold at least one frame of --max-frame bytes"_s;
        return false;
    }
    // An empty value such as "--tls-cert=" counts as not given, so it must be matched by an empty
    // or absent key.
    if (certificateFile.isEmpty() != keyFile.isEmpty()) {
        *error = u"--tls-cert and --tls-key go together"_s;
        return false;
    }
    if (!certificateFile.isEmpty()) {
        QString problem;
        // An empty optional means loading failed, and problem then carries the reason into *error.
        options->tls = TlsSetup::serverConfiguration(certificateFile, keyFile, &problem);
        if (!options->tls) {
            *error = u"TLS: "_s + problem;
            return false;
        }
    }
    return true;
}
