/*
 * Translates kinds and directions to their wire names and back by scanning two fixed tables of
 * value-and-name pairs. Each mapping is written once and serves both directions.
 */
#include "platform/rpc/RpcKind.h"

#include <array>
#include <utility>

namespace {

// Adding a kind means adding its pair here; otherwise rpcKindName returns an empty string for it
// and rpcKindFromName never yields it.
const std::array<std::pair<RpcKind, QStringView>, 11> kKindNames{{
    {RpcKind::Int32, u"int32"},
    {RpcKind::Int64, u"int64"},
    {RpcKind::Double, u"double"},
    {RpcKind::Bool, u"bool"},
    {RpcKind::Text, u"text"},
    {RpcKind::Reader, u"reader"},
    {RpcKind::Packet, u"packet"},
    {RpcKind::Stream, u"stream"},
    {RpcKind::Json, u"json"},
    {RpcKind::Object, u"object"},
    {RpcKind::Callback, u"callback"},
}};

const std::array<std::pair<RpcDirection, QStringView>, 3> kDirectionNames{{
    {RpcDirection::In, u"in"},
    {RpcDirection::Out, u"out"},
    {RpcDirection::Result, u"result"},
}};

template <class Enum, std::size_t N>
QString nameOf(const std::array<std::pair<Enum, QStringView>, N> &table, Enum value)
{
    for (const auto &[v, name] : table) {
        if (v == value)
            return name.toString();
    }
    // Reached only for a value absent from the table; the caller then receives an empty name.
    return {};
}

template <class Enum, std::size_t N>
bool valueOf(const std::array<std::pair<Enum, QStringView>, N> &table, QStringView name, Enum *value)
{
    for (const auto &[v, n] : table) {
        // Exact, case-sensitive comparison: "Int32" does not match "int32".
        if (n == name) {
            *value = v;
            return true;
        }
    }
    // On failure *value stays untouched, so callers keep any default they set beforehand.
    return false;
}

} // namespace

QString rpcKindName(RpcKind kind)
{
    return nameOf(kKindNames, kind);
}

bool rpcKindFromName(QStringView name, RpcKind *kind)
{
    return valueOf(kKindNames, name, kind);
}

QString rpcDirectionName(RpcDirection direction)
{
    return nameOf(kDirectionNames, direction);
}

bool rpcDirectionFromName(QStringView name, RpcDirection *direction)
{
    return valueOf(kDirectionNames, name, direction);
}
