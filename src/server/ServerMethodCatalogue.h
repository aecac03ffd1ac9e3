#pragma once

#include "platform/rpc/RpcKind.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringView>

// One method of the server class: its name, command text and parameter list (the result, where there
// is one, last), with the positions the call frame needs.
struct ServerMethodInfo
{
    int slot = -1; // place in the server's declaration order
    QString name;
    QString command; // "TServerMethods1." + name
    QList<RpcParam> params;
    QList<int> inPositions;
    QList<int> outPositions;
    int resultPosition = -1;

    bool hasResult() const { return resultPosition >= 0; }
};

// The methods of the server class in declaration order: the one description used by the proxy, the
// server's dispatcher and the prepare reply.
class ServerMethodCatalogue
{
public:
    static constexpr int MethodCount = 102;
    // Our own methods beyond the server class (see docs/protocol.md, "Extensions"); their slots
    // follow the class's.
    static constexpr int ExtensionCount = 6;
    static constexpr int SlotCount = MethodCount + ExtensionCount;

    static const ServerMethodCatalogue &instance();
    static QString commandPrefix() { return QStringLiteral("TServerMethods1."); }

    // The server class's methods, in its order.
    const QList<ServerMethodInfo> &methods() const { return m_methods; }
    const QList<ServerMethodInfo> &extensions() const { return m_extensions; }
    // Both by name, extensions included.
    const ServerMethodInfo *find(QStringView name) const;
    // By command text: "TServerMethods1.<name>".
    const ServerMethodInfo *findCommand(QStringView command) const;

private:
    ServerMethodCatalogue();

    QList<ServerMethodInfo> m_methods;
    QList<ServerMethodInfo> m_extensions;
    QHash<QString, int> m_byName;
};
