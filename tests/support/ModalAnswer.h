#pragma once

#include <QApplication>
#include <QDeadlineTimer>
#include <QTimer>
#include <QWidget>
#include <QWindow>

#include <functional>
#include <memory>

// Acts on the next modal window of type T as soon as it is shown (a test's way to answer a dialog
// that the code under test opens with exec()). The action runs once, inside the dialog's own loop.
template <class T> void answerNextModal(std::function<void(T *)> action)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(5);
    auto report = std::make_shared<QDeadlineTimer>(10000);
    QObject::connect(timer, &QTimer::timeout, timer, [timer, action, report] {
        QWidget *active = QApplication::activeModalWidget();
        auto *window = qobject_cast<T *>(active);
        // Another modal window opened over the awaited one (a load finishing meanwhile) must not
        // leave it unanswered.
        if (!window) {
            for (QWidget *candidate : QApplication::topLevelWidgets())
                if (auto *t = qobject_cast<T *>(candidate); t && t->isModal() && t->isVisible())
                    window = t;
        }
        // A click before the window is exposed can land on nothing and leave the dialog open.
        if (!window || !window->isVisible() || !window->windowHandle() || !window->windowHandle()->isExposed()) {
            // A test stuck here would otherwise hang without a word about what is in the way.
            if (active && report->hasExpired()) {
                qWarning("still waiting for a %s; the active modal window is a %s", T::staticMetaObject.className(),
                         active->metaObject()->className());
                report->setRemainingTime(10000);
            }
            return;
        }
        timer->stop();
        timer->deleteLater();
        action(window);
    });
    timer->start();
}
