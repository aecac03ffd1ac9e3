#pragma once

#include "platform/rpc/RpcValue.h"
#include "records/TSonucBilgisi.h"

#include <QList>
#include <QString>

// Checked access to a call's positional values: a value of the wrong kind, a number that is not
// finite or out of range, or a text that is too long ends the call with a MethodError in Turkish
// before anything is changed.
class MethodArgs
{
public:
    explicit MethodArgs(const QList<RpcValue> &args) : m_args(args) {}

    qint32 int32(int position, const QString &name) const;
    // A finite double within [minimum, maximum].
    double number(int position, const QString &name, double minimum, double maximum) const;
    QString text(int position, const QString &name, int maxLength) const;
    TSonucBilgisi session(int position) const;

    // One null per position and the result at the end.
    static QList<RpcValue> reply(int positions, const RpcValue &result);

private:
    const RpcValue &at(int position, const QString &name) const;

    const QList<RpcValue> &m_args;
};
