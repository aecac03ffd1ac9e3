/*
 * Converts the listed record types to and from a JSON envelope of "type", "id" and "fields", where
 * "fields" holds each field under its wire name in list order and record lists nest the same
 * envelope. Writer builds the bytes by hand to keep that order, while Reader checks a parsed
 * QJsonDocument against each record's visitFields and reports the first mismatch with a dotted
 * path. Dates travel as day numbers and non-finite doubles as null. The templates are instantiated
 * only for the types at the end of the file.
 */
#include "records/RecordJson.h"

#include "platform/table/DayNumber.h"
#include "records/TAcilisEkranlar.h"
#include "records/TAcilisEkranlariki.h"
#include "records/TMobilCariBilgisi.h"
#include "records/TMobilSepetler.h"
#include "records/TMobilStoklar.h"
#include "records/TSiparisDipAyrinti.h"
#include "records/TSonucBilgisi.h"
#include "records/TTusSonuclari.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonValue>
#include <QStringList>

#include <cmath>
#include <limits>

using namespace Qt::StringLiterals;

namespace {

// Every record type this file handles; the Reader uses it only to tell a known type in the wrong
// place from a name it does not know at all.
const QStringList &knownTypes()
{
    static const QStringList types{
        TSonucBilgisi::typeName(),   TSiparisDipAyrinti::typeName(), TTusSonuclari::typeName(),
        TMobilStok::typeName(),      TMobilStoklar::typeName(),      TMobilSepet::typeName(),
        TMobilSepetler::typeName(),  TMobilCariBilgisi::typeName(),  TAcilisEkran::typeName(),
        TAcilisEkranlar::typeName(), TAcilisEkranlariki::typeName(),
    };
    return types;
}

// Whitespace around the literal is ignored, so " null\n" counts as well.
bool isNullLiteral(const QByteArray &json)
{
    return json.trimmed() == "null";
}

// Writes the object form with its keys in declaration order, which QJsonObject would sort.
class Writer
{
public:
    template <class R> void object(const R &record)
    {
        m_out += "{\"type\":";
        text(R::typeName());
        // Ids count up from 1 across the whole output, nested records included, in the order their
        // objects open: a record with two list items gets 1, and its items get 2 and 3.
        m_out += ",\"id\":" + QByteArray::number(m_nextId++) + ",\"fields\":{";
        bool first = true;
        R::visitFields(record, [this, &first](const char *name, const auto &value) {
            // visitFields passes no index, so the first flag decides where a comma goes.
            if (!first)
                m_out += ',';
            first = false;
            m_out += '"';
            m_out += name;
            m_out += "\":";
            write(value);
        });
        m_out += "}}";
    }

    // Moves the buffer out, so a Writer yields its output once.
    QByteArray take() { return std::move(m_out); }

private:
    void write(qint32 value) { m_out += QByteArray::number(value); }
    void write(bool value) { m_out += value ? "true" : "false"; }
    void write(double value)
    {
        // NaN and the infinities have no JSON number form and are written as null, which
        // read(double) turns back into NaN.
        if (std::isfinite(value))
            m_out += QByteArray::number(value, 'g', QLocale::FloatingPointShortest);
        else
            m_out += "null";
    }
    // Dates are written as DayNumber's number for them; read(QDateTime) checks that number and
    // converts it back.
    void write(const QDateTime &value) { write(DayNumber::fromDateTime(value)); }
    void write(const QString &value) { text(value); }
    template <class R> void write(const std::vector<std::unique_ptr<R>> &items)
    {
        m_out += '[';
        for (std::size_t i = 0; i < items.size(); ++i) {
            if (i > 0)
                m_out += ',';
            object(*items[i]);
        }
        m_out += ']';
    }

    void text(const QString &value)
    {
        static const char hex[] = "0123456789abcdef";
        m_out += '"';
        for (const char c : value.toUtf8()) {
            const auto byte = static_cast<unsigned char>(c);
            if (c == '"' || c == '\\') {
                m_out += '\\';
                m_out += c;
            } else if (byte < 0x20) {
                m_out += "\\u00";
                m_out += hex[byte >> 4];
                m_out += hex[byte & 0xf];
            } else {
                m_out += c;
            }
        }
        m_out += '"';
    }

