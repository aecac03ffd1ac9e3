/*
 * Encodes and decodes the callback channel's messages. Each one is a CBOR map whose "op" text
 * names the operation, and its other keys depend on that op. encode writes a definite-length map,
 * so keyCount must give exactly the pairs it writes for every op. toFrame puts the same bytes
 * behind a reserved frame header. isChannelItem only looks for a known op, while fromCbor reads
 * every key through MessageMap::read and then checks what each op needs; notification values
 * travel as embedded JSON, checked by isJsonValue.
 */
#include "platform/rpc/ChannelMessage.h"

#include "platform/rpc/CborReading.h"
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/MessageMap.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcValueCodec.h"

#include <QCborStreamReader>
#include <QJsonArray>
#include <QJsonDocument>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

using Op = ChannelMessage::Op;

// The ops opFromName tries, in this order; an op added to the enum has to appear here and in
// opName, keyCount and encode.
constexpr Op allOps[] = {Op::Subscribe, Op::Subscribed, Op::Unsubscribe, Op::Unsubscribed,
                         Op::Notify,    Op::Notified,   Op::Ping,        Op::Pong};

QStringView opName(Op op)
{
    switch (op) {
    case Op::Subscribe:
        return u"subscribe";
    case Op::Subscribed:
        return u"subscribed";
    case Op::Unsubscribe:
        return u"unsubscribe";
    case Op::Unsubscribed:
        return u"unsubscribed";
    case Op::Notify:
        return u"notify";
    case Op::Notified:
        return u"notified";
    case Op::Ping:
        return u"ping";
    case Op::Pong:
        return u"pong";
    }
    return u"ping";
}

bool opFromName(QStringView name, Op *op)
{
    for (Op candidate : allOps) {
        if (opName(candidate) == name) {
            *op = candidate;
            return true;
        }
    }
    return false;
}

// Counts the pairs encode writes, "op" included; the two must agree, or the map's declared length
// misleads the reader.
int keyCount(const ChannelMessage &m)
{
    switch (m.op) {
    case Op::Subscribe:
        // Example: a subscribe with a machine, account 7 and no token has op, channel, id, machine
        // and account: 3 + 1 + 1 + 0 = 5 pairs.
        return 3 + (m.machine.isEmpty() ? 0 : 1) + (m.account == 0 ? 0 : 1) + (m.token.isEmpty() ? 0 : 1);
    case Op::Unsubscribe:
    case Op::Notify:
        return 3;
    case Op::Subscribed:
    case Op::Unsubscribed:
    case Op::Notified:
        return 2;
    case Op::Ping:
    case Op::Pong:
        return 1;
    }
    return 1;
}

void encode(const ChannelMessage &m, CborWriter &w)
{
    w.startMap(quint64(keyCount(m)));
    w.text(u"op");
    w.text(opName(m.op));
    switch (m.op) {
    case Op::Subscribe:
    case Op::Unsubscribe:
        w.text(u"channel");
        w.text(QStringView(m.channel));
        w.text(u"id");
        w.text(QStringView(m.managerId));
        // Optional keys are left out when empty or zero, as keyCount counts them; an unsubscribe
        // never carries them.
        if (m.op == Op::Subscribe && !m.machine.isEmpty()) {
            w.text(u"machine");
            w.text(QStringView(m.machine));
        }
        if (m.op == Op::Subscribe && m.account != 0) {
            w.text(u"account");
            w.integer(m.account);
        }
        if (m.op == Op::Subscribe && !m.token.isEmpty()) {
            w.text(u"token");
            w.text(QStringView(m.token));
        }
        return;
    case Op::Subscribed:
    case Op::Unsubscribed:
        w.text(u"channel");
        w.text(QStringView(m.channel));
        return;
    case Op::Notify:
        w.text(u"channel");
        w.text(QStringView(m.channel));
        w.text(u"value");
        // The JSON text goes out as a value of Json kind, the form fromCbor accepts as embedded
        // JSON (tag 262).
        RpcValueCodec::write(w, RpcValue::json(m.json));
        return;
    case Op::Notified:
        w.text(u"value");
        RpcValueCodec::write(w, RpcValue::json(m.json));
        return;
    case Op::Ping:
    case Op::Pong:
        return;
    }
}

// Records the problem and returns nullopt, so a decoding failure returns in one statement; the
// default code marks a malformed frame.
std::nullopt_t failed(RpcProblem *problem, const QString &message, int code = RpcErrorCode::MalformedFrame)
{
    *problem = {code, message};
    return std::nullopt;
}

} // namespace

ChannelMessage ChannelMessage::subscribe(const QString &channel, const QString &managerId, const QString &machine,
                                         int account, const QString &token)
{
    // Fields given by position, with account and token after json.
    return {Op::Subscribe, channel, managerId, machine, {}, account, token};
}

ChannelMessage ChannelMessage::subscribed(const QString &channel)
{
    return {Op::Subscribed, channel, {}, {}, {}};
}

ChannelMessage ChannelMessage::unsubscribe(const QString &channel, const QString &managerId)
{
    return {Op::Unsubscribe, channel, managerId, {}, {}};
}

ChannelMessage ChannelMessage::unsubscribed(const QString &channel)
{
    return {Op::Unsubscribed, channel, {}, {}, {}};
}

