#pragma once

#include <QByteArray>
#include <QString>

// One value of a server-method position, as it travels between proxy and server.
struct RpcValue
{
    enum class Kind {
        Null,
        Int32,
        Int64,
        Double,
        Bool,
        Text,
        Json,     // record object or JSON array: the exact JSON text in bytes
        Stream,   // raw bytes in bytes
        Table,    // packet or reader: the encoded table (platform/table/TablePacket.h) in bytes
        Callback, // text = channel, number = callback id
    };

    Kind kind = Kind::Null;
    qint64 number = 0; // Int32, Int64, Bool (0/1), Callback id
    double real = 0;   // Double
    QString text;      // Text, Callback channel
    QByteArray bytes;  // Json, Stream, Table

    static RpcValue null() { return {}; }
    static RpcValue int32(qint32 v) { return {Kind::Int32, v, 0, {}, {}}; }
    static RpcValue int64(qint64 v) { return {Kind::Int64, v, 0, {}, {}}; }
    static RpcValue fromDouble(double v) { return {Kind::Double, 0, v, {}, {}}; }
    static RpcValue boolean(bool v) { return {Kind::Bool, v ? 1 : 0, 0, {}, {}}; }
    static RpcValue fromText(const QString &v) { return {Kind::Text, 0, 0, v, {}}; }
    static RpcValue json(const QByteArray &v) { return {Kind::Json, 0, 0, {}, v}; }
    static RpcValue stream(const QByteArray &v) { return {Kind::Stream, 0, 0, {}, v}; }
    static RpcValue table(const QByteArray &v) { return {Kind::Table, 0, 0, {}, v}; }

    bool isNull() const { return kind == Kind::Null; }
};
