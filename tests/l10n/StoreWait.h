/*
 * Lets a test wait for a QFuture without stopping event delivery, and read an optional value from
 * it.
 */
#pragma once

#include <QEventLoop>
#include <QFuture>
#include <QFutureWatcher>
#include <QTimer>

namespace covenly::test {

// Spins the event loop until the future has finished (at most timeoutMs).
template <typename T> QFuture<T> waitFor(QFuture<T> future, int timeoutMs = 20000) {
    if (future.isFinished()) {
        return future;
    }
    QFutureWatcher<T> watcher;
    QEventLoop loop;
    QObject::connect(&watcher, &QFutureWatcherBase::finished, &loop, &QEventLoop::quit);
    // A timeout only ends the loop, so the returned future may be unfinished.
    QTimer::singleShot(timeoutMs, &loop, &QEventLoop::quit);
    watcher.setFuture(future);
    if (!future.isFinished()) {
        loop.exec();
    }
    return future;
}

// A timeout, a finish without a result and a nullopt result all come back as nullopt.
inline std::optional<QString> readNow(QFuture<std::optional<QString>> future) {
    future = waitFor(future);
    return future.isFinished() && future.resultCount() > 0 ? future.result() : std::nullopt;
}

} // namespace covenly::test
