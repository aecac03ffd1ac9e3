/*
 * Encodes and decodes the server-method messages as CBOR maps. The factory functions fill only the
 * members their op uses. encode writes a map whose entry count depends on the op and on which
 * optional hello fields are set, and toFrame writes that map after a zeroed length header that
 * sealFrame fills in afterwards. fromCbor hands the item to a Decoder, which walks the map through
 * MessageMap::read, stores each known key into an RpcMessage and skips unknown keys. Once the map
 * is read, the Decoder checks that the op and the members it requires are present.
 */
#include "platform/rpc/RpcMessage.h"

#include "platform/rpc/CborReading.h"
#include "platform/rpc/CborWriter.h"
#include "platform/rpc/FrameBuffer.h"
#include "platform/rpc/MessageMap.h"
#include "platform/rpc/RpcError.h"
#include "platform/rpc/RpcValueCodec.h"

#include <QCborStreamReader>

#include <limits>

using namespace Qt::StringLiterals;

namespace {

QStringView opName(RpcMessage::Op op)
{
    switch (op) {
    case RpcMessage::Op::Hello:
        return u"hello";
    case RpcMessage::Op::Prepare:
        return u"prepare";
    case RpcMessage::Op::Prepared:
        return u"prepared";
    case RpcMessage::Op::Execute:
        return u"execute";
    case RpcMessage::Op::Result:
        return u"result";
    case RpcMessage::Op::Error:
        return u"error";
    }
    // An op value outside the listed cases falls back to the error name.
    return u"error";
}

bool opFromName(QStringView name, RpcMessage::Op *op)
{
    // Scans the same names opName gives, so the two stay in step without a second table. An
    // unknown name leaves *op as it was.
    for (auto candidate : {RpcMessage::Op::Hello, RpcMessage::Op::Prepare, RpcMessage::Op::Prepared,
                           RpcMessage::Op::Execute, RpcMessage::Op::Result, RpcMessage::Op::Error}) {
        if (opName(candidate) == name) {
            *op = candidate;
            return true;
        }
    }
    return false;
}

void writeValues(CborWriter &w, const QList<RpcValue> &values)
{
    // The count of values is written before them, as a definite-length array.
    w.startArray(quint64(values.size()));
    for (const RpcValue &v : values)
        RpcValueCodec::write(w, v);
}

void encode(const RpcMessage &m, CborWriter &w)
{
    // An empty server or token is left out of hello rather than sent as empty text.
    const bool withServer = m.op == RpcMessage::Op::Hello && !m.server.isEmpty();
    const bool withToken = m.op == RpcMessage::Op::Hello && !m.token.isEmpty();
    switch (m.op) {
    case RpcMessage::Op::Hello:
        // The declared count must equal the pairs written below. For example, a hello with a
        // server but no token declares 3.
        w.startMap(2 + (withServer ? 1 : 0) + (withToken ? 1 : 0));
        break;
    case RpcMessage::Op::Prepare:
    case RpcMessage::Op::Prepared:
    case RpcMessage::Op::Result:
        w.startMap(2);
        break;
    case RpcMessage::Op::Execute:
    case RpcMessage::Op::Error:
        w.startMap(3);
        break;
    }
    w.text(u"op");
    w.text(opName(m.op));
    switch (m.op) {
    case RpcMessage::Op::Hello:
        w.text(u"version");
        w.integer(m.version);
        if (withServer) {
            w.text(u"server");
            w.text(QStringView(m.server));
        }
        if (withToken) {
            w.text(u"token");
            w.text(QStringView(m.token));
        }
        break;
    case RpcMessage::Op::Prepare:
        w.text(u"command");
        w.text(QStringView(m.command));
        break;
    case RpcMessage::Op::Prepared:
        w.text(u"params");
        w.startArray(quint64(m.params.size()));
        for (const RpcParam &p : m.params) {
            // Each param is a map of exactly three pairs: name, kind and dir.
            w.startMap(3);
            w.text(u"name");
            w.text(QStringView(p.name));
            w.text(u"kind");
            w.text(QStringView(rpcKindName(p.kind)));
            w.text(u"dir");
            w.text(QStringView(rpcDirectionName(p.direction)));
        }
        break;
    case RpcMessage::Op::Execute:
        w.text(u"command");
        w.text(QStringView(m.command));
        w.text(u"args");
        // Execute carries its values under "args" and result under "values". The decoder accepts
        // either key for either op.
        writeValues(w, m.values);
        break;
    case RpcMessage::Op::Result:
        w.text(u"values");
        writeValues(w, m.values);
        break;
    case RpcMessage::Op::Error:
        w.text(u"code");
        w.integer(m.code);
        w.text(u"message");
        w.text(QStringView(m.message));
        break;
    }
}

// Decoding state over one item; every failure is a malformed frame unless a value itself is
// unusable (wrong argument, code 3).
class Decoder
{
public:
    explicit Decoder(const QByteArray &item) : m_item(item), m_reader(item) {}

