#pragma once

#include <QList>
#include <QString>
#include <QStringView>

// Declared kind of a server-method position, as the method catalogue and the prepare reply name it.
enum class RpcKind {
    Int32,
    Int64,
    Double,
    Bool,
    Text,
    Reader,
    Packet,
    Stream,
    Json,   // JSON array
    Object, // record object
    Callback,
};

enum class RpcDirection {
    In,
    Out,
    Result,
};

// One entry of a method's parameter list; the result, where there is one, is the last entry.
struct RpcParam
{
    QString name;
    RpcKind kind = RpcKind::Text;
    RpcDirection direction = RpcDirection::In;

    bool operator==(const RpcParam &) const = default;
};

// Wire names: "int32", "int64", "double", "bool", "text", "reader", "packet", "stream", "json", "object",
// "callback"; directions "in", "out", "result".
QString rpcKindName(RpcKind kind);
bool rpcKindFromName(QStringView name, RpcKind *kind);
QString rpcDirectionName(RpcDirection direction);
bool rpcDirectionFromName(QStringView name, RpcDirection *direction);
