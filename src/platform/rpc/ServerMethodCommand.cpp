/*
 * Runs a server method through a ServerConnection in two stages. Preparing fetches the parameter
 * list (kind and direction per position) into m_params. Executing sends the arguments and stores
 * the returned values, checked against the parameter kinds, in m_values by the same positions.
 * prepareAndExecute sends both requests in one exchangeAll write, laying out the arguments from
 * the caller's expected list. The typed getters check the declared kind at a position before
 * reading. Readers, streams and JSON arrays built from results live in m_owned, which each
 * execution clears.
 */
#include "platform/rpc/ServerMethodCommand.h"

#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcMessage.h"
#include "platform/rpc/RpcValueCodec.h"
#include "platform/rpc/ServerConnection.h"
#include "platform/table/TablePacket.h"

#include <QBuffer>
#include <QJsonArray>
#include <QJsonDocument>

using namespace Qt::StringLiterals;

ServerMethodCommand::ServerMethodCommand(ServerConnection &connection, const QString &text)
    : m_connection(connection), m_text(text)
{
}

ServerMethodCommand::~ServerMethodCommand() = default;

void ServerMethodCommand::prepare(const QList<RpcParam> &expected)
{
    // exchange already raises an Error reply as RpcError, so takeParameters sees only non-error
    // replies.
    takeParameters(m_connection.exchange(RpcMessage::prepare(m_text)), expected);
}

void ServerMethodCommand::takeParameters(const RpcMessage &reply, const QList<RpcParam> &expected)
{
    if (reply.op != RpcMessage::Op::Prepared)
        throw RpcError(RpcErrorCode::Transport, u"Unexpected reply to the preparation of %1"_s.arg(m_text));
    // An empty expected list accepts whatever list the server sends; a non-empty one must compare
    // equal to it.
    if (!expected.isEmpty() && reply.params != expected)
        throw RpcError(RpcErrorCode::Transport,
                       u"The server's parameter list of %1 differs from this client's"_s.arg(m_text));
    m_params = reply.params;
    m_prepared = true;
}

QList<RpcValue> ServerMethodCommand::arguments(const QList<RpcParam> &params, const QList<RpcValue> &inValues) const
{
    QList<RpcValue> args;
    args.reserve(params.size());
    qsizetype next = 0;
    // A Result position gets no argument, an In position takes the next caller value, and every
    // other direction is sent as null. Params [In a, Out b, In c, Result r] with values [1, 2]
    // give [1, null, 2].
    for (const RpcParam &p : params) {
        if (p.direction == RpcDirection::Result)
            continue;
        if (p.direction == RpcDirection::In) {
            if (next >= inValues.size())
                throw InvalidOperationError(u"%1: missing value for %2"_s.arg(m_text, p.name));
            args.append(inValues.at(next++));
        } else {
            args.append(RpcValue::null());
        }
    }
    // Values left over after the last In position are refused; three values for two In positions
    // raise.
    if (next != inValues.size())
        throw InvalidOperationError(u"%1: too many values"_s.arg(m_text));
    return args;
}

void ServerMethodCommand::execute(const QList<RpcValue> &inValues)
{
    if (!m_prepared)
        prepare();
    // Clearing happens before the exchange, so objects handed out earlier are released even when
    // the call then throws.
    m_owned.clear();
    m_values.clear();
    takeResult(m_connection.exchange(RpcMessage::execute(m_text, arguments(m_params, inValues))));
}

void ServerMethodCommand::prepareAndExecute(const QList<RpcParam> &expected, const QList<RpcValue> &inValues)
{
    m_owned.clear();
    m_values.clear();
    // The call is laid out from expected, because the server's list is not known until the replies
    // arrive.
    const QList<RpcValue> args = arguments(expected, inValues);
    QList<RpcMessage> replies =
        m_connection.exchangeAll({RpcMessage::prepare(m_text), RpcMessage::execute(m_text, args)});
    // The preparation is kept even when the call itself fails, as a separate preparation would be.
    if (replies.at(0).op == RpcMessage::Op::Error)
        throw RpcError(replies.at(0).code, replies.at(0).message);
    takeParameters(replies.at(0), expected);
    if (replies.at(1).op == RpcMessage::Op::Error)
        throw RpcError(replies.at(1).code, replies.at(1).message);
    takeResult(std::move(replies[1]));
}