ChannelMessage ChannelMessage::notify(const QString &channel, const QByteArray &json)
{
    return {Op::Notify, channel, {}, {}, json};
}

ChannelMessage ChannelMessage::notified(const QByteArray &json)
{
    return {Op::Notified, {}, {}, {}, json};
}

ChannelMessage ChannelMessage::ping()
{
    return {Op::Ping, {}, {}, {}, {}};
}

ChannelMessage ChannelMessage::pong()
{
    return {Op::Pong, {}, {}, {}, {}};
}

QByteArray ChannelMessage::toCbor() const
{
    CborWriter w;
    encode(*this, w);
    return std::move(w.data());
}

QByteArray ChannelMessage::toFrame() const
{
    CborWriter w;
    // Reserves FrameBuffer::HeaderSize zero bytes ahead of the message; sealFrame then receives
    // header and message together.
    w.raw(QByteArray(FrameBuffer::HeaderSize, '\0'));
    encode(*this, w);
    FrameBuffer::sealFrame(w.data());
    return std::move(w.data());
}

bool ChannelMessage::isChannelItem(const QByteArray &item)
{
    QCborStreamReader reader(item);
    if (!reader.isMap() || !reader.enterContainer())
        return false;
    // Keys may come in any order; the values before "op" are skipped unread.
    while (reader.hasNext()) {
        QString key;
        if (!CborReading::readText(reader, &key))
            return false;
        if (key == u"op") {
            QString name;
            Op op;
            // The op alone decides: a known name gives true, anything else false, and the
            // remaining keys go unread.
            return CborReading::readText(reader, &name) && opFromName(name, &op);
        }
        // Skips the value of a key other than the op; a value that cannot be skipped ends the
        // check.
        if (!reader.next())
            return false;
    }
    // A map with no op key is not a channel message.
    return false;
}

std::optional<ChannelMessage> ChannelMessage::fromCbor(const QByteArray &item, RpcProblem *problem)
{
    using MessageMap::Entry;
    const auto fits = [](bool ok) { return ok ? Entry::Read : Entry::Bad; };
    QCborStreamReader reader(item);
    ChannelMessage m;
    bool haveOp = false;
    bool haveJson = false;
    // MessageMap::read calls this lambda once for each key, and the lambda reads or skips that
    // key's value. It answers Read or Bad, or Refused after setting *problem.
    const bool read = MessageMap::read(
        reader, item.size(),
        [&](const QString &key) {
            if (key == u"op") {
                const Entry op = MessageMap::readOp(
                    reader, [&m](QStringView name) { return opFromName(name, &m.op); }, problem);
                haveOp = op == Entry::Read;
                return op;
            }
            if (key == u"channel")
                return fits(CborReading::readText(reader, &m.channel));
            if (key == u"id")
                return fits(CborReading::readText(reader, &m.managerId));
            if (key == u"machine")
                return fits(CborReading::readText(reader, &m.machine));
            if (key == u"token")
                return fits(CborReading::readText(reader, &m.token));
            if (key == u"account") {
                qint64 account = 0;
                // Accepts 0 up to the qint32 maximum; a negative or larger account is reported
                // Bad.
                const bool ok = CborReading::readInteger(reader, &account) && account >= 0 &&
                                account <= std::numeric_limits<qint32>::max();
                m.account = int(account);
                return fits(ok);
            }
            if (key == u"value") {
                RpcValue value;
                QString error;
                if (!RpcValueCodec::read(reader, item, &value, &error)) {
                    failed(problem, u"value: %1"_s.arg(error));
                    return Entry::Refused;
                }
                // Any other kind, or embedded text that is not exactly one JSON value, is refused
                // as bad arguments instead of as a malformed frame.
                if (value.kind != RpcValue::Kind::Json || !isJsonValue(value.bytes)) {
                    failed(problem, u"value must be one JSON value as embedded JSON (tag 262)"_s,
                           RpcErrorCode::BadArguments);
                    return Entry::Refused;
                }
                m.json = value.bytes;
                haveJson = true;
                return Entry::Read;
            }
            // Unknown keys are skipped, not refused.
            return fits(reader.next());
        },
        problem);
    if (!read)
        return std::nullopt;
    if (!haveOp)
        return failed(problem, u"the message has no op"_s);
    // Checked only after every key is read, since keys may come in any order; ping, pong,
    // subscribed and unsubscribed need only the op.
    if ((m.op == Op::Subscribe || m.op == Op::Unsubscribe) && (m.channel.isEmpty() || m.managerId.isEmpty()))
        return failed(problem, u"%1 needs a channel and an id"_s.arg(opName(m.op)));
    if ((m.op == Op::Notify || m.op == Op::Notified) && !haveJson)
        return failed(problem, u"%1 needs a value"_s.arg(opName(m.op)));
    return m;
}

bool ChannelMessage::isJsonValue(const QByteArray &text)
{
    // QJsonDocument takes only objects and arrays; one value in an array is any value.
    QJsonParseError error;
    // Example: "42" becomes "[42]", one element, so true; "1,2" gives two elements and "" gives
    // none, both false; "{" fails to parse.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &error);
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}