    std::optional<RpcMessage> run(RpcProblem *problem)
    {
        using MessageMap::Entry;
        // Turns a reader's success flag into the entry verdict that read expects, so a value of
        // the wrong type becomes a bad entry.
        const auto fits = [](bool ok) { return ok ? Entry::Read : Entry::Bad; };
        RpcMessage m;
        bool haveOp = false;
        bool haveValues = false;
        const bool read = MessageMap::read(
            m_reader, m_item.size(),
            [&](const QString &key) {
                if (key == u"op") {
                    const Entry op = MessageMap::readOp(
                        m_reader, [&m](QStringView name) { return opFromName(name, &m.op); }, problem);
                    haveOp = op == Entry::Read;
                    return op;
                }
                if (key == u"version")
                    return fits(readInt(&m.version));
                if (key == u"code")
                    return fits(readInt(&m.code));
                if (key == u"server")
                    return fits(CborReading::readText(m_reader, &m.server));
                if (key == u"token")
                    return fits(CborReading::readText(m_reader, &m.token));
                if (key == u"command")
                    return fits(CborReading::readText(m_reader, &m.command));
                if (key == u"message")
                    return fits(CborReading::readText(m_reader, &m.message));
                if (key == u"params")
                    return fits(readParams(&m.params));
                if (key == u"args" || key == u"values") {
                    // readValues sets the problem itself, with code 3 when a value is well-formed
                    // CBOR but unusable, so this entry is Refused rather than Bad.
                    if (!readValues(&m.values, problem))
                        return Entry::Refused;
                    haveValues = true;
                    return Entry::Read;
                }
                // Unknown keys are skipped whole; a skip that fails is reported as a bad entry.
                return fits(m_reader.next());
            },
            problem);
        if (!read)
            return std::nullopt;
        // Checked only after the whole map, because op may come after the other keys. Until then,
        // values are stored regardless of op.
        if (!haveOp)
            return failed(problem, u"the message has no op"_s);
        // An empty command counts as missing, so a prepare without a command key fails here.
        if ((m.op == RpcMessage::Op::Prepare || m.op == RpcMessage::Op::Execute) && m.command.isEmpty())
            return failed(problem, u"%1 needs a command"_s.arg(opName(m.op)));
        // A present but empty args array passes: haveValues records that the key was seen, not its
        // length.
        if (m.op == RpcMessage::Op::Execute && !haveValues)
            return failed(problem, u"execute needs args"_s);
        return m;
    }

private:
    std::optional<RpcMessage> failed(RpcProblem *problem, const QString &message,
                                     int code = RpcErrorCode::MalformedFrame)
    {
        // Malformed problems go through MessageMap::malformed, so a CBOR stream error replaces the
        // given text.
        if (code == RpcErrorCode::MalformedFrame)
            MessageMap::malformed(m_reader, message, problem);
        else
            *problem = {code, message};
        return std::nullopt;
    }

    bool readInt(int *value)
    {
        qint64 n = 0;
        // Checked against the int range: 2147483648 is refused as a bad entry rather than wrapped.
        if (!CborReading::readInteger(m_reader, &n) || n < std::numeric_limits<int>::min() ||
            n > std::numeric_limits<int>::max())
            return false;
        *value = int(n);
        return true;
    }

