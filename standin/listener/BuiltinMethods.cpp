#include "listener/BuiltinMethods.h"

#include "listener/MethodRegistry.h"

#include <algorithm>

namespace {

// Reversed by code point, so characters outside the basic plane stay whole.
QString reversed(const QString &text)
{
    QList<uint> codePoints = text.toUcs4();
    std::reverse(codePoints.begin(), codePoints.end());
    return QString::fromUcs4(reinterpret_cast<const char32_t *>(codePoints.constData()), codePoints.size());
}

} // namespace

void registerBuiltinMethods(MethodRegistry &registry)
{
    registry.add(QStringLiteral("EchoString"), [](const QList<RpcValue> &args, const CallContext &) {
        return QList<RpcValue>{RpcValue::null(), RpcValue::fromText(args.at(0).text)};
    });
    registry.add(QStringLiteral("ReverseString"), [](const QList<RpcValue> &args, const CallContext &) {
        return QList<RpcValue>{RpcValue::null(), RpcValue::fromText(reversed(args.at(0).text))};
    });
}
