#pragma once

#include <QException>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>
#include <utility>

namespace covenly {

// Finished futures, made in one place (Qt renames these calls in later versions).
inline QFuture<void> readyFuture() {
    return QtFuture::makeReadyFuture();
}
template <typename T> QFuture<std::decay_t<T>> readyFuture(T&& value) {
    return QtFuture::makeReadyFuture(std::forward<T>(value));
}
template <typename T> QFuture<T> failedFuture(std::exception_ptr error) {
    return QtFuture::makeExceptionalFuture<T>(std::move(error));
}
template <typename T> QFuture<T> failedFuture(const QException& error) {
    return QtFuture::makeExceptionalFuture<T>(error);
}

// The future of an operation that throws instead of returning a failed future: the throw counts as the
// failure.
template <typename T, typename Start> QFuture<T> startGuarded(Start&& start) {
    try {
        return start();
    } catch (...) {
        return failedFuture<T>(std::current_exception());
    }
}

// A worker of one thread: jobs run one at a time, in the order they were started. A lasting worker keeps
// its thread (and whatever that thread caches) between jobs.
class OneThreadWorker {
public:
    enum class Thread { Expires, Lasts };

    explicit OneThreadWorker(Thread thread = Thread::Expires) {
        pool_.setMaxThreadCount(1);
        if (thread == Thread::Lasts) {
            pool_.setExpiryTimeout(-1);
        }
    }
    OneThreadWorker(const OneThreadWorker&) = delete;
    OneThreadWorker& operator=(const OneThreadWorker&) = delete;

    QThreadPool& pool() { return pool_; }
    bool waitForDone(int timeoutMs = -1) { return pool_.waitForDone(timeoutMs); }

    // Runs `job` on the worker's thread. An exception from the job fails the future; a non-Qt exception
    // arrives as QUnhandledException.
    template <typename Job> auto run(Job job) -> QFuture<std::invoke_result_t<Job>> {
        using Result = std::invoke_result_t<Job>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        pool_.start([promise, job = std::move(job)]() mutable {
            try {
                if constexpr (std::is_void_v<Result>)
                    job();
                else
                    promise->addResult(job());
            } catch (const QException& e) {
                promise->setException(e);
            } catch (...) {
                promise->setException(QUnhandledException(std::current_exception()));
            }
            promise->finish();
        });
        return future;
    }

private:
    QThreadPool pool_;
};

} // namespace covenly
