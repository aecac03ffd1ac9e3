#pragma once

#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>

// A work step in the background and its completion step on the UI thread. The work step builds
// what it returns (a fresh table's contents, a record, bytes); the completion step receives it and
// puts it in place. A worker never writes into an object a window owns.

// The completion step of a work step returning T: it receives the value (nothing for void).
template <class T> struct AwaitCompletionOf
{
    using type = std::function<void(T)>;
};
template <> struct AwaitCompletionOf<void>
{
    using type = std::function<void()>;
};
template <class T> using AwaitCompletion = typename AwaitCompletionOf<T>::type;

template <class T = void> class IAwait
{
public:
    virtual ~IAwait() = default;
    // Submits the work step to the shared pool and returns at once. When the work step has ended
    // the completion step runs on the UI thread, also when the work step threw (then with a
    // default-built value, after which the failure goes to the general error report); it does not
    // run when the context object is destroyed meanwhile.
    virtual void Await(AwaitCompletion<T> completion) = 0;
};

namespace ArkaplanDetail {
// Runs work on the shared pool, then completion on the UI thread while context lives. A failure
// escaping work is reported after the completion step.
void start(QPointer<QObject> context, std::function<void()> work, std::function<void()> completion);
} // namespace ArkaplanDetail

template <class T = void> class TAwait : public IAwait<T>
{
public:
    TAwait(QObject *context, std::function<T()> work) : FContext(context), FAsync(std::move(work)) {}

    void Await(AwaitCompletion<T> completion) override
    {
        if constexpr (std::is_void_v<T>) {
            ArkaplanDetail::start(FContext, std::move(FAsync), std::move(completion));
        } else {
            // The value passes from the worker to the UI thread through this slot; the steps never
            // run at the same time.
            auto slot = std::make_shared<std::optional<T>>();
            ArkaplanDetail::start(
                FContext, [slot, work = std::move(FAsync)] { slot->emplace(work()); },
                [slot, completion = std::move(completion)] {
                    completion(slot->has_value() ? std::move(**slot) : T{});
                });
        }
    }

private:
    QPointer<QObject> FContext;
    std::function<T()> FAsync;
};

// Nothing runs until Await is called. The context is the window the steps act on; it must live on
// the UI thread.
template <class Work> std::shared_ptr<IAwait<std::invoke_result_t<Work &>>> Arkaplan(QObject *context, Work work)
{
    using T = std::invoke_result_t<Work &>;
    return std::make_shared<TAwait<T>>(context, std::function<T()>(std::move(work)));
}
