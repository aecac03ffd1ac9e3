/*
 * Converts RpcValue to and from CBOR and checks a decoded value against a declared kind. write
 * picks the CBOR form from the value's kind. read works from the CBOR type alone: integers come
 * back as Int64, byte strings as Stream, tagged bytes or text as Json, and maps as either a
 * callback or a table kept as raw bytes. conform then narrows such a wire-shaped value to the kind
 * a method position declares, relabelling, converting or rejecting it, and parses the text for the
 * JSON kinds.
 */
#include "platform/rpc/RpcValueCodec.h"

#include "platform/rpc/CborReading.h"
#include "platform/rpc/CborWriter.h"

#include <QCborStreamReader>
#include <QJsonDocument>
#include <QJsonParseError>

#include <limits>

using namespace Qt::StringLiterals;

namespace RpcValueCodec {

void write(CborWriter &writer, const RpcValue &value)
{
    switch (value.kind) {
    case RpcValue::Kind::Null:
        writer.null();
        return;
    case RpcValue::Kind::Int32:
    case RpcValue::Kind::Int64:
        // Both integer kinds share one CBOR integer; read returns Int64, and conform restores
        // Int32 where declared.
        writer.integer(value.number);
        return;
    case RpcValue::Kind::Double:
        writer.float64(value.real);
        return;
    case RpcValue::Kind::Bool:
        writer.boolean(value.number != 0);
        return;
    case RpcValue::Kind::Text:
        writer.text(QStringView(value.text));
        return;
    case RpcValue::Kind::Json:
        // The tag marks a byte string as JSON text, so read can tell it apart from a Stream.
        writer.tag(JsonTag);
        writer.bytes(value.bytes);
        return;
    case RpcValue::Kind::Stream:
        writer.bytes(value.bytes);
        return;
    case RpcValue::Kind::Table:
        // An empty buffer is no table at all; splicing it in would break the frame.
        if (value.bytes.isEmpty())
            writer.null();
        else
            writer.raw(value.bytes);
        return;
    case RpcValue::Kind::Callback:
        writer.startMap(2);
        writer.text(u"channel");
        writer.text(QStringView(value.text));
        writer.text(u"id");
        writer.integer(value.number);
        return;
    }
}

namespace {

bool fail(QString *error, const QString &message)
{
    *error = message;
    return false;
}

// Inside a map whose first key was already read: the callback {channel, id}.
bool readCallback(QCborStreamReader &reader, QString firstKey, RpcValue *value, QString *error)
{
    RpcValue callback;
    callback.kind = RpcValue::Kind::Callback;
    bool haveChannel = false;
    bool haveId = false;
    // read has already consumed the first key to tell a callback from a table, so the loop starts
    // with that key in hand.
    QString key = std::move(firstKey);
    for (;;) {
        if (key == u"channel") {
            if (!CborReading::readText(reader, &callback.text))
                return fail(error, u"callback channel is not text"_s);
            haveChannel = true;
        } else if (key == u"id") {
            if (!CborReading::readInteger(reader, &callback.number))
                return fail(error, u"callback id is not an integer"_s);
            haveId = true;
        } else if (!reader.next()) {
            return fail(error, u"malformed callback value"_s);
        }
        if (!reader.hasNext())
            break;
        if (!CborReading::readText(reader, &key))
            return fail(error, u"callback keys must be text"_s);
    }
    // Both channel and id must have appeared, and *value is written only after the map has closed.
    if (!reader.leaveContainer() || !haveChannel || !haveId)
        return fail(error, u"a callback needs channel and id"_s);
    *value = callback;
    return true;
}

} // namespace

// frame must be the same bytes the reader reads, because table values are cut from it using the
// reader's offsets.
bool read(QCborStreamReader &reader, const QByteArray &frame, RpcValue *value, QString *error)
{
    switch (reader.type()) {
    case QCborStreamReader::UnsignedInteger:
    case QCborStreamReader::NegativeInteger: {
        qint64 n = 0;
        if (!CborReading::readInteger(reader, &n))
            return fail(error, u"integer out of the 64-bit range"_s);
        *value = RpcValue::int64(n);
        return true;
    }
    case QCborStreamReader::Float16:
    case QCborStreamReader::Float:
    case QCborStreamReader::Double: {
        double d = 0;
        // Half, single and double precision all arrive as Double.
        CborReading::readFloat(reader, &d);
        *value = RpcValue::fromDouble(d);
        return true;
    }
    case QCborStreamReader::SimpleType:
        if (reader.isNull()) {
            // next() moves past the simple value, so the caller continues at the following item.
            reader.next();
            *value = RpcValue::null();
            return true;
        }
        if (reader.isBool()) {
            const bool b = reader.toBool();
            reader.next();
            *value = RpcValue::boolean(b);
            return true;
        }
        return fail(error, u"unsupported simple value"_s);
    case QCborStreamReader::String: {
        QString s;
        if (!CborReading::readText(reader, &s))
            return fail(error, u"malformed text"_s);
        *value = RpcValue::fromText(s);
        return true;
    }
    case QCborStreamReader::ByteArray: {
        QByteArray b;
        if (!CborReading::readBytes(reader, &b))
            return fail(error, u"malformed byte string"_s);
        *value = RpcValue::stream(b);
        return true;
    }
    case QCborStreamReader::Tag: {
        if (reader.toTag() != QCborTag(JsonTag))
            return fail(error, u"unsupported tag %1"_s.arg(quint64(reader.toTag())));
        // Steps from the tag to the value it wraps.
        reader.next();
        QByteArray json;
        if (reader.isByteArray()) {
            if (!CborReading::readBytes(reader, &json))
                return fail(error, u"malformed JSON value"_s);
        } else if (reader.isString()) {
            QString text;
            if (!CborReading::readText(reader, &text))
                return fail(error, u"malformed JSON value"_s);
            // JSON given as a text string is stored as its UTF-8 bytes, the same form as the
            // byte-string case.
            json = text.toUtf8();
        } else {
            return fail(error, u"tag 262 must hold the JSON text"_s);
        }
        *value = RpcValue::json(json);
        return true;
    }
    case QCborStreamReader::Map: {
        // The offset of the map's own header is taken before entering, so the table bytes kept
        // below include that header.
        const qint64 start = reader.currentOffset();
        if (!reader.enterContainer())
            return fail(error, u"malformed map"_s);
        if (!reader.hasNext()) {
            reader.leaveContainer();
            return fail(error, u"empty map is neither a table nor a callback"_s);
        }
        QString key;
        if (!CborReading::readText(reader, &key))
            return fail(error, u"map keys must be text"_s);
        // Only the first key decides: a map that starts with channel or id is a callback, and one
        // that starts with columns or rows is a table.
        if (key == u"channel" || key == u"id")
            return readCallback(reader, key, value, error);
        if (key != u"columns" && key != u"rows")
            return fail(error, u"unknown map value (key \"%1\")"_s.arg(key));
        // A table: skip it whole and keep its bytes as they came; the table reader parses them.
        while (reader.hasNext()) {
            if (!reader.next())
                return fail(error, u"malformed table"_s);
        }
        if (!reader.leaveContainer())
            return fail(error, u"malformed table"_s);
        *value = RpcValue::table(frame.mid(start, reader.currentOffset() - start));
        return true;
    }
    default:
        return fail(error, u"unsupported value"_s);
    }
}

// Reader, packet, stream, json, object and callback accept null; int32, int64, double, bool and
// text do not.
bool nullAllowed(RpcKind kind)
{
    switch (kind) {
    case RpcKind::Reader:
    case RpcKind::Packet:
    case RpcKind::Stream:
    case RpcKind::Json:
    case RpcKind::Object:
    case RpcKind::Callback:
        return true;
    default:
        return false;
    }
}

namespace {

bool checkJson(const QByteArray &text, bool wantObject, QString *error)
{
    QJsonParseError parseError;
    // Parsing confirms that the text is one well-formed document before its top-level shape is
    // checked.
    const QJsonDocument document = QJsonDocument::fromJson(text, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return fail(error, u"broken JSON: %1 at offset %2"_s.arg(parseError.errorString()).arg(parseError.offset));
    if (wantObject && !document.isObject())
        return fail(error, u"a record object must be a JSON object"_s);
    if (!wantObject && !document.isArray())
        return fail(error, u"expected a JSON array"_s);
    return true;
}

} // namespace

bool conform(RpcValue &value, RpcKind kind, QString *error)
{
    const QString expected = rpcKindName(kind);
    if (value.isNull()) {
        if (nullAllowed(kind))
            return true;
        return fail(error, u"null where %1 is expected"_s.arg(expected));
    }
    const auto mismatch = [&] { return fail(error, u"%1 expected"_s.arg(expected)); };
    const bool integer = value.kind == RpcValue::Kind::Int32 || value.kind == RpcValue::Kind::Int64;
    switch (kind) {
    case RpcKind::Int32:
        if (!integer)
            return mismatch();
        // The range is checked before relabelling: an Int64 of 3000000000 is refused for int32
        // rather than truncated.
        if (value.number < std::numeric_limits<qint32>::min() || value.number > std::numeric_limits<qint32>::max())
            return fail(error, u"%1 is outside the int32 range"_s.arg(value.number));
        value.kind = RpcValue::Kind::Int32;
        return true;
    case RpcKind::Int64:
        if (!integer)
            return mismatch();
        value.kind = RpcValue::Kind::Int64;
        return true;
    case RpcKind::Double:
        if (integer)
            value = RpcValue::fromDouble(double(value.number));
        // mismatch sets the error and returns false, so any other kind yields false here.
        return value.kind == RpcValue::Kind::Double || mismatch();
    case RpcKind::Bool:
        return value.kind == RpcValue::Kind::Bool || mismatch();
    case RpcKind::Text:
        return value.kind == RpcValue::Kind::Text || mismatch();
    case RpcKind::Reader:
    case RpcKind::Packet:
        return value.kind == RpcValue::Kind::Table || mismatch();
    case RpcKind::Stream:
        return value.kind == RpcValue::Kind::Stream || mismatch();
    case RpcKind::Json:
    case RpcKind::Object:
        if (value.kind != RpcValue::Kind::Json)
            return mismatch();
        // Json needs a top-level array and Object a top-level object; the bytes themselves stay
        // unchanged.
        return checkJson(value.bytes, kind == RpcKind::Object, error);
    case RpcKind::Callback:
        return value.kind == RpcValue::Kind::Callback || mismatch();
    }
    // Reached only for a kind value outside the enum.
    return mismatch();
}

} // namespace RpcValueCodec
