#pragma once

#include <QJsonValue>
#include <QString>

#include <functional>

// The receiver of the server's notifications on the callback channel, registered under its name.
// Execute runs on the channel's thread: it does not look at the value, hands the refresh to the main
// window without waiting (GeriBildirimAlQue) and answers true.
class TGeriBildirim
{
public:
    TGeriBildirim(QString ad, std::function<void()> geriBildirimAlQue);

    const QString &ad() const { return FAd; }

    QJsonValue Execute(const QJsonValue &Arg);
    // The channel's form: JSON text in, JSON text out. Text that is no JSON value still counts.
    QByteArray ExecuteJson(const QByteArray &arg);

private:
    QString FAd;
    std::function<void()> FGeriBildirimAlQue;
};
