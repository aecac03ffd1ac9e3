#pragma once

#include <QApplication>
#include <QKeyEvent>
#include <QString>
#include <QWidget>

// Types text into a widget as key events carrying each character, Turkish letters included
// (QTest's key clicks take Latin-1 only).
inline void yaz(QWidget *hedef, const QString &metin)
{
    for (const QChar c : metin) {
        QKeyEvent basma(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(hedef, &basma);
        QKeyEvent birakma(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
        QApplication::sendEvent(hedef, &birakma);
    }
}
