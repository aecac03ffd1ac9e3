#pragma once

#include "listener/MethodRegistry.h"
#include "platform/table/TablePacket.h"
#include "server/ServerMethodCatalogue.h"

#include <QHash>

#include <mutex>

// A registry implementing every catalogue method by recording its arguments and answering each out
// or result position with a value that names the position: int32 100+p, int64 1000+p, double p+0.5,
// bool true, text "t<p>", a one-row table, a stream of streamSize bytes, JSON "[<call number>]",
// and for record objects the JSON set in objects (null when none). Methods listed in failures
// raise their text.
class RecordingRegistry
{
public:
    RecordingRegistry()
    {
        for (const ServerMethodInfo &info : ServerMethodCatalogue::instance().methods()) {
            registry.add(info.name, [this](const MethodArgs &args, const CallContext &) {
                return answer(args.method(), args.values());
            });
        }
    }

    QList<RpcValue> lastArgs(const QString &method) const
    {
        std::lock_guard lock(m_mutex);
        return m_args.value(method);
    }

    MethodRegistry registry;
    // Set before calls start.
    QHash<QString, QByteArray> objects;
    QHash<QString, QString> failures;
    int streamSize = 5;

private:
    QList<RpcValue> answer(const ServerMethodInfo &info, const QList<RpcValue> &args)
    {
        int call = 0;
        {
            std::lock_guard lock(m_mutex);
            m_args.insert(info.name, args);
            call = ++m_calls[info.name];
        }
        if (failures.contains(info.name))
            throw MethodError(failures.value(info.name));
        QList<RpcValue> values;
        for (int p = 0; p < info.params.size(); ++p) {
            const RpcParam &param = info.params.at(p);
            if (param.direction == RpcDirection::In) {
                values.append(RpcValue::null());
                continue;
            }
            switch (param.kind) {
            case RpcKind::Int32:
                values.append(RpcValue::int32(100 + p));
                break;
            case RpcKind::Int64:
                values.append(RpcValue::int64(1000 + p));
                break;
            case RpcKind::Double:
                values.append(RpcValue::fromDouble(p + 0.5));
                break;
            case RpcKind::Bool:
                values.append(RpcValue::boolean(true));
                break;
            case RpcKind::Text:
                values.append(RpcValue::fromText(QStringLiteral("t%1").arg(p)));
                break;
            case RpcKind::Reader:
            case RpcKind::Packet: {
                TableWriter writer({{QStringLiteral("CALL"), FieldType::Int32, 0}});
                writer.addRow({call});
                values.append(RpcValue::table(writer.finish()));
                break;
            }
            case RpcKind::Stream:
                values.append(RpcValue::stream(QByteArray(streamSize, char('a' + call % 26))));
                break;
            case RpcKind::Json:
                values.append(RpcValue::json(QByteArray::number(call).prepend('[').append(']')));
                break;
            case RpcKind::Object:
                values.append(objects.contains(info.name) ? RpcValue::json(objects.value(info.name))
                                                          : RpcValue::null());
                break;
            case RpcKind::Callback:
                values.append(RpcValue::null());
                break;
            }
        }
        return values;
    }

    mutable std::mutex m_mutex;
    QHash<QString, QList<RpcValue>> m_args;
    QHash<QString, int> m_calls;
};
