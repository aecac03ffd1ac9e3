/*
 * Answers server notifications by running the stored callback and replying true, and ExecuteJson
 * wraps that exchange in JSON text.
 */
#include "server/TGeriBildirim.h"

#include <QJsonArray>
#include <QJsonDocument>

TGeriBildirim::TGeriBildirim(QString ad, std::function<void()> geriBildirimAlQue)
    : FAd(std::move(ad)), FGeriBildirimAlQue(std::move(geriBildirimAlQue))
{
}

QJsonValue TGeriBildirim::Execute(const QJsonValue &Arg)
{
    Q_UNUSED(Arg);
    if (FGeriBildirimAlQue)
        FGeriBildirimAlQue();
    return QJsonValue(true);
}

QByteArray TGeriBildirim::ExecuteJson(const QByteArray &arg)
{
    // Any JSON value, scalars included, is one element of an array.
    const QJsonArray deger = QJsonDocument::fromJson('[' + arg + ']').array();
    // Wrapping in brackets means "5" gives 5 and "1,2" gives 1, while text that fails to parse or
    // an empty argument gives a null value.
    const QJsonValue cevap = Execute(deger.isEmpty() ? QJsonValue() : deger.first());
    // The reply is built as the array [true] and stripped of its brackets, so the text returned is
    // true.
    return QJsonDocument(QJsonArray{cevap}).toJson(QJsonDocument::Compact).mid(1).chopped(1);
}
