#pragma once

#include <QFuture>
#include <QPromise>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <type_traits>

namespace covenly {

// The document store's own thread. Tasks run on it one at a time, in the order they were handed in.
// Their futures come from promises rather than from a thread pool: a caller that blocks on one waits
// until this thread has run the task, and can never take a queued task over and run it on its own thread,
// ahead of or beside the tasks before it.
class DocumentStoreWriter {
public:
    DocumentStoreWriter();
    // Runs every task handed in before, then ends the thread.
    ~DocumentStoreWriter();
    DocumentStoreWriter(const DocumentStoreWriter&) = delete;
    DocumentStoreWriter& operator=(const DocumentStoreWriter&) = delete;

    // Queues `task` (returning T) and gives the future of its result, or of the exception it throws.
    template <typename T, typename Task> QFuture<T> run(Task task) {
        auto promise = std::make_shared<QPromise<T>>();
        QFuture<T> future = promise->future();
        promise->start();
        enqueue([promise, task = std::move(task)]() mutable {
            try {
                if constexpr (std::is_void_v<T>) {
                    task();
                } else {
                    promise->addResult(task());
                }
            } catch (...) {
                promise->setException(std::current_exception());
            }
            promise->finish();
        });
        return future;
    }

    bool isWriterThread() const { return std::this_thread::get_id() == thread_.get_id(); }

private:
    void enqueue(std::function<void()> job);
    void runQueue();

    std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> queue_;
    bool stopping_ = false;
    std::thread thread_; // last: it starts once the queue exists
};

} // namespace covenly
