/*
 * Sorts a received frame item into what can be answered at once and what needs work. accept()
 * decodes channel items and hello, prepare and execute requests. It replies directly to greetings,
 * preparations, unknown commands and malformed items, and hands an execute back as a Call.
 * execute() times that call through run() and records its outcome in ServerMetrics. run() checks
 * the argument count and kinds against the catalogue entry, finds the implementation, turns its
 * exceptions into error replies, and checks what it returned before encoding the result.
 */
#include "listener/RpcDispatcher.h"

#include "listener/RpcLog.h"

#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/RpcValueCodec.h"
#include "server/ServerMethodCatalogue.h"

#include <QElapsedTimer>

using namespace Qt::StringLiterals;

namespace {

QByteArray errorFrame(int code, const QString &message)
{
    return RpcMessage::error(code, message).toFrame();
}

// After a malformed frame nothing later on the stream can be trusted, so every code-1 reply ends the
// connection; the other errors concern one well-formed request and leave it usable.
RpcDispatcher::Reply errorReply(int code, const QString &message)
{
    // Example: a BadArguments or UnknownCommand reply leaves closeAfter false and the connection
    // open; a malformed-frame reply sets it.
    return {errorFrame(code, message), code == RpcErrorCode::MalformedFrame};
}

// What an implementation returned must fit the declared kinds before it goes on the wire.
bool checkReturned(const ServerMethodInfo &method, QList<RpcValue> &values, QString *error)
{
    // The count includes every position: in, out and the trailing result.
    if (values.size() != method.params.size()) {
        *error = u"returned %1 values for %2 positions"_s.arg(values.size()).arg(method.params.size());
        return false;
    }
    for (qsizetype i = 0; i < values.size(); ++i) {
        const RpcParam &p = method.params.at(i);
        // In positions are blanked whatever the implementation put there, so the reply never sends
        // the input values back.
        if (p.direction == RpcDirection::In) {
            values[i] = RpcValue::null();
            continue;
        }
        // Major type 5: the encoded table must at least start as a CBOR map.
        if (values.at(i).kind == RpcValue::Kind::Table &&
            (quint8(values.at(i).bytes.isEmpty() ? 0 : values.at(i).bytes.at(0)) & 0xe0) != 0xa0) {
            *error = u"position %1 holds no encoded table"_s.arg(i);
            return false;
        }
        QString why;
        if (!RpcValueCodec::conform(values[i], p.kind, &why)) {
            *error = u"position %1: %2"_s.arg(i).arg(why);
            return false;
        }
    }
    return true;
}

QString notFromClient()
{
    // Lists exactly the ops accept() takes from a client; any other op gets this text in a
    // connection-ending reply.
    return u"A client may send hello, prepare, execute, subscribe, unsubscribe, notified, ping or pong, not this "
           "message"_s;
}

} // namespace

RpcDispatcher::RpcDispatcher(const MethodRegistry &registry, QString serverName)
    : m_registry(registry), m_serverName(std::move(serverName))
{
}

RpcDispatcher::Accepted RpcDispatcher::accept(const QByteArray &item, const CallContext &context) const
{
    RpcProblem problem;
    // Channel items are recognised first; anything else must decode as an RpcMessage.
    if (ChannelMessage::isChannelItem(item)) {
        std::optional<ChannelMessage> message = ChannelMessage::fromCbor(item, &problem);
        if (!message) {
            qCWarning(rpcLog).noquote() << context.peer.toString() << "rejected frame:" << problem.message;
            return errorReply(problem.code, problem.message);
        }
        // Only these five ops are taken from a client. Any other channel op is answered as a
        // malformed frame, which also ends the connection.
        switch (message->op) {
        case ChannelMessage::Op::Subscribe:
        case ChannelMessage::Op::Unsubscribe:
        case ChannelMessage::Op::Notified:
        case ChannelMessage::Op::Ping:
        case ChannelMessage::Op::Pong:
            return Channel{std::move(*message)};
        default:
            return errorReply(RpcErrorCode::MalformedFrame, notFromClient());
        }
    }
    std::optional<RpcMessage> request = RpcMessage::fromCbor(item, &problem);
    if (!request) {
        qCWarning(rpcLog).noquote() << context.peer.toString() << "rejected frame:" << problem.message;
        return errorReply(problem.code, problem.message);
    }

    switch (request->op) {
    case RpcMessage::Op::Hello:
        // A version mismatch is an ordinary reply: the connection stays open and no token is
        // taken.
        if (request->version != RpcMessage::ProtocolVersion)
            return Reply{errorFrame(
                RpcErrorCode::VersionNotSupported,
                u"Protocol version %1 is not supported; this server speaks version %2"_s.arg(request->version)
                    .arg(RpcMessage::ProtocolVersion))};
        // The token goes back with the greeting so the connection can keep it for later calls.
        return Greeting{Reply{RpcMessage::hello(m_serverName).toFrame()}, request->token};
    case RpcMessage::Op::Prepare:
    case RpcMessage::Op::Execute: {
        const ServerMethodInfo *method = ServerMethodCatalogue::instance().findCommand(request->command);
        if (!method)
            return Reply{errorFrame(RpcErrorCode::UnknownCommand, u"Unknown command \"%1\""_s.arg(request->command))};
        // Prepare only reports the entry's parameters; nothing runs.
        if (request->op == RpcMessage::Op::Prepare)
            return Reply{RpcMessage::prepared(method->params).toFrame()};
        // Apart from the command existing, nothing is checked here; run() checks the arguments.
        return Call{method, std::move(request->values)};
    }
    default:
        return errorReply(RpcErrorCode::MalformedFrame, notFromClient());
    }
}

