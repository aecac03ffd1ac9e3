#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

// A work step in the background and its completion step on the UI thread.
class IAwait
{
public:
    virtual ~IAwait() = default;
    // Submits the work step to the shared pool and returns at once. When the work step has ended
    // the completion step runs on the UI thread, also when the work step threw; it does not run
    // when the context object is destroyed meanwhile.
    virtual void Await(std::function<void()> completion) = 0;
};

class TAwait : public IAwait
{
public:
    TAwait(QObject *context, std::function<void()> work);

    void Await(std::function<void()> completion) override;

private:
    QPointer<QObject> FContext;
    std::function<void()> FAsync;
};

// Nothing runs until Await is called. The context is the window the steps act on; it must live on
// the UI thread.
std::shared_ptr<IAwait> Arkaplan(QObject *context, std::function<void()> work);
