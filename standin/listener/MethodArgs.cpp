/*
 * Reads a call's in values by parameter name against the method's declared parameters, and builds
 * the reply list in the same positions. inPosition maps a name to its index and throws
 * MethodMisuse for a name or kind the declaration lacks. at() then throws MethodError when the
 * call sent fewer values than that position needs. The typed readers add kind, range and length
 * checks on top. reply places the result and out values into a list of nulls sized to all
 * parameters.
 */
#include "listener/MethodArgs.h"

#include "listener/MethodError.h"
#include "records/RecordJson.h"
#include "server/ServerMethodCatalogue.h"

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace {

[[noreturn]] void misuse(const ServerMethodInfo &method, const QString &what)
{
    throw MethodMisuse(u"%1: %2"_s.arg(method.name, what).toStdString());
}

QString shown(QStringView name, QStringView label)
{
    // When a label is given, error messages show it instead of the parameter name.
    return (label.isEmpty() ? name : label).toString();
}

} // namespace

int MethodArgs::inPosition(QStringView name, std::optional<RpcKind> kind) const
{
    for (qsizetype i = 0; i < m_method.params.size(); ++i) {
        const RpcParam &p = m_method.params.at(i);
        if (p.direction != RpcDirection::In || p.name != name)
            continue;
        if (kind && p.kind != *kind)
            misuse(m_method, u"in parameter \"%1\" is %2, not %3"_s.arg(name, rpcKindName(p.kind), rpcKindName(*kind)));
        return int(i);
    }
    misuse(m_method, u"no in parameter \"%1\""_s.arg(name));
}

const RpcValue &MethodArgs::at(QStringView name, std::optional<RpcKind> kind, QStringView label) const
{
    const int position = inPosition(name, kind);
    // Values are matched by position, so a call that sent fewer values than declared lacks the
    // later ones.
    if (position >= m_values.size())
        throw MethodError(u"Eksik parametre: "_s + shown(name, label));
    return m_values.at(position);
}

qint32 MethodArgs::int32(QStringView name, QStringView label) const
{
    const RpcValue &value = at(name, RpcKind::Int32, label);
    // Int64 values are accepted only when they fit: for example, 3000000000 exceeds INT32_MAX
    // (2147483647) and is refused.
    if ((value.kind != RpcValue::Kind::Int32 && value.kind != RpcValue::Kind::Int64) || value.number < INT32_MIN ||
        value.number > INT32_MAX)
        throw MethodError(u"Geçersiz tam sayı parametresi: "_s + shown(name, label));
    return qint32(value.number);
}

double MethodArgs::number(QStringView name, double minimum, double maximum, QStringView label) const
{
    const RpcValue &value = at(name, RpcKind::Double, label);
    double v = 0;
    if (value.kind == RpcValue::Kind::Double)
        v = value.real;
    else if (value.kind == RpcValue::Kind::Int32 || value.kind == RpcValue::Kind::Int64)
        v = double(value.number);
    else
        throw MethodError(u"Geçersiz sayı parametresi: "_s + shown(name, label));
    // NaN would pass both range comparisons below, since every comparison with it is false, so it
    // is refused here.
    if (!std::isfinite(v))
        throw MethodError(u"Geçersiz sayı (tanımsız veya sonsuz): "_s + shown(name, label));
    if (v < minimum || v > maximum)
        throw MethodError(u"%1 %2 ile %3 arasında olmalı."_s.arg(shown(name, label)).arg(minimum).arg(maximum));
    return v;
}

QString MethodArgs::text(QStringView name, int maxLength, QStringView label) const
{
    const RpcValue &value = at(name, RpcKind::Text, label);
    // A null comes back as an empty string; the length limit counts UTF-16 units.
    if (value.kind == RpcValue::Kind::Null)
        return {};
    if (value.kind != RpcValue::Kind::Text)
        throw MethodError(u"Geçersiz metin parametresi: "_s + shown(name, label));
    if (value.text.size() > maxLength)
        throw MethodError(u"%1 çok uzun (en çok %2 karakter)."_s.arg(shown(name, label)).arg(maxLength));
    return value.text;
}

TSonucBilgisi MethodArgs::session(QStringView name) const
{
    const RpcValue &value = at(name, RpcKind::Object, u"oturum bilgisi");
    if (value.kind != RpcValue::Kind::Json)
        throw MethodError(u"Oturum bilgisi gönderilmedi."_s);
    // The access check and the method both read it: it is parsed once per call.
    if (m_session && m_sessionName == name)
        return *m_session;
    // The cache is keyed by name, so another session parameter is parsed anew and replaces it; a
    // failed parse leaves the earlier cache in place.
    QString error;
    std::unique_ptr<TSonucBilgisi> record = RecordJson::unmarshal<TSonucBilgisi>(value.bytes, &error);
    if (!record)
        throw MethodError(u"Oturum bilgisi okunamadı: "_s + error);
    m_sessionName = name.toString();
    m_session = std::move(record);
    return *m_session;
}

const RpcValue &MethodArgs::value(QStringView name) const
{
    return at(name, std::nullopt, {});
}

QList<RpcValue> MethodArgs::nulls() const
{
    // One null per declared parameter, in and out alike, so reply positions line up with params.
    return QList<RpcValue>(m_method.params.size());
}

QList<RpcValue> MethodArgs::reply(const RpcValue &result, const QList<Out> &out) const
{
    if (!m_method.hasResult())
        misuse(m_method, u"the method has no result"_s);
    QList<RpcValue> values = nulls();
    values[m_method.resultPosition] = result;
    for (const Out &o : out) {
        // Out values are found by name among outPositions; a name that is no out parameter throws,
        // and a repeated name overwrites the earlier value.
        const auto it = std::find_if(m_method.outPositions.cbegin(), m_method.outPositions.cend(),
                                     [&](int p) { return m_method.params.at(p).name == o.name; });
        if (it == m_method.outPositions.cend())
            misuse(m_method, u"no out parameter \"%1\""_s.arg(o.name));
        values[*it] = o.value;
    }
    return values;
}

QList<RpcValue> MethodArgs::reply() const
{
    // This is the reverse check: a method that declares a result must answer through the other
    // reply overload.
    if (m_method.hasResult())
        misuse(m_method, u"the method answers with a result"_s);
    return nulls();
}
