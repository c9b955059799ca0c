// The built program on a real X server, with and without a reparenting window manager: where its outer
// frame lands, read from outside with the X tools, as the user sees it.
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QRect>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <csignal>
#include <optional>

using namespace Qt::StringLiterals;

namespace {

constexpr int kStartTimeoutMs = 10000;
constexpr int kWaitMs = 60000;

QString findTool(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

// Runs an X tool against the display and returns its standard output, or nothing when it failed.
std::optional<QString> runTool(const QString& display, const QString& tool, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(kStartTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kStartTimeoutMs)) {
            process.kill();
            process.waitForFinished(kStartTimeoutMs);
        }
    }
}

// A virtual X server on a display number it picks itself, optionally with openbox running on it.
class XSession {
public:
    ~XSession() {
        stop(windowManager_);
        stop(server_);
    }

    bool start(const QString& screen, bool withWindowManager) {
        // -displayfd: the server takes the first free display and names it on standard output. -noreset:
        // by default the server starts over when its last client leaves, refusing clients meanwhile, and
        // the program would meet that right after the readiness check below has left.
        server_.start(findTool(u"Xvfb"_s),
                      {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, screen, u"-nolisten"_s, u"tcp"_s,
                       u"-nolisten"_s, u"unix"_s, u"-noreset"_s});
        if (!server_.waitForStarted(kStartTimeoutMs)) {
            return false;
        }
        QByteArray number;
        QElapsedTimer clock;
        clock.start();
        while (!number.contains('\n') && clock.elapsed() < kWaitMs && server_.state() == QProcess::Running) {
            server_.waitForReadyRead(200);
            number += server_.readAllStandardOutput();
        }
        if (!number.contains('\n')) {
            return false;
        }
        display_ = u":"_s + QString::fromLatin1(number.trimmed());
        // The display is named once the server listens; a client may still be refused while the machine
        // is busy, so the session counts as started once a client has been served.
        if (!answers([this] { return runTool(display_, findTool(u"xwininfo"_s), {u"-root"_s}); })) {
            return false;
        }
        if (!withWindowManager) {
            return true;
        }
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(u"DISPLAY"_s, display_);
        windowManager_.setProcessEnvironment(environment);
        windowManager_.start(findTool(u"openbox"_s), {});
        if (!windowManager_.waitForStarted(kStartTimeoutMs)) {
            return false;
        }
        // The window manager is ready once it has announced itself on the root window.
        return answers([this]() -> std::optional<QString> {
            const auto check =
                runTool(display_, findTool(u"xprop"_s), {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
            return check && check->contains(u"window id"_s) ? check : std::nullopt;
        });
    }

    QString display() const { return display_; }

private:
    // Asks until the question gets an answer, for at most kWaitMs.
    template <typename Question> static bool answers(Question question) {
        QElapsedTimer clock;
        clock.start();
        while (clock.elapsed() < kWaitMs) {
            if (question()) {
                return true;
            }
            QTest::qWait(50);
        }
        return false;
    }

    QProcess server_;
    QProcess windowManager_;
    QString display_;
};

// The outer rectangle of the program's window in screen pixels: the client window's place less the
// frame the window manager put around it (none without one).
std::optional<QRect> outerFrame(const QString& display) {
    const auto info = runTool(display, findTool(u"xwininfo"_s), {u"-name"_s, u"Mailsift"_s});
    if (!info) {
        return std::nullopt;
    }
    const auto number = [&info](const QString& label) {
        const QRegularExpression pattern(QRegularExpression::escape(label) + u":\\s*(-?\\d+)"_s);
        const QRegularExpressionMatch match = pattern.match(*info);
        return match.hasMatch() ? std::optional<int>(match.captured(1).toInt()) : std::nullopt;
    };
    const QRegularExpression idPattern(u"Window id: (0x[0-9a-f]+)"_s);
    const QRegularExpressionMatch id = idPattern.match(*info);
    const auto x = number(u"Absolute upper-left X"_s);
    const auto y = number(u"Absolute upper-left Y"_s);
    const auto width = number(u"Width"_s);
    const auto height = number(u"Height"_s);
    if (!id.hasMatch() || !x || !y || !width || !height) {
        return std::nullopt;
    }
    QRect frame(*x, *y, *width, *height);
    const auto extents =
        runTool(display, findTool(u"xprop"_s), {u"-id"_s, id.captured(1), u"_NET_FRAME_EXTENTS"_s});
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

} // namespace

class TstWindowFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void outerFrameStandsWhereItShould_data();
    void outerFrameStandsWhereItShould();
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
    for (const QString& tool : {u"Xvfb"_s, u"xwininfo"_s, u"xprop"_s}) {
        if (findTool(tool).isEmpty()) {
            QSKIP(qPrintable(tool + u" is not installed"_s));
        }
    }
    if (withWindowManager && findTool(u"openbox"_s).isEmpty()) {
        QSKIP("openbox is not installed");
    }

    XSession session;
    QVERIFY2(session.start(screen, withWindowManager), "the X server or the window manager did not start");
    QTemporaryDir dataHome(qEnvironmentVariable("COVENLY_TEST_SCRATCH", QDir::tempPath()) +
                           u"/data-XXXXXX"_s);
    QProcess program;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, session.display());
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"QT_SCALE_FACTOR"_s, scale);
    environment.insert(u"XDG_DATA_HOME"_s, dataHome.path());
    environment.insert(u"COVENLY_DOWNLOAD_BASE"_s, QString()); // no update check
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(QStringLiteral(MAILSIFT_PATH), {});
    QVERIFY2(program.waitForStarted(kStartTimeoutMs), qPrintable(program.errorString()));

    const auto near = [&expected, tolerance](const std::optional<QRect>& frame) {
        return frame && qAbs(frame->left() - expected.left()) <= tolerance &&
               qAbs(frame->top() - expected.top()) <= tolerance &&
               qAbs(frame->right() - expected.right()) <= tolerance &&
               qAbs(frame->bottom() - expected.bottom()) <= tolerance;
    };
    // Asked until it holds, for kWaitMs of wall time (each look runs two X tools).
    std::optional<QRect> frame;
    const QDeadlineTimer deadline(kWaitMs);
    while (!near(frame = outerFrame(session.display())) && !deadline.hasExpired()) {
        QTest::qWait(50);
    }
    QVERIFY2(near(frame), qPrintable(u"the outer frame stands at %1"_s.arg(describe(frame))));

    program.terminate();
    QVERIFY(program.waitForFinished(kWaitMs));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstWindowFrame)
#include "tst_window_frame.moc"
