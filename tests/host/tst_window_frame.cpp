// The built program on a real X server, with and without a reparenting window manager: where its outer
// frame lands, read from outside with the X tools, as the user sees it.
#include <QDeadlineTimer>
#include <QProcess>
#include <QRect>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

#include "host/XSession.h"

#include <optional>

using namespace Qt::StringLiterals;

using namespace covenly::test;

namespace {

constexpr int kWaitMs = kXWaitMs;

std::optional<QString> programWindowInfo(const QString& display) {
    return runTool(display, findTool(u"xwininfo"_s), {u"-name"_s, u"Mailsift"_s});
}

QString windowIdIn(const QString& info) {
    static const QRegularExpression idPattern(u"Window id: (0x[0-9a-f]+)"_s);
    return idPattern.match(info).captured(1);
}

// The outer rectangle of the program's window in screen pixels: the client window's place less the
// frame the window manager put around it (none without one).
std::optional<QRect> outerFrame(const QString& display) {
    const auto info = programWindowInfo(display);
    if (!info) {
        return std::nullopt;
    }
    const auto number = [&info](const QString& label) {
        const QRegularExpression pattern(QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s);
        const QRegularExpressionMatch match = pattern.match(*info);
        return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
    };
    const QString id = windowIdIn(*info);
    const auto x = number(u"Absolute upper-left X"_s);
    const auto y = number(u"Absolute upper-left Y"_s);
    const auto width = number(u"Width"_s);
    const auto height = number(u"Height"_s);
    if (id.isEmpty() || !x || !y || !width || !height) {
        return std::nullopt;
    }
    QRect frame(*x, *y, *width, *height);
    const auto extents = runTool(display, findTool(u"xprop"_s), {u"-id"_s, id, u"_NET_FRAME_EXTENTS"_s});
    const QRegularExpression extentsPattern(u"= (\\d+), (\\d+), (\\d+), (\\d+)"_s);
    if (extents) {
        if (const QRegularExpressionMatch m = extentsPattern.match(*extents); m.hasMatch()) {
            // left, right, top, bottom
            frame.adjust(-m.captured(1).toInt(), -m.captured(3).toInt(), m.captured(2).toInt(),
                         m.captured(4).toInt());
        }
    }
    return frame;
}

QString describe(const std::optional<QRect>& rect) {
    if (!rect) {
        return u"no window"_s;
    }
    return u"(%1, %2) %3 x %4"_s.arg(rect->x()).arg(rect->y()).arg(rect->width()).arg(rect->height());
}

// Asks where the outer frame stands until it is near `expected`, for kWaitMs of wall time (each look
// runs two X tools): the frame once it is, nothing when it never was.
std::optional<QRect> waitForOuterFrame(const QString& display, const QRect& expected, int tolerance) {
    const auto near = [&expected, tolerance](const std::optional<QRect>& frame) {
        return frame && qAbs(frame->left() - expected.left()) <= tolerance &&
               qAbs(frame->top() - expected.top()) <= tolerance &&
               qAbs(frame->right() - expected.right()) <= tolerance &&
               qAbs(frame->bottom() - expected.bottom()) <= tolerance;
    };
    std::optional<QRect> frame;
    const QDeadlineTimer deadline(kWaitMs);
    while (!near(frame = outerFrame(display)) && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    return near(frame) ? frame : std::nullopt;
}

} // namespace

class TstWindowFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outerFrameStandsWhereItShould_data();
    void outerFrameStandsWhereItShould();
    void outerFrameFollowsAFrameReportedLate();
};