    QByteArray m_out;
    int m_nextId = 1;
};

// Names the JSON kind for error messages; only bools and numbers show their value, so string
// contents never reach a message.
QString describe(const QJsonValue &value)
{
    switch (value.type()) {
    case QJsonValue::Null:
        return u"null"_s;
    case QJsonValue::Bool:
        return value.toBool() ? u"true"_s : u"false"_s;
    case QJsonValue::Double:
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    case QJsonValue::String:
        return u"a string"_s;
    case QJsonValue::Array:
        return u"an array"_s;
    case QJsonValue::Object:
        return u"an object"_s;
    // Undefined, which value() returns for a missing key, falls through to "nothing".
    case QJsonValue::Undefined:
        break;
    }
    return u"nothing"_s;
}

// Fills records from parsed JSON; the first failure stops it and keeps its message.
class Reader
{
public:
    // Checks the envelope before any field: an object, a type string matching R, an optional
    // numeric id whose value is not used, and a fields object.
    template <class R> std::unique_ptr<R> object(const QJsonValue &value, const QString &path)
    {
        if (!value.isObject())
            return failed<R>(path, u"an object was expected, got "_s + describe(value));
        const QJsonObject object = value.toObject();
        const QJsonValue type = object.value("type"_L1);
        if (!type.isString())
            return failed<R>(path, u"\"type\" must be a string, got "_s + describe(type));
        if (type.toString() != R::typeName()) {
            if (knownTypes().contains(type.toString()))
                return failed<R>(path, u"expected type %1, got %2"_s.arg(R::typeName(), type.toString()));
            return failed<R>(path, u"unknown type \"%1\""_s.arg(type.toString()));
        }
        const QJsonValue id = object.value("id"_L1);
        if (!id.isUndefined() && !id.isDouble())
            return failed<R>(path, u"\"id\" must be a number, got "_s + describe(id));
        const QJsonValue fields = object.value("fields"_L1);
        if (!fields.isObject())
            return failed<R>(path, u"\"fields\" must be an object, got "_s + describe(fields));

        const QJsonObject pairs = fields.toObject();
        // A fresh record keeps its defaults for every field the JSON leaves out, and keys the
        // record does not declare are ignored.
        auto record = std::make_unique<R>();
        bool ok = true;
        R::visitFields(*record, [&](const char *name, auto &field) {
            // visitFields cannot be stopped, so after the first failure the remaining fields are
            // skipped here, which keeps that failure's message.
            if (!ok)
                return;
            const auto it = pairs.constFind(QLatin1StringView(name));
            if (it != pairs.constEnd())
                ok = read(*it, field,
                          path.isEmpty() ? QString::fromLatin1(name) : QString(path + u'.' + QLatin1StringView(name)));
        });
        if (!ok)
            return nullptr;
        return record;
    }

    const QString &error() const { return m_error; }

private:
    // An empty path means the top level, where the message stands alone.
    bool fail(const QString &path, const QString &message)
    {
        m_error = path.isEmpty() ? message : QString(path + u": "_s + message);
        return false;
    }
    template <class R> std::unique_ptr<R> failed(const QString &path, const QString &message)
    {
        fail(path, message);
        return nullptr;
    }

    bool read(const QJsonValue &value, qint32 &field, const QString &path)
    {
        if (!value.isDouble())
            return fail(path, u"a 32-bit integer was expected, got "_s + describe(value));
        const double number = value.toDouble();
        // Rejects fractions such as 2.5, then values outside qint32 such as 3000000000, before the
        // cast.
        if (number != std::floor(number))
            return fail(path, u"a 32-bit integer was expected, got the fraction "_s + describe(value));
        if (number < std::numeric_limits<qint32>::min() || number > std::numeric_limits<qint32>::max())
            return fail(path, u"%1 does not fit in a 32-bit integer"_s.arg(describe(value)));
        field = qint32(number);
        return true;
    }
    bool read(const QJsonValue &value, double &field, const QString &path)
    {
        // null is accepted and read as NaN, the form Writer uses for non-finite values.
        if (value.isNull()) {
            field = std::numeric_limits<double>::quiet_NaN();
            return true;
        }
        if (!value.isDouble())
            return fail(path, u"a number was expected, got "_s + describe(value));
        field = value.toDouble();
        return true;
    }
    bool read(const QJsonValue &value, bool &field, const QString &path)
    {
        if (!value.isBool())
            return fail(path, u"true or false was expected, got "_s + describe(value));
        field = value.toBool();
        return true;
    }
    bool read(const QJsonValue &value, QString &field, const QString &path)
    {
        if (!value.isString())
            return fail(path, u"a string was expected, got "_s + describe(value));
        field = value.toString();
        return true;
    }
    bool read(const QJsonValue &value, QDateTime &field, const QString &path)
    {
        if (!value.isDouble())
            return fail(path, u"a day number was expected, got "_s + describe(value));
        // The range is checked before conversion, and the message names the accepted years.
        if (!DayNumber::isRepresentable(value.toDouble()))
            return fail(path, u"the day number %1 is outside the years 1 to 9999"_s.arg(describe(value)));
        field = DayNumber::toDateTime(value.toDouble());
        return true;
    }
    template <class R> bool read(const QJsonValue &value, std::vector<std::unique_ptr<R>> &field, const QString &path)
    {
        if (!value.isArray())
            return fail(path, u"an array was expected, got "_s + describe(value));
        const QJsonArray array = value.toArray();
        // Builds into a local vector, so the field is left as it was when any element fails.
        std::vector<std::unique_ptr<R>> items;
        items.reserve(std::size_t(array.size()));
        for (qsizetype i = 0; i < array.size(); ++i) {
            auto item = object<R>(array.at(i), path + u'[' + QString::number(i) + u']');
            if (!item)
                return false;
            items.push_back(std::move(item));
        }
        field = std::move(items);
        return true;
    }

