#pragma once

#include <QElapsedTimer>
#include <QObject>
#include <QTimer>

#include <algorithm>
#include <chrono>
#include <functional>
#include <memory>
#include <utility>

namespace covenly {

class ClockTimer;

// The program's sense of time: a monotonic "now" and the single-shot timers that run on it. Every pause
// the program waits out (the autosave's, the preview's, how long Undo is offered, how long a message
// shows, how long the update check waits) runs on the current clock, so a test can put a clock of its
// own in place and move time on at once instead of waiting for it. Used on the UI thread only.
class Clock {
public:
    virtual ~Clock() = default;

    // Monotonic time since an origin of the clock's choosing.
    virtual std::chrono::milliseconds now() const = 0;

    // The clock timers start on from now on: the system's, unless a test put another in place.
    static Clock& current();
    // Puts `clock` in place (none: the system's again) and gives the one it replaces. Timers already
    // running stay on the clock they were started on.
    static Clock* setCurrent(Clock* clock);

protected:
    friend class ClockTimer;
    // Called by a timer when it starts (its due time is set) and when it stops or goes away.
    virtual void arm(ClockTimer& timer) = 0;
    virtual void disarm(ClockTimer& timer) = 0;
    // For a clock that fires a timer it armed, or that goes away and leaves a timer it armed stopped.
    static void fire(ClockTimer& timer);
    static void detach(ClockTimer& timer);
};

// A single-shot timer on the current clock: start() runs the callback once after the interval, unless
// stop() (or another start(), which begins the interval again) comes first. The callback runs on the
// thread that started the timer (from its event loop on the system clock), never from within start().
class ClockTimer {
public:
    explicit ClockTimer(std::function<void()> onTimeout)
        : onTimeout_(std::move(onTimeout)) {}
    ~ClockTimer() { stop(); }
    ClockTimer(const ClockTimer&) = delete;
    ClockTimer& operator=(const ClockTimer&) = delete;

    void start(std::chrono::milliseconds interval) {
        stop();
        clock_ = &Clock::current();
        due_ = clock_->now() + std::max(interval, std::chrono::milliseconds(0));
        active_ = true;
        clock_->arm(*this);
    }
    void stop() {
        if (active_) {
            active_ = false;
            clock_->disarm(*this);
        }
    }
    bool isActive() const { return active_; }
    // When the callback runs, on the clock the timer was started on.
    std::chrono::milliseconds due() const { return due_; }
    // How long until then; zero when it is not running.
    std::chrono::milliseconds remaining() const {
        return active_ ? std::max(due_ - clock_->now(), std::chrono::milliseconds(0))
                       : std::chrono::milliseconds(0);
    }

    // Runs `callback` once after `interval`, unless `context` is destroyed first.
    static void singleShot(std::chrono::milliseconds interval, QObject* context,
                           std::function<void()> callback);

private:
    friend class Clock;
    friend class SystemClock;
    void fire() {
        active_ = false;
        onTimeout_();
    }

    std::function<void()> onTimeout_;
    Clock* clock_ = nullptr;
    std::chrono::milliseconds due_{0};
    bool active_ = false;
    // The system clock's own timer for this one, made when first needed.
    std::unique_ptr<QTimer> systemTimer_;
};

// Real time: QElapsedTimer's monotonic clock, and a precise QTimer per clock timer (a coarse one may
// fire up to 5 % early, before a pause in typing is over).
class SystemClock final : public Clock {
public:
    std::chrono::milliseconds now() const override { return std::chrono::milliseconds(origin().elapsed()); }

protected:
    void arm(ClockTimer& timer) override {
        if (!timer.systemTimer_) {
            timer.systemTimer_ = std::make_unique<QTimer>();
            timer.systemTimer_->setSingleShot(true);
            timer.systemTimer_->setTimerType(Qt::PreciseTimer);
            QObject::connect(timer.systemTimer_.get(), &QTimer::timeout, [&timer] { timer.fire(); });
        }
        timer.systemTimer_->start(timer.remaining());
    }
    void disarm(ClockTimer& timer) override {
        if (timer.systemTimer_) {
            timer.systemTimer_->stop();
        }
    }

private:
    static const QElapsedTimer& origin() {
        static const QElapsedTimer started = [] {
            QElapsedTimer elapsed;
            elapsed.start();
            return elapsed;
        }();
        return started;
    }
};

namespace detail {
inline SystemClock systemClock;
inline Clock* currentClock = &systemClock;
} // namespace detail

inline Clock& Clock::current() {
    return *detail::currentClock;
}

inline Clock* Clock::setCurrent(Clock* clock) {
    Clock* previous = detail::currentClock;
    detail::currentClock = clock != nullptr ? clock : &detail::systemClock;
    return previous == &detail::systemClock ? nullptr : previous;
}

inline void Clock::fire(ClockTimer& timer) {
    timer.fire();
}

inline void Clock::detach(ClockTimer& timer) {
    timer.active_ = false;
}

inline void ClockTimer::singleShot(std::chrono::milliseconds interval, QObject* context,
                                   std::function<void()> callback) {
    // The timer lives in an object owned by the context, so it goes when the context goes.
    // The callback is taken out before it runs, since running it may destroy the context and so the holder.
    class Holder : public QObject {
    public:
        Holder(QObject* parent, std::function<void()> then)
            : QObject(parent)
            , then_(std::move(then))
            , timer([this] {
                std::function<void()> run = std::move(then_);
                deleteLater();
                run();
            }) {}
        std::function<void()> then_;
        ClockTimer timer;
    };
    auto* holder = new Holder(context, std::move(callback));
    holder->timer.start(interval);
}

} // namespace covenly
