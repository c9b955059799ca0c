#pragma once

#include "base/Clock.h"

#include <QCoreApplication>

#include <algorithm>
#include <chrono>
#include <vector>

namespace covenly::testing {

// A clock that stands still until the test moves it on. While one exists it is the current clock, so
// every timer the program starts waits for advance(): a test of a ten-second rule takes no time, and a
// test that nothing happens before a deadline proves it at the deadline itself, not by sleeping.
class ManualClock final : public Clock {
public:
    ManualClock() { previous_ = Clock::setCurrent(this); }
    ~ManualClock() override {
        Clock::setCurrent(previous_);
        // A timer still armed here is left stopped; it can no longer reach this clock.
        for (const Armed& armed : armed_) {
            detach(*armed.timer);
        }
    }
    ManualClock(const ManualClock&) = delete;
    ManualClock& operator=(const ManualClock&) = delete;

    std::chrono::milliseconds now() const override { return now_; }

    // Moves time on by `step`, running each timer that falls due on the way at its own time, in the
    // order they fall due (timers due at the same moment in the order they were started), including
    // those the callbacks start. Posted events and queued calls are delivered after each callback, as
    // the event loop would.
    void advance(std::chrono::milliseconds step) {
        const std::chrono::milliseconds target = now_ + step;
        while (true) {
            QCoreApplication::sendPostedEvents();
            auto next = std::min_element(armed_.begin(), armed_.end(), [](const Armed& a, const Armed& b) {
                return a.timer->due() != b.timer->due() ? a.timer->due() < b.timer->due() : a.order < b.order;
            });
            if (next == armed_.end() || next->timer->due() > target) {
                break;
            }
            ClockTimer& timer = *next->timer;
            now_ = std::max(now_, timer.due());
            armed_.erase(next);
            fire(timer);
        }
        now_ = target;
        QCoreApplication::sendPostedEvents();
    }

    // How many timers are running on this clock.
    int armedCount() const { return static_cast<int>(armed_.size()); }

protected:
    void arm(ClockTimer& timer) override { armed_.push_back({&timer, nextOrder_++}); }
    void disarm(ClockTimer& timer) override {
        std::erase_if(armed_, [&timer](const Armed& armed) { return armed.timer == &timer; });
    }

private:
    struct Armed {
        ClockTimer* timer;
        quint64 order;
    };
    std::vector<Armed> armed_;
    quint64 nextOrder_ = 0;
    std::chrono::milliseconds now_{0};
    Clock* previous_ = nullptr;
};

} // namespace covenly::testing