void ServerMethodCommand::takeResult(RpcMessage reply)
{
    // The reply must carry one value for every declared position, In and Result positions
    // included.
    if (reply.op != RpcMessage::Op::Result || reply.values.size() != m_params.size())
        throw RpcError(RpcErrorCode::Transport, u"Unexpected reply to %1"_s.arg(m_text));
    for (qsizetype i = 0; i < m_params.size(); ++i) {
        const RpcParam &p = m_params.at(i);
        RpcValue &v = reply.values[i];
        // Values at In positions are replaced by null. Only out and result positions are
        // conformed, and conform may rewrite them, for example an in-range Int64 becomes Int32.
        if (p.direction == RpcDirection::In) {
            v = RpcValue::null();
            continue;
        }
        QString error;
        if (!RpcValueCodec::conform(v, p.kind, &error))
            throw RpcError(RpcErrorCode::Transport, u"%1: bad value for %2: %3"_s.arg(m_text, p.name, error));
    }
    m_values = std::move(reply.values);
}

int ServerMethodCommand::outPosition(int k) const
{
    int seen = 0;
    for (qsizetype i = 0; i < m_params.size(); ++i) {
        // Only Out positions are counted, and k is zero-based: for [In, Out, Out], k = 1 gives 2.
        if (m_params.at(i).direction == RpcDirection::Out && seen++ == k)
            return int(i);
    }
    return -1;
}

int ServerMethodCommand::resultPosition() const
{
    // A result is recognised only at the last position.
    if (!m_params.isEmpty() && m_params.constLast().direction == RpcDirection::Result)
        return int(m_params.size() - 1);
    return -1;
}

void ServerMethodCommand::checkPosition(int position, RpcKind kind) const
{
    // The kind compared is the declared one in m_params, which conform has already reconciled with
    // the received value.
    if (position < 0 || position >= m_values.size() || m_params.at(position).kind != kind)
        throw InvalidOperationError(u"%1: no %2 value at position %3"_s.arg(m_text, rpcKindName(kind)).arg(position));
}

const RpcValue &ServerMethodCommand::value(int position) const
{
    if (position < 0 || position >= m_values.size())
        throw InvalidOperationError(u"%1: no value at position %2"_s.arg(m_text).arg(position));
    return m_values.at(position);
}

qint32 ServerMethodCommand::int32At(int position) const
{
    checkPosition(position, RpcKind::Int32);
    // conform has narrowed the value into Int32 range, so this cast keeps it.
    return qint32(m_values.at(position).number);
}

qint64 ServerMethodCommand::int64At(int position) const
{
    checkPosition(position, RpcKind::Int64);
    return m_values.at(position).number;
}

double ServerMethodCommand::doubleAt(int position) const
{
    checkPosition(position, RpcKind::Double);
    return m_values.at(position).real;
}

bool ServerMethodCommand::boolAt(int position) const
{
    checkPosition(position, RpcKind::Bool);
    // A bool is carried in number; any non-zero value reads as true.
    return m_values.at(position).number != 0;
}

QString ServerMethodCommand::textAt(int position) const
{
    checkPosition(position, RpcKind::Text);
    return m_values.at(position).text;
}

QByteArray ServerMethodCommand::tableBytesAt(int position) const
{
    checkPosition(position, RpcKind::Packet);
    return m_values.at(position).bytes;
}

TableReader *ServerMethodCommand::readerAt(int position)
{
    checkPosition(position, RpcKind::Reader);
    const RpcValue &v = m_values.at(position);
    if (v.isNull())
        return nullptr;
    QString error;
    // The bytes are parsed anew on each call, and a parse failure is raised as Transport.
    std::unique_ptr<TableReader> reader = TableReader::open(v.bytes, &error);
    if (!reader)
        throw RpcError(RpcErrorCode::Transport, u"%1: unreadable table: %2"_s.arg(m_text, error));
    return own(std::move(reader));
}

QBuffer *ServerMethodCommand::streamAt(int position)
{
    checkPosition(position, RpcKind::Stream);
    const RpcValue &v = m_values.at(position);
    if (v.isNull())
        return nullptr;
    auto buffer = std::make_unique<QBuffer>();
    // The buffer serves the result bytes read-only and stays owned until the next execution.
    buffer->setData(v.bytes);
    buffer->open(QIODevice::ReadOnly);
    return own(std::move(buffer));
}

QJsonArray *ServerMethodCommand::jsonArrayAt(int position)
{
    checkPosition(position, RpcKind::Json);
    const RpcValue &v = m_values.at(position);
    if (v.isNull())
        return nullptr;
    // Each call parses the JSON text again and hands out a separate owned array.
    return own(std::make_unique<QJsonArray>(QJsonDocument::fromJson(v.bytes).array()));
}
