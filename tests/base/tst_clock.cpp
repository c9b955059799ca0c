#include "base/Clock.h"
#include "support/ManualClock.h"

#include <QObject>
#include <QStringList>
#include <QTest>

#include <memory>

using namespace std::chrono_literals;
using namespace Qt::StringLiterals;
using covenly::ClockTimer;
using covenly::testing::ManualClock;

class ClockTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Timers fire at their own due time, in due order, ties in start order, including one a callback
    // starts inside the step; a restarted timer counts from the restart, a stopped one never fires.
    void manualClockFiresInDueOrder() {
        ManualClock clock;
        QStringList fired;
        ClockTimer late([&] { fired << u"late@%1"_s.arg(clock.now().count()); });
        ClockTimer early([&] { fired << u"early@%1"_s.arg(clock.now().count()); });
        ClockTimer tie([&] { fired << u"tie@%1"_s.arg(clock.now().count()); });
        ClockTimer chained([&] { fired << u"chained@%1"_s.arg(clock.now().count()); });
        ClockTimer starter([&] {
            fired << u"starter@%1"_s.arg(clock.now().count());
            chained.start(50ms);
        });
        ClockTimer stopped([&] { fired << u"stopped"_s; });

        late.start(300ms);
        early.start(100ms);
        tie.start(100ms);
        starter.start(200ms);
        stopped.start(150ms);
        stopped.stop();
        late.start(400ms); // restarted: now due at 400

        clock.advance(99ms);
        QVERIFY(fired.isEmpty());
        QCOMPARE(early.remaining(), 1ms);
        clock.advance(301ms);
        QCOMPARE(fired, (QStringList{u"early@100"_s, u"tie@100"_s, u"starter@200"_s, u"chained@250"_s,
                                     u"late@400"_s}));
        QCOMPARE(clock.now(), 400ms);
        QCOMPARE(clock.armedCount(), 0);
        QVERIFY(!late.isActive());
        QCOMPARE(late.remaining(), 0ms);
    }

    // A single shot goes with its context; a timer destroyed while armed leaves the clock; a clock that
    // goes first leaves its timers stopped.
    void lifetimes() {
        int ran = 0;
        {
            ManualClock clock;
            auto context = std::make_unique<QObject>();
            ClockTimer::singleShot(10ms, context.get(), [&] { ++ran; });
            ClockTimer::singleShot(10ms, nullptr, [&] { ran += 10; });
            context.reset();
            {
                ClockTimer gone([&] { ran += 100; });
                gone.start(5ms);
                QCOMPARE(clock.armedCount(), 2);
            }
            QCOMPARE(clock.armedCount(), 1);
            clock.advance(10ms);
            QCOMPARE(ran, 10);
        }
        std::unique_ptr<ClockTimer> outlives;
        {
            ManualClock clock;
            outlives = std::make_unique<ClockTimer>([&] { ++ran; });
            outlives->start(1s);
        }
        QVERIFY(!outlives->isActive());
        outlives.reset();
        QCOMPARE(ran, 10);
    }

    // With no clock put in place, timers run on real time through the event loop, never early.
    void systemClockRunsInRealTime() {
        covenly::Clock& clock = covenly::Clock::current();
        const std::chrono::milliseconds started = clock.now();
        std::chrono::milliseconds firedAt{-1};
        ClockTimer timer([&] { firedAt = clock.now(); });
        timer.start(30ms);
        QVERIFY(timer.isActive());
        QTRY_VERIFY(!timer.isActive());
        QVERIFY(firedAt - started >= 30ms);
    }
};

QTEST_GUILESS_MAIN(ClockTest)
#include "tst_clock.moc"