RpcDispatcher::Reply RpcDispatcher::execute(Call call, const CallContext &context) const
{
    QElapsedTimer timer;
    timer.start();
    const QString name = call.method->name;
    ServerMetrics::Outcome outcome = ServerMetrics::Outcome::Ok;
    Reply reply = run(std::move(call), context, &outcome);
    // Seconds from nanoseconds, covering the checks as well as the implementation. Example:
    // 2,500,000 ns records 0.0025.
    ServerMetrics::instance().recordCall(name, outcome, double(timer.nsecsElapsed()) / 1e9);
    return reply;
}

RpcDispatcher::Reply RpcDispatcher::run(Call call, const CallContext &context, ServerMetrics::Outcome *outcome) const
{
    using Outcome = ServerMetrics::Outcome;
    *outcome = Outcome::BadRequest;
    // Starting as BadRequest makes every early return before the implementation runs count as one,
    // including the not-implemented case.
    const ServerMethodInfo &method = *call.method;
    QList<RpcValue> &args = call.args;
    // Example: three declared params whose last is the result means the client sends exactly 2
    // values.
    const qsizetype positions = method.params.size() - (method.hasResult() ? 1 : 0);
    if (args.size() != positions)
        return {errorFrame(RpcErrorCode::BadArguments,
                           u"%1 takes %2 arguments, %3 given"_s.arg(method.name).arg(positions).arg(args.size()))};
    for (qsizetype i = 0; i < positions; ++i) {
        const RpcParam &p = method.params.at(i);
        // Out positions are nulled whatever the client sent, so the implementation never sees
        // client data there.
        if (p.direction == RpcDirection::Out) {
            args[i] = RpcValue::null();
            continue;
        }
        QString why;
        if (!RpcValueCodec::conform(args[i], p.kind, &why))
            return {errorFrame(RpcErrorCode::BadArguments,
                               u"%1, argument %2 (%3): %4"_s.arg(method.name).arg(i).arg(p.name, why))};
    }

    // Looked up only after the arguments pass, so a bad call to an unimplemented method answers
    // BadArguments, not NotImplemented.
    const MethodImpl *impl = m_registry.find(method);
    if (!impl)
        return {errorFrame(RpcErrorCode::NotImplemented, u"%1 is not implemented by this server"_s.arg(method.name))};

    QList<RpcValue> values;
    // MethodError and MethodMisuse both derive from std::exception, so they must be caught before
    // it to keep their own outcomes. Exceptions outside that hierarchy are not caught here.
    try {
        values = (*impl)(MethodArgs(method, args), context);
    } catch (const MethodError &e) {
        *outcome = Outcome::Refused;
        return {errorFrame(RpcErrorCode::MethodFailed, e.message())};
    } catch (const MethodMisuse &e) {
        *outcome = Outcome::Fault;
        qCCritical(rpcLog).noquote() << "fault in the implementation of" << e.what();
        return {errorFrame(RpcErrorCode::MethodFailed, QString::fromUtf8(e.what()))};
    } catch (const std::exception &e) {
        *outcome = Outcome::Fault;
        qCWarning(rpcLog).noquote() << method.name << "failed:" << e.what();
        return {errorFrame(RpcErrorCode::MethodFailed, QString::fromUtf8(e.what()))};
    }
    QString why;
    if (!checkReturned(method, values, &why)) {
        *outcome = Outcome::Fault;
        qCCritical(rpcLog).noquote() << method.name << "returned a bad result:" << why;
        // The client gets a generic text only; the detail goes to the log.
        return {errorFrame(RpcErrorCode::MethodFailed, u"%1 produced an invalid result"_s.arg(method.name))};
    }
    *outcome = Outcome::Ok;
    return {RpcMessage::result(values).toFrame()};
}
