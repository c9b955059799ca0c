#pragma once

#include <QString>

#include <chrono>
#include <mutex>

namespace covenly::cli {

// Reports a batch on standard error: every failure and note as its own line, and, when standard error is
// a terminal, one progress line redrawn in place ("12/40 done, 1 failed"). Safe to call from any thread.
class BatchProgress {
public:
    BatchProgress(int total, bool showProgressLine);
    ~BatchProgress();

    void report(const QString& message);
    void finishedOne(bool failed);

private:
    void drawLocked(bool force);
    void clearLineLocked();

    std::mutex mutex_;
    const int total_;
    const bool showLine_;
    int done_ = 0;
    int failures_ = 0;
    bool lineShown_ = false;
    std::chrono::steady_clock::time_point lastDraw_{};
};

// True when standard error is a terminal.
bool standardErrorIsTerminal();

// Sends all that is written to standard error from now on nowhere. Safe in any thread.
void silenceStandardError();

} // namespace covenly::cli
