#include "XSession.h"

#include <QDir>
#include <QElapsedTimer>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTest>

using namespace Qt::StringLiterals;

namespace covenly::test {
namespace {

// Asks until the question gets an answer, for at most kXWaitMs.
template <typename Question> bool answers(Question question) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < kXWaitMs) {
        if (question()) {
            return true;
        }
        QTest::qWait(50);
    }
    return false;
}

} // namespace

QString findTool(const QString& name) {
    return QStandardPaths::findExecutable(name);
}

QString scratchFolder() {
    return qEnvironmentVariable("COVENLY_TEST_SCRATCH", QDir::tempPath());
}

std::optional<QString> runTool(const QString& display, const QString& tool, const QStringList& arguments) {
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    process.setProcessEnvironment(environment);
    process.start(tool, arguments);
    if (!process.waitForFinished(kXStartTimeoutMs) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput());
}

void stop(QProcess& process) {
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(kXStartTimeoutMs)) {
            process.kill();
            process.waitForFinished(kXStartTimeoutMs);
        }
    }
}

QString missingXTool(bool withWindowManager) {
    QStringList tools{u"Xvfb"_s, u"xwininfo"_s, u"xprop"_s};
    if (withWindowManager) {
        tools << u"openbox"_s;
    }
    for (const QString& tool : tools) {
        if (findTool(tool).isEmpty()) {
            return tool;
        }
    }
    return {};
}

bool startOnDisplay(QProcess& program, const QString& path, const QString& display, const QString& dataHome,
                    const QMap<QString, QString>& variables) {
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(u"DISPLAY"_s, display);
    environment.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    environment.insert(u"XDG_DATA_HOME"_s, dataHome);
    environment.insert(u"COVENLY_DOWNLOAD_BASE"_s, QString()); // no update check
    environment.remove(u"DBUS_SESSION_BUS_ADDRESS"_s);
    for (auto it = variables.begin(); it != variables.end(); ++it) {
        environment.insert(it.key(), it.value());
    }
    program.setProcessEnvironment(environment);
    program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    program.start(path, {});
    return program.waitForStarted(kXStartTimeoutMs);
}

XSession::~XSession() {
    stop(windowManager_);
    stop(server_);
}

bool XSession::start(const QString& screen, bool withWindowManager) {
    // -displayfd: the server takes the first free display and names it on standard output. -noreset:
    // by default the server starts over when its last client leaves, refusing clients meanwhile, and
    // the program would meet that right after the readiness check below has left.
    server_.start(findTool(u"Xvfb"_s), {u"-displayfd"_s, u"1"_s, u"-screen"_s, u"0"_s, screen, u"-nolisten"_s,
                                        u"tcp"_s, u"-nolisten"_s, u"unix"_s, u"-noreset"_s});
    if (!server_.waitForStarted(kXStartTimeoutMs)) {
        return false;
    }
    QByteArray number;
    QElapsedTimer clock;
    clock.start();
    while (!number.contains('\n') && clock.elapsed() < kXWaitMs && server_.state() == QProcess::Running) {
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
    if (!windowManager_.waitForStarted(kXStartTimeoutMs)) {
        return false;
    }
    // The window manager is ready once it has announced itself on the root window.
    return answers([this]() -> std::optional<QString> {
        const auto check =
            runTool(display_, findTool(u"xprop"_s), {u"-root"_s, u"_NET_SUPPORTING_WM_CHECK"_s});
        return check && check->contains(u"window id"_s) ? check : std::nullopt;
    });
}

} // namespace covenly::test
