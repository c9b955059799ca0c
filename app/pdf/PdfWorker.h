#pragma once

#include "pdf/PdfFontSet.h"

#include "base/Futures.h"

#include <QFuture>
#include <QThreadPool>

#include <type_traits>

namespace covenly {

// The one thread every PDF is built on. Pango keeps a font map with its caches per thread, so a fresh
// thread pays for filling them on its first document; one thread that never ends pays once.
class PdfWorker {
public:
    static OneThreadWorker& worker();
    static QThreadPool& pool() { return worker().pool(); }

    // Runs `job` on the PDF thread. An exception from the job fails the future; a non-Qt exception
    // arrives as QUnhandledException.
    template <typename Job> static auto run(Job job) -> QFuture<std::invoke_result_t<Job>> {
        return worker().run(std::move(job));
    }

    // A tiny document built once after start-up, so that the first real build finds the thread's font
    // caches filled. Failure is harmless and only logged.
    static QFuture<void> warmUp(PdfFontSet fonts);
};

} // namespace covenly