void TstWindowFrame::outerFrameStandsWhereItShould_data() {
    QTest::addColumn<bool>("withWindowManager");
    QTest::addColumn<QString>("screen");
    QTest::addColumn<QString>("scale");
    QTest::addColumn<QRect>("expected");
    QTest::addColumn<int>("tolerance"); // pixels; scaled margins are rounded on their way through
    QTest::newRow("no window manager")
        << false << u"1920x1080x24"_s << u"1"_s << QRect(10, 10, 1280, 720) << 0;
    QTest::newRow("openbox") << true << u"1920x1080x24"_s << u"1"_s << QRect(10, 10, 1280, 720) << 0;
    // 910 x 512 logical pixels: the window is fitted into the screen from (10, 10) on.
    QTest::newRow("openbox, 1366 x 768 at 1.5")
        << true << u"1366x768x24"_s << u"1.5"_s << QRect(15, 15, 1350, 753) << 2;
    QTest::newRow("no window manager, 1366 x 768 at 1.5")
        << false << u"1366x768x24"_s << u"1.5"_s << QRect(15, 15, 1350, 753) << 2;
}

void TstWindowFrame::outerFrameStandsWhereItShould() {
    QFETCH(bool, withWindowManager);
    QFETCH(QString, screen);
    QFETCH(QString, scale);
    QFETCH(QRect, expected);
    QFETCH(int, tolerance);
    if (const QString missing = missingXTool(withWindowManager); !missing.isEmpty()) {
        QSKIP(qPrintable(missing + u" is not installed"_s));
    }

    XSession session;
    QVERIFY2(session.start(screen, withWindowManager), "the X server or the window manager did not start");
    QTemporaryDir dataHome(scratchFolder() + u"/data-XXXXXX"_s);
    QProcess program;
    QVERIFY2(startOnDisplay(program, QStringLiteral(MAILSIFT_PATH), session.display(), dataHome.path(),
                            {{u"QT_SCALE_FACTOR"_s, scale}}),
             qPrintable(program.errorString()));

    const std::optional<QRect> frame = waitForOuterFrame(session.display(), expected, tolerance);
    QVERIFY2(frame,
             qPrintable(u"the outer frame stands at %1"_s.arg(describe(outerFrame(session.display())))));

    program.terminate();
    QVERIFY(program.waitForFinished(kWaitMs));
    QCOMPARE(program.exitCode(), 0);
}

// A window manager may report its frame only after the window is on screen and placed, with no
// change to the window itself: the report alone moves the window so the frame stands where it should.
// The test plays that window manager: it announces the frame property on the root window and later
// sets it on the program's window; without a window manager the server places the window as asked.
void TstWindowFrame::outerFrameFollowsAFrameReportedLate() {
    if (const QString missing = missingXTool(false); !missing.isEmpty()) {
        QSKIP(qPrintable(missing + u" is not installed"_s));
    }
    const QRect expected(10, 10, 1280, 720);
    XSession session;
    QVERIFY2(session.start(u"1920x1080x24"_s, false), "the X server did not start");
    const QString xprop = findTool(u"xprop"_s);
    QVERIFY(runTool(session.display(), xprop,
                    {u"-root"_s, u"-f"_s, u"_NET_SUPPORTED"_s, u"32a"_s, u"-set"_s, u"_NET_SUPPORTED"_s,
                     u"_NET_FRAME_EXTENTS"_s}));
    QTemporaryDir dataHome(scratchFolder() + u"/data-XXXXXX"_s);
    QProcess program;
    QVERIFY2(startOnDisplay(program, QStringLiteral(MAILSIFT_PATH), session.display(), dataHome.path()),
             qPrintable(program.errorString()));
    QVERIFY2(waitForOuterFrame(session.display(), expected, 0),
             qPrintable(u"before the report the outer frame stands at %1"_s.arg(
                 describe(outerFrame(session.display())))));

    const auto info = programWindowInfo(session.display());
    QVERIFY(info);
    // left, right, top, bottom
    QVERIFY(runTool(session.display(), xprop,
                    {u"-id"_s, windowIdIn(*info), u"-f"_s, u"_NET_FRAME_EXTENTS"_s, u"32c"_s, u"-set"_s,
                     u"_NET_FRAME_EXTENTS"_s, u"4, 4, 24, 4"_s}));
    QVERIFY2(waitForOuterFrame(session.display(), expected, 0),
             qPrintable(u"after the report the outer frame stands at %1"_s.arg(
                 describe(outerFrame(session.display())))));

    program.terminate();
    QVERIFY(program.waitForFinished(kWaitMs));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstWindowFrame)
#include "tst_window_frame.moc"
