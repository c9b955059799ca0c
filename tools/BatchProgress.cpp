/*
 * Counts finished items and writes messages and the running count to standard error, under one
 * mutex so that threads do not mix their lines. A message first erases the progress line; the next
 * finishedOne draws it again at once, since the redraw interval holds back only a line still
 * shown. The methods ending in Locked need the mutex held by their caller.
 */
#include "BatchProgress.h"

#include <cstdio>

#ifdef Q_OS_WIN
#include <io.h>
#else
#include <fcntl.h>
#include <unistd.h>
#endif

namespace covenly::cli {

using namespace Qt::StringLiterals;

namespace {

// Often enough to look alive, rarely enough that a fast batch does not spend its time drawing.
constexpr auto kRedrawInterval = std::chrono::milliseconds(100);

void writeError(const QString& text) {
    const QByteArray bytes = text.toUtf8();
    std::fwrite(bytes.constData(), 1, size_t(bytes.size()), stderr);
    std::fflush(stderr);
}

} // namespace

bool standardErrorIsTerminal() {
#ifdef Q_OS_WIN
    return _isatty(_fileno(stderr)) != 0;
#else
    return ::isatty(STDERR_FILENO) == 1;
#endif
}

void silenceStandardError() {
#ifndef Q_OS_WIN
    // Descriptor 2 is replaced, not closed, so later writes still succeed and no file opened later
    // can take its number. If the open fails, output continues as before.
    const int nowhere = ::open("/dev/null", O_WRONLY | O_CLOEXEC);
    if (nowhere >= 0) {
        ::dup2(nowhere, STDERR_FILENO);
        ::close(nowhere);
    }
#endif
}

BatchProgress::BatchProgress(int total, bool showProgressLine)
    : total_(total)
    , showLine_(showProgressLine) {
    std::lock_guard lock(mutex_);
    drawLocked(true);
}

BatchProgress::~BatchProgress() {
    std::lock_guard lock(mutex_);
    drawLocked(true);
    if (lineShown_)
        writeError(u"\n"_s);
}

void BatchProgress::report(const QString& message) {
    std::lock_guard lock(mutex_);
    clearLineLocked();
    writeError(message + u'\n');
}

void BatchProgress::finishedOne(bool failed) {
    std::lock_guard lock(mutex_);
    ++done_;
    if (failed)
        ++failures_;
    // The last item skips the interval: with 40 items, 40/40 appears even when 39/40 was drawn 5
    // ms earlier.
    drawLocked(done_ == total_);
}

void BatchProgress::drawLocked(bool force) {
    if (!showLine_)
        return;
    const auto now = std::chrono::steady_clock::now();
    // A skipped draw loses nothing, as the counts are already updated and the next draw shows
    // them.
    if (!force && lineShown_ && now - lastDraw_ < kRedrawInterval)
        return;
    lastDraw_ = now;
    QString line = u"\rcovenly: "_s + QString::number(done_) + u'/' + QString::number(total_) + u" done"_s;
    if (failures_ > 0)
        line += u", "_s + QString::number(failures_) + u" failed"_s;
    writeError(line + u"\x1b[K"_s);
    lineShown_ = true;
}

void BatchProgress::clearLineLocked() {
    if (!lineShown_)
        return;
    writeError(u"\r\x1b[K"_s);
    lineShown_ = false;
}

} // namespace covenly::cli