    bool readParams(QList<RpcParam> *params)
    {
        // A false from this function becomes a bad "params" entry in read.
        if (!m_reader.isArray() || !m_reader.enterContainer())
            return false;
        while (m_reader.hasNext()) {
            if (!m_reader.isMap() || !m_reader.enterContainer())
                return false;
            RpcParam p;
            while (m_reader.hasNext()) {
                QString key;
                QString text;
                if (!CborReading::readText(m_reader, &key))
                    return false;
                // Missing keys keep RpcParam's defaults (an empty name, kind text and direction
                // in); other keys are skipped.
                if (key == u"name") {
                    if (!CborReading::readText(m_reader, &p.name))
                        return false;
                } else if (key == u"kind") {
                    if (!CborReading::readText(m_reader, &text) || !rpcKindFromName(text, &p.kind))
                        return false;
                } else if (key == u"dir") {
                    if (!CborReading::readText(m_reader, &text) || !rpcDirectionFromName(text, &p.direction))
                        return false;
                } else if (!m_reader.next()) {
                    return false;
                }
            }
            if (!m_reader.leaveContainer())
                return false;
            params->append(p);
        }
        return m_reader.leaveContainer();
    }

    bool readValues(QList<RpcValue> *values, RpcProblem *problem)
    {
        if (!m_reader.isArray() || !m_reader.enterContainer())
            return bool(failed(problem, u"args and values must be arrays"_s));
        while (m_reader.hasNext()) {
            RpcValue v;
            QString error;
            if (!RpcValueCodec::read(m_reader, m_item, &v, &error)) {
                // If the reader is still sound, the CBOR was fine but the value itself was
                // unusable, which is answered as code 3; a broken stream is a malformed frame.
                const int code = m_reader.lastError() == QCborError::NoError ? RpcErrorCode::BadArguments
                                                                             : RpcErrorCode::MalformedFrame;
                // The index is the count already appended, so a failure at the third value reads
                // "value 2: ...".
                return bool(failed(problem, u"value %1: %2"_s.arg(values->size()).arg(error), code));
            }
            values->append(std::move(v));
        }
        if (!m_reader.leaveContainer())
            return bool(failed(problem, u"malformed value list"_s));
        return true;
    }

    // Held by reference, so the Decoder must not outlive the item. RpcValueCodec::read also cuts
    // table bytes from it by reader offsets.
    const QByteArray &m_item;
    QCborStreamReader m_reader;
};

} // namespace

// Only hello sets version, to ProtocolVersion; other factories leave it at 0, and encode writes it
// only for hello.
RpcMessage RpcMessage::hello(const QString &server, const QString &token)
{
    RpcMessage m;
    m.op = Op::Hello;
    m.version = ProtocolVersion;
    m.server = server;
    m.token = token;
    return m;
}

RpcMessage RpcMessage::prepare(const QString &command)
{
    RpcMessage m;
    m.op = Op::Prepare;
    m.command = command;
    return m;
}

RpcMessage RpcMessage::prepared(const QList<RpcParam> &params)
{
    RpcMessage m;
    m.op = Op::Prepared;
    m.params = params;
    return m;
}

RpcMessage RpcMessage::execute(const QString &command, const QList<RpcValue> &args)
{
    RpcMessage m;
    m.op = Op::Execute;
    m.command = command;
    m.values = args;
    return m;
}

RpcMessage RpcMessage::result(const QList<RpcValue> &values)
{
    RpcMessage m;
    m.op = Op::Result;
    m.values = values;
    return m;
}

RpcMessage RpcMessage::error(int code, const QString &message)
{
    RpcMessage m;
    m.op = Op::Error;
    m.code = code;
    m.message = message;
    return m;
}

QByteArray RpcMessage::toCbor() const
{
    CborWriter w;
    encode(*this, w);
    // Moves the writer's buffer out instead of copying it.
    return std::move(w.data());
}

QByteArray RpcMessage::toFrame() const
{
    CborWriter w;
    // Four zero bytes reserve the header, and sealFrame then writes the length of everything
    // encoded after them, so the frame is built once in place.
    w.raw(QByteArray(FrameBuffer::HeaderSize, '\0'));
    encode(*this, w);
    FrameBuffer::sealFrame(w.data());
    return std::move(w.data());
}

std::optional<RpcMessage> RpcMessage::fromCbor(const QByteArray &item, RpcProblem *problem)
{
    // An empty item is refused up front with its own message, before any CBOR is read.
    if (item.isEmpty()) {
        *problem = {RpcErrorCode::MalformedFrame, u"empty frame"_s};
        return std::nullopt;
    }
    return Decoder(item).run(problem);
}
