/*
 * Registers two methods with the registry, each reading the in parameter Value and replying with
 * its text either unchanged or reversed by code point.
 */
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
    registry.add(u"EchoString", [](const MethodArgs &args, const CallContext &) {
        // value() checks no kind, so only the text member is read; a call that sent fewer values
        // than the method declares ends in a MethodError from at().
        return args.reply(RpcValue::fromText(args.value(u"Value").text));
    });
    registry.add(u"ReverseString", [](const MethodArgs &args, const CallContext &) {
        return args.reply(RpcValue::fromText(reversed(args.value(u"Value").text)));
    });
}
