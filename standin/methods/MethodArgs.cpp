/*
 * Reads a call's positional RpcValues by index, checking each value's kind, range or length, and
 * throws a MethodError naming the parameter on the first failure. Every typed reader goes through
 * at() for the bounds check. reply builds the answer list the other way round.
 */
#include "methods/MethodArgs.h"

#include "listener/MethodRegistry.h"
#include "records/RecordJson.h"

#include <cmath>

using namespace Qt::StringLiterals;

const RpcValue &MethodArgs::at(int position, const QString &name) const
{
    // A position past the end means the caller sent fewer values than the method reads.
    if (position < 0 || position >= m_args.size())
        throw MethodError(u"Eksik parametre: "_s + name);
    return m_args.at(position);
}

qint32 MethodArgs::int32(int position, const QString &name) const
{
    const RpcValue &value = at(position, name);
    // Both integer kinds are accepted, but a 64-bit value outside the 32-bit range, such as
    // 3000000000, is refused instead of being truncated.
    if ((value.kind != RpcValue::Kind::Int32 && value.kind != RpcValue::Kind::Int64) || value.number < INT32_MIN ||
        value.number > INT32_MAX)
        throw MethodError(u"Geçersiz tam sayı parametresi: "_s + name);
    return qint32(value.number);
}

double MethodArgs::number(int position, const QString &name, double minimum, double maximum) const
{
    const RpcValue &value = at(position, name);
    double v = 0;
    if (value.kind == RpcValue::Kind::Double)
        v = value.real;
    else if (value.kind == RpcValue::Kind::Int32 || value.kind == RpcValue::Kind::Int64)
        v = double(value.number);
    else
        throw MethodError(u"Geçersiz sayı parametresi: "_s + name);
    // This is checked before the range test because a NaN compares false against both bounds and
    // would otherwise pass it.
    if (!std::isfinite(v))
        throw MethodError(u"Geçersiz sayı (tanımsız veya sonsuz): "_s + name);
    if (v < minimum || v > maximum)
        throw MethodError(u"%1 %2 ile %3 arasında olmalı."_s.arg(name).arg(minimum).arg(maximum));
    return v;
}

QString MethodArgs::text(int position, const QString &name, int maxLength) const
{
    const RpcValue &value = at(position, name);
    // A null value reads as an empty string rather than an error.
    if (value.kind == RpcValue::Kind::Null)
        return {};
    if (value.kind != RpcValue::Kind::Text)
        throw MethodError(u"Geçersiz metin parametresi: "_s + name);
    // The limit counts QString's UTF-16 units.
    if (value.text.size() > maxLength)
        throw MethodError(u"%1 çok uzun (en çok %2 karakter)."_s.arg(name).arg(maxLength));
    return value.text;
}

TSonucBilgisi MethodArgs::session(int position) const
{
    const RpcValue &value = at(position, u"oturum bilgisi"_s);
    if (value.kind != RpcValue::Kind::Json)
        throw MethodError(u"Oturum bilgisi gönderilmedi."_s);
    QString error;
    std::unique_ptr<TSonucBilgisi> record = RecordJson::unmarshal<TSonucBilgisi>(value.bytes, &error);
    if (!record)
        throw MethodError(u"Oturum bilgisi okunamadı: "_s + error);
    return *record;
}

QList<RpcValue> MethodArgs::reply(int positions, const RpcValue &result)
{
    // The list starts with positions default-constructed values, so for positions 2 the result
    // lands at index 2 of a three-value list.
    QList<RpcValue> values(positions);
    values.append(result);
    return values;
}
