#pragma once

#include <QAbstractButton>
#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>
#include <QTimer>

// Answers the toolkit's own message boxes while a test drives a window: every box that comes up
// is recorded ("title|text") and closed with its first button.
class BoxCatcher : public QObject
{
public:
    BoxCatcher()
    {
        m_timer.setInterval(10);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            for (QWidget *w : QApplication::topLevelWidgets()) {
                auto *box = qobject_cast<QMessageBox *>(w);
                if (!box || !box->isVisible() || m_seen.contains(box))
                    continue;
                m_seen.append(box);
                boxes.append(box->windowTitle() + u'|' + box->text());
                box->buttons().first()->click();
            }
        });
        m_timer.start();
    }

    QStringList boxes;

private:
    QTimer m_timer;
    QList<QPointer<QMessageBox>> m_seen;
};
