#pragma once

#include "platform/rpc/RpcKind.h"
#include "platform/rpc/RpcValue.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <optional>

// Why a received item is not a usable message: the error code to answer with, and the reason.
struct RpcProblem
{
    int code = 0;
    QString message;
};

// One protocol message; which members count depends on op:
//   hello     {"op":"hello","version":n[,"server":text][,"token":text]}
//   prepare   {"op":"prepare","command":text}
//   prepared  {"op":"prepared","params":[{"name","kind","dir"}...]}
//   execute   {"op":"execute","command":text,"args":[values]}
//   result    {"op":"result","values":[values]}
//   error     {"op":"error","code":n,"message":text}
struct RpcMessage
{
    enum class Op {
        Hello,
        Prepare,
        Prepared,
        Execute,
        Result,
        Error,
    };

    static constexpr int ProtocolVersion = 1;

    Op op = Op::Error;
    int version = 0;
    QString server;
    QString token; // hello from a signed-in client: its session token
    QString command;
    QList<RpcParam> params;
    QList<RpcValue> values; // the args of execute, the values of result
    int code = 0;
    QString message;

    static RpcMessage hello(const QString &server = {}, const QString &token = {});
    static RpcMessage prepare(const QString &command);
    static RpcMessage prepared(const QList<RpcParam> &params);
    static RpcMessage execute(const QString &command, const QList<RpcValue> &args);
    static RpcMessage result(const QList<RpcValue> &values);
    static RpcMessage error(int code, const QString &message);

    // The CBOR item alone, and as a complete frame with its length prefix.
    QByteArray toCbor() const;
    QByteArray toFrame() const;

    // Parses one frame's item. Values come back in their wire shape (RpcValueCodec::read).
    static std::optional<RpcMessage> fromCbor(const QByteArray &item, RpcProblem *problem);
};
