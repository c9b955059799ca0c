#pragma once

#include "pdf/PdfFontSet.h"

#include <QException>
#include <QFuture>
#include <QPromise>
#include <QThreadPool>

#include <exception>
#include <memory>
#include <type_traits>

namespace covenly {

// The one thread every PDF is built on. Pango keeps a font map with its caches per thread, so a fresh
// thread pays for filling them on its first document; one thread that never ends pays once.
class PdfWorker {
public:
    static QThreadPool& pool();

    // Runs `job` on the PDF thread. An exception from the job fails the future; a non-Qt exception
    // arrives as QUnhandledException.
    template <typename Job> static auto run(Job job) -> QFuture<std::invoke_result_t<Job>> {
        using Result = std::invoke_result_t<Job>;
        auto promise = std::make_shared<QPromise<Result>>();
        QFuture<Result> future = promise->future();
        promise->start();
        pool().start([promise, job = std::move(job)]() mutable {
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

    // A tiny document built once after start-up, so that the first real build finds the thread's font
    // caches filled. Failure is harmless and only logged.
    static QFuture<void> warmUp(PdfFontSet fonts);
};

} // namespace covenly
