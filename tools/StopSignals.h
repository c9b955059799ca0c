#pragma once

#include <functional>

namespace covenly::cli {

// Lets the process tidy up when it is asked to stop. While a StopCleanup lives, SIGINT, SIGTERM and
// SIGHUP no longer end the process at once: a thread of its own runs the clean-up, then ends the process
// by the same signal, as the signal would have. Afterwards those signals end the process at once again.
// A signal the process was started to ignore stays ignored.
//
// The signals are blocked in the thread that makes the first StopCleanup and in every thread started from
// it later; make it before the process starts threads of its own, or one of them may take the signal
// without the clean-up. Nothing happens on Windows.
class StopCleanup {
public:
    explicit StopCleanup(std::function<void()> cleanUp);
    ~StopCleanup(); // waits for a clean-up that is running
    StopCleanup(const StopCleanup&) = delete;
    StopCleanup& operator=(const StopCleanup&) = delete;
};

} // namespace covenly::cli
