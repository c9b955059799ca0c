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
    sigset_t signals; // the stop signals the process did not inherit as ignored
    std::mutex mutex;
    std::function<void()> cleanUp; // empty when nothing needs tidying
};

[[noreturn]] void watchForStop(Watch* watch) {
    int signal = 0;
    while (sigwait(&watch->signals, &signal) != 0) {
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
        sigemptyset(&made->signals);
        for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
            // A signal the process was started to ignore (SIGHUP under nohup, SIGINT in a background
            // job) stays ignored: a blocked signal would be kept for the watcher rather than dropped.
            struct sigaction current {};
            if (sigaction(signal, nullptr, &current) == 0 && current.sa_handler != SIG_IGN)
                sigaddset(&made->signals, signal);
        }
        pthread_sigmask(SIG_BLOCK, &made->signals, nullptr);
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
