#include "storage/DocumentStoreWriter.h"

#include <QtGlobal>

namespace covenly {

DocumentStoreWriter::DocumentStoreWriter()
    : thread_([this] { runQueue(); }) {}

DocumentStoreWriter::~DocumentStoreWriter() {
    {
        std::lock_guard lock(mutex_);
        stopping_ = true;
    }
    wake_.notify_one();
    // The tasks hold the store's shared part, never the writer, so the writer is not ended from its own
    // thread.
    Q_ASSERT(!isWriterThread());
    thread_.join();
}

void DocumentStoreWriter::enqueue(std::function<void()> job) {
    {
        std::lock_guard lock(mutex_);
        queue_.push_back(std::move(job));
    }
    wake_.notify_one();
}

void DocumentStoreWriter::runQueue() {
    for (;;) {
        std::function<void()> job;
        {
            std::unique_lock lock(mutex_);
            wake_.wait(lock, [this] { return stopping_ || !queue_.empty(); });
            if (queue_.empty()) {
                return; // stopping, and every task handed in has run
            }
            job = std::move(queue_.front());
            queue_.pop_front();
        }
        job();
    }
}

} // namespace covenly
