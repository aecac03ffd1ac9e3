#pragma once

#include "platform/rpc/RpcKind.h"
#include "platform/rpc/RpcValue.h"

#include <QList>
#include <QString>

#include <memory>
#include <vector>

class QBuffer;
class QJsonArray;
struct RpcMessage;
class ServerConnection;
class TableReader;

// A server-method command: prepared once by its text (which fetches the parameter list from the
// server), then executed with one value per position. It owns what it hands out from its results
// (readers, streams, JSON arrays, result objects) until its next execution or its destruction.
class ServerMethodCommand
{
public:
    ServerMethodCommand(ServerConnection &connection, const QString &text);
    ~ServerMethodCommand();
    ServerMethodCommand(const ServerMethodCommand &) = delete;
    ServerMethodCommand &operator=(const ServerMethodCommand &) = delete;

    const QString &text() const { return m_text; }

    // One round trip. When expected is not empty, the server's parameter list must equal it.
    void prepare(const QList<RpcParam> &expected = {});
    // Prepare and execute in one round trip: the parameter list known beforehand lays out the call,
    // and the server's must equal it.
    void prepareAndExecute(const QList<RpcParam> &expected, const QList<RpcValue> &inValues);
    bool isPrepared() const { return m_prepared; }
    const QList<RpcParam> &parameters() const { return m_params; }

    // Sets the in positions from inValues (in declaration order, out positions sent as null), runs one
    // round trip and keeps the returned values checked against the parameter kinds. Releases
    // everything the previous execution handed out first.
    void execute(const QList<RpcValue> &inValues);

    // Position of the k-th out parameter, of the result (-1 when there is none).
    int outPosition(int k) const;
    int resultPosition() const;

    const RpcValue &value(int position) const;
    qint32 int32At(int position) const;
    qint64 int64At(int position) const;
    double doubleAt(int position) const;
    bool boolAt(int position) const;
    QString textAt(int position) const;
    // Plain byte copies for packets.
    QByteArray tableBytesAt(int position) const;
    // Owned by the command; nullptr when the server sent null.
    TableReader *readerAt(int position);
    QBuffer *streamAt(int position);
    QJsonArray *jsonArrayAt(int position);

    // Keeps an object alive until the next execution or the command's end; returns it.
    template <class T> T *own(std::unique_ptr<T> object)
    {
        T *raw = object.get();
        if (raw)
            m_owned.emplace_back(std::move(object));
        return raw;
    }

private:
    void checkPosition(int position, RpcKind kind) const;
    // The prepared answer to prepare, checked against what the caller expects.
    void takeParameters(const RpcMessage &reply, const QList<RpcParam> &expected);
    // One entry per declared position, in values at theirs, null at out positions.
    QList<RpcValue> arguments(const QList<RpcParam> &params, const QList<RpcValue> &inValues) const;
    // The result of an execute, checked against the parameter kinds.
    void takeResult(RpcMessage reply);

    ServerConnection &m_connection;
    QString m_text;
    bool m_prepared = false;
    QList<RpcParam> m_params;
    QList<RpcValue> m_values;
    std::vector<std::shared_ptr<void>> m_owned;
};
