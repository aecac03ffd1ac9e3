#pragma once

#include "platform/rpc/RpcMessage.h"

#include <QByteArray>
#include <QString>

#include <optional>

// One message of the callback channel, carried in frames like the server-method messages:
//   subscribe     {"op":"subscribe","channel":text,"id":text[,"machine":text][,"account":int][,"token":text]}
//   subscribed    {"op":"subscribed","channel":text}
//   unsubscribe   {"op":"unsubscribe","channel":text,"id":text}
//   unsubscribed  {"op":"unsubscribed","channel":text}
//   notify        {"op":"notify","channel":text,"value":embedded JSON}
//   notified      {"op":"notified","value":embedded JSON}
//   ping / pong   {"op":"ping"} / {"op":"pong"}
struct ChannelMessage
{
    enum class Op {
        Subscribe,
        Subscribed,
        Unsubscribe,
        Unsubscribed,
        Notify,
        Notified,
        Ping,
        Pong,
    };

    Op op = Op::Ping;
    QString channel;
    QString managerId; // "id" of subscribe and unsubscribe
    QString machine;   // the subscriber's computer identity, when it gives one
    QByteArray json;   // "value" of notify and notified: the JSON text
    int account = 0;   // the customer account number the subscriber acts for; 0 for his own
    QString token;     // the session token of a signed-in subscriber

    static ChannelMessage subscribe(const QString &channel, const QString &managerId, const QString &machine = {},
                                    int account = 0, const QString &token = {});
    static ChannelMessage subscribed(const QString &channel);
    static ChannelMessage unsubscribe(const QString &channel, const QString &managerId);
    static ChannelMessage unsubscribed(const QString &channel);
    static ChannelMessage notify(const QString &channel, const QByteArray &json);
    static ChannelMessage notified(const QByteArray &json);
    static ChannelMessage ping();
    static ChannelMessage pong();

    QByteArray toCbor() const;
    QByteArray toFrame() const;

    // Whether the item is a map whose "op" names a channel message, whatever else it holds.
    static bool isChannelItem(const QByteArray &item);
    // Parses one frame's item; a broken item is code 1, a value that is no JSON code 3.
    static std::optional<ChannelMessage> fromCbor(const QByteArray &item, RpcProblem *problem);

    // Whether the text is exactly one JSON value: an object, an array or a scalar.
    static bool isJsonValue(const QByteArray &text);
};
