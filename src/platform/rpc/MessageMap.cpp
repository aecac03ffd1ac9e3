/*
 * Reads the outer shape shared by all messages: a CBOR map of unique text keys that spans the
 * whole item. Each value is left to a per-key callback, which says whether it read the value,
 * found it bad, or reported the problem itself. readOp serves as such a callback for the "op" key.
 * malformed fills in the problem record, with the malformed-frame code, for each failure reported
 * here.
 */
#include "platform/rpc/MessageMap.h"

#include "platform/rpc/CborReading.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"

#include <QCborStreamReader>
#include <QSet>

using namespace Qt::StringLiterals;

namespace MessageMap {

void malformed(QCborStreamReader &reader, const QString &message, RpcProblem *problem)
{
    // A reader error takes precedence over the caller's text, since the stream broke at the point
    // where the caller only noticed it.
    if (reader.lastError() != QCborError::NoError)
        *problem = {RpcErrorCode::MalformedFrame, u"malformed CBOR: %1"_s.arg(reader.lastError().toString())};
    else
        *problem = {RpcErrorCode::MalformedFrame, message};
}

bool read(QCborStreamReader &reader, qsizetype itemSize, const std::function<Entry(const QString &key)> &entry,
          RpcProblem *problem)
{
    const auto fail = [&](const QString &message) {
        malformed(reader, message, problem);
        return false;
    };
    if (!reader.isMap() || !reader.enterContainer())
        return fail(u"a message must be a CBOR map"_s);
    QSet<QString> seen;
    while (reader.hasNext()) {
        QString key;
        if (!CborReading::readText(reader, &key))
            return fail(u"message keys must be text"_s);
        // Two values for one key would leave it open which one the sender meant.
        if (seen.contains(key))
            return fail(u"key \"%1\" given twice"_s.arg(key));
        seen.insert(key);
        // The callback must consume the key's value; otherwise the next turn of the loop would
        // read that value as a key.
        switch (entry(key)) {
        case Entry::Read:
            break;
        case Entry::Bad:
            return fail(u"bad \"%1\" entry"_s.arg(key));
        case Entry::Refused:
            // The callback has already set the problem; overwriting it here would lose its reason.
            return false;
        }
    }
    if (!reader.leaveContainer() || reader.lastError() != QCborError::NoError)
        return fail(u"malformed CBOR"_s);
    // For example, a 20-byte item whose map ends at offset 18 fails here.
    if (reader.currentOffset() != itemSize)
        return fail(u"bytes after the message"_s);
    return true;
}

Entry readOp(QCborStreamReader &reader, const std::function<bool(QStringView name)> &known, RpcProblem *problem)
{
    QString name;
    // A non-text op becomes Bad, which read reports as a bad "op" entry.
    if (!CborReading::readText(reader, &name))
        return Entry::Bad;
    if (!known(name)) {
        malformed(reader, u"unknown op \"%1\""_s.arg(name), problem);
        return Entry::Refused;
    }
    return Entry::Read;
}

} // namespace MessageMap
