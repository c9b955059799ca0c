// The built program on a real X server, with and without a window manager, typed into from outside as
// a user types (xdotool through the server's test extension): the keys reach the field that has the
// caret at start, and the window's shortcut Ctrl+E wins over the line edit's "end of line".
#include <QDeadlineTimer>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include "host/XSession.h"

using namespace Qt::StringLiterals;

using namespace covenly::test;

namespace {

// Whether the window holding the keyboard is the program's.
bool programHasTheKeyboard(const QString& display, const QString& xdotool) {
    const auto name = runTool(display, xdotool, {u"getwindowfocus"_s, u"getwindowname"_s});
    return name && name->trimmed() == u"Mailsift"_s;
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TstTypingAtStart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void keysReachTheTitleAndCtrlEIsTheWindows_data();
    void keysReachTheTitleAndCtrlEIsTheWindows();
};

void TstTypingAtStart::keysReachTheTitleAndCtrlEIsTheWindows_data() {
    QTest::addColumn<bool>("withWindowManager");
    QTest::newRow("no window manager") << false;
    QTest::newRow("window manager") << true;
}

void TstTypingAtStart::keysReachTheTitleAndCtrlEIsTheWindows() {
    QFETCH(bool, withWindowManager);
    const QString xdotool = findTool(u"xdotool"_s);
    if (const QString missing = xdotool.isEmpty() ? u"xdotool"_s : missingXTool(withWindowManager);
        !missing.isEmpty()) {
        QSKIP(qPrintable(missing + u" is not installed"_s));
    }
    XSession session;
    QVERIFY2(session.start(u"1920x1080x24"_s, withWindowManager),
             "the X server or the window manager did not start");
    // Away from the window: without a window manager the keys would otherwise follow the pointer.
    QVERIFY(runTool(session.display(), xdotool, {u"mousemove"_s, u"1900"_s, u"1070"_s}));
    QTemporaryDir dataHome(scratchFolder() + u"/data-XXXXXX"_s);
    QProcess program;
    QVERIFY2(startOnDisplay(program, QStringLiteral(MAILSIFT_PATH), session.display(), dataHome.path()),
             qPrintable(program.errorString()));
    const QDeadlineTimer shown(kXWaitMs);
    while (!programHasTheKeyboard(session.display(), xdotool) && !shown.hasExpired()) {
        QTest::qWait(50);
    }
    QVERIFY2(programHasTheKeyboard(session.display(), xdotool), "the window never took the keyboard");

    // Ctrl+E starts the export (which stops at the missing party name) and leaves the caret at the start
    // of the title, where the Z goes.
    QVERIFY(runTool(session.display(), xdotool, {u"type"_s, u"Typed at start"_s}));
    QVERIFY(runTool(session.display(), xdotool, {u"key"_s, u"Home"_s, u"ctrl+e"_s}));
    QVERIFY(runTool(session.display(), xdotool, {u"type"_s, u"Z"_s}));

    const QString draft = dataHome.path() + u"/Brindle/Mailsift/covenly/draft.json"_s;
    const QByteArray expected = R"("agreementTitle":"ZTyped at start")";
    QTRY_VERIFY_WITH_TIMEOUT(readFile(draft).contains(expected), kXWaitMs);

    program.terminate();
    QVERIFY(program.waitForFinished(kXWaitMs));
    QCOMPARE(program.exitCode(), 0);
}

QTEST_GUILESS_MAIN(TstTypingAtStart)
#include "tst_typing_at_start.moc"
