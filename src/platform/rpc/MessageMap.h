#pragma once

#include <QString>

#include <functional>

class QCborStreamReader;
struct RpcProblem;

// The shape every message shares, method calls and callback channel alike: one CBOR map of text
// keys, each key once, filling the whole item. The caller reads the value of each key.
namespace MessageMap {

enum class Entry {
    Read,    // the value was read
    Bad,     // the value does not fit the key: reported as a bad entry
    Refused, // the caller has set the problem itself
};

bool read(QCborStreamReader &reader, qsizetype itemSize, const std::function<Entry(const QString &key)> &entry,
          RpcProblem *problem);

// The value of "op": known(name) takes a name it knows; any other name is the problem "unknown op".
Entry readOp(QCborStreamReader &reader, const std::function<bool(QStringView name)> &known, RpcProblem *problem);

// A problem of a malformed frame; a broken CBOR stream says more than where it was noticed.
void malformed(QCborStreamReader &reader, const QString &message, RpcProblem *problem);

} // namespace MessageMap