    QString m_error;
};

QString failureText(const QString &typeName, const QString &reason)
{
    return u"Cannot read %1 from JSON: %2"_s.arg(typeName, reason);
}

} // namespace

namespace RecordJson {

template <class T> QByteArray marshal(const T &record)
{
    Writer writer;
    writer.object(record);
    return writer.take();
}

template <class T> QByteArray marshalOrNull(const T *record)
{
    // A null pointer becomes the literal null, which unmarshalOrNull accepts.
    return record ? marshal(*record) : QByteArrayLiteral("null");
}

template <class T> std::unique_ptr<T> unmarshal(const QByteArray &json, QString *error)
{
    // error may be null, in which case the reason is dropped; otherwise it reads "Cannot read
    // <type> from JSON: <reason>".
    const auto report = [error](const QString &reason) {
        if (error)
            *error = failureText(T::typeName(), reason);
    };
    // A bare null gets its own message here, while unmarshalOrNull checks for it first and treats
    // it as success.
    if (isNullLiteral(json)) {
        report(u"null where an object was expected"_s);
        return nullptr;
    }
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        report(u"invalid JSON at offset %1: %2"_s.arg(parseError.offset).arg(parseError.errorString()));
        return nullptr;
    }
    // Valid JSON whose top level is not an object stops here.
    if (!document.isObject()) {
        report(u"an object was expected, got an array"_s);
        return nullptr;
    }
    Reader reader;
    auto record = reader.object<T>(document.object(), QString());
    if (!record)
        report(reader.error());
    return record;
}

template <class T> bool unmarshalOrNull(const QByteArray &json, std::unique_ptr<T> *record, QString *error)
{
    // record must not be null; it is cleared first, so it stays empty on failure and after a null
    // literal, which returns true.
    record->reset();
    if (isNullLiteral(json))
        return true;
    *record = unmarshal<T>(json, error);
    return *record != nullptr;
}

// The template bodies live only in this file, so each record type needs one line below to be
// usable from other files.
#define ORVANE_RECORD_JSON(T)                                                                                          \
    template QByteArray marshal<T>(const T &);                                                                         \
    template QByteArray marshalOrNull<T>(const T *);                                                                   \
    template std::unique_ptr<T> unmarshal<T>(const QByteArray &, QString *);                                           \
    template bool unmarshalOrNull<T>(const QByteArray &, std::unique_ptr<T> *, QString *);

ORVANE_RECORD_JSON(TSonucBilgisi)
ORVANE_RECORD_JSON(TSiparisDipAyrinti)
ORVANE_RECORD_JSON(TTusSonuclari)
ORVANE_RECORD_JSON(TMobilStok)
ORVANE_RECORD_JSON(TMobilStoklar)
ORVANE_RECORD_JSON(TMobilSepet)
ORVANE_RECORD_JSON(TMobilSepetler)
ORVANE_RECORD_JSON(TMobilCariBilgisi)
ORVANE_RECORD_JSON(TAcilisEkran)
ORVANE_RECORD_JSON(TAcilisEkranlar)
ORVANE_RECORD_JSON(TAcilisEkranlariki)

} // namespace RecordJson
