#include "StopSignals.h"

#include <QtGlobal>

#ifndef Q_OS_WIN
#include <csignal>
#include <mutex>
#include <pthread.h>
#include <thread>
#endif

namespace covenly::cli {

#ifdef Q_OS_WIN

StopCleanup::StopCleanup(std::function<void()> /*cleanUp*/) {}
StopCleanup::~StopCleanup() = default;

#else

namespace {

// Shared with the watching thread, which lives until the process ends and may still wait while the
// process exits: made once and never destroyed, so it is never used after its end.
struct Watch {
    std::mutex mutex;
    std::function<void()> cleanUp; // empty when nothing needs tidying
};

sigset_t stopSignals() {
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, SIGINT);
    sigaddset(&set, SIGTERM);
    sigaddset(&set, SIGHUP);
    return set;
}

[[noreturn]] void watchForStop(Watch* watch) {
    const sigset_t set = stopSignals();
    int signal = 0;
    while (sigwait(&set, &signal) != 0) {
    }
    // Held until the process ends: a StopCleanup that ends meanwhile waits rather than dropping what the
    // clean-up uses.
    watch->mutex.lock();
    if (watch->cleanUp)
        watch->cleanUp();
    // Ends as the signal would have: the parent sees the process killed by it.
    std::signal(signal, SIG_DFL);
    sigset_t only;
    sigemptyset(&only);
    sigaddset(&only, signal);
    pthread_sigmask(SIG_UNBLOCK, &only, nullptr);
    std::raise(signal);
    std::_Exit(128 + signal); // not reached
}

Watch& watch() {
    static Watch* const shared = [] {
        auto* made = new Watch;
        const sigset_t set = stopSignals();
        pthread_sigmask(SIG_BLOCK, &set, nullptr);
        std::thread(watchForStop, made).detach();
        return made;
    }();
    return *shared;
}

} // namespace

StopCleanup::StopCleanup(std::function<void()> cleanUp) {
    Watch& shared = watch();
    std::lock_guard lock(shared.mutex);
    shared.cleanUp = std::move(cleanUp);
}

StopCleanup::~StopCleanup() {
    Watch& shared = watch();
    std::lock_guard lock(shared.mutex);
    shared.cleanUp = nullptr;
}

#endif

} // namespace covenly::cli
