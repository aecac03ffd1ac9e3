/*
 * Fixed texts for a refused sign-in; the lock notice names the time the lock ends.
 */
#include "methods/SignInText.h"

#include <QDateTime>

using namespace Qt::StringLiterals;

QString SignInText::wrongPassword()
{
    return u"Kullanıcı Adı ve Şifre Hatalı Lütfen Tekrar Deneyiniz !"_s;
}

QString SignInText::locked(qint64 untilMs)
{
    constexpr qint64 minuteMs = 60 * 1000;
    // Rounds up to a whole minute, so 90000 ms becomes 120000, while exact minutes stay as they
    // are.
    const qint64 shown = (untilMs + minuteMs - 1) / minuteMs * minuteMs;
    return u"Çok sayıda hatalı giriş denemesi yapıldı; giriş geçici olarak kilitlendi. Kilidin kalkacağı saat: %1"_s
        .arg(QDateTime::fromMSecsSinceEpoch(shown).toString(u"HH:mm"_s));
}
