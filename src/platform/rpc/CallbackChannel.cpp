/*
 * Owns the callback channel's thread and hands each public call to the worker there as a queued
 * call, so the worker's socket, timers and callback map are touched only on that thread. The
 * caller keeps its own copy of the settings for settings(), and the worker keeps another, which
 * the same calls update.
 */
#include "platform/rpc/CallbackChannel.h"

#include "platform/rpc/CallbackChannelWorker.h"

#include <QThread>

CallbackChannel::CallbackChannel(Settings settings)
    : m_settings(std::move(settings)), m_thread(std::make_unique<QThread>())
{
    m_thread->setObjectName(QStringLiteral("callback channel"));
    auto worker = std::make_unique<CallbackChannelWorker>(m_settings, m_state);
    // Moved before the thread starts, so the worker's timers and the sockets it creates belong to
    // that thread.
    worker->moveToThread(m_thread.get());
    m_worker = worker.release();
    m_thread->start();
}

CallbackChannel::~CallbackChannel()
{
    // The worker and its socket belong to the thread; they end there.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker] { delete worker; }, Qt::BlockingQueuedConnection);
    m_thread->quit();
    m_thread->wait();
}

void CallbackChannel::setHost(const QString &host, quint16 port)
{
    m_settings.host = host;
    m_settings.port = port;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, host, port] { worker->setHost(host, port); }, Qt::QueuedConnection);
}

void CallbackChannel::setAccount(int account)
{
    m_settings.account = account;
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, account] { worker->setAccount(account); }, Qt::QueuedConnection);
}

void CallbackChannel::registerCallback(const QString &name, Callback callback)
{
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, name, callback = std::move(callback)] { worker->add(name, callback); },
        Qt::QueuedConnection);
}

void CallbackChannel::unregisterCallback(const QString &name)
{
    // Blocks until the worker has removed the callback, and withdrawn the subscription when it was
    // the last; called from the channel's own thread, inside a callback for one, the blocking call
    // would not return.
    QMetaObject::invokeMethod(
        m_worker, [worker = m_worker, name] { worker->remove(name); }, Qt::BlockingQueuedConnection);
}
