#pragma once

#include "util/MesajGoster.h"

#include <QList>
#include <QThread>

#include <mutex>

// Stands in for the message dialog in tests: installs itself for its lifetime, answers from a
// queue (MesajSonucu::Yok when the queue is empty) and keeps every request with the thread it
// was presented on.
class ScriptedPresenter : public MessagePresenter
{
public:
    ScriptedPresenter() : m_previous(messagePresenter()) { setMessagePresenter(this); }
    ~ScriptedPresenter() override { setMessagePresenter(m_previous); }
    ScriptedPresenter(const ScriptedPresenter &) = delete;
    ScriptedPresenter &operator=(const ScriptedPresenter &) = delete;

    void enqueue(int answer)
    {
        std::lock_guard lock(m_mutex);
        m_answers.append(answer);
    }

    int present(const MessageRequest &request) override
    {
        std::lock_guard lock(m_mutex);
        m_requests.append(request);
        m_threads.append(QThread::currentThread());
        return m_answers.isEmpty() ? MesajSonucu::Yok : m_answers.takeFirst();
    }

    QList<MessageRequest> requests() const
    {
        std::lock_guard lock(m_mutex);
        return m_requests;
    }

    // The thread each request was presented on, in order.
    QList<QThread *> threads() const
    {
        std::lock_guard lock(m_mutex);
        return m_threads;
    }

private:
    MessagePresenter *m_previous;
    mutable std::mutex m_mutex;
    QList<int> m_answers;
    QList<MessageRequest> m_requests;
    QList<QThread *> m_threads;
};
