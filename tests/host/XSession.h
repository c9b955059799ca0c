#pragma once

// A virtual X server for tests of the built program, with a reparenting window manager if asked for,
// and the X tools that read it from outside (Xvfb, openbox and x11-utils from the test set-up).
#include <QMap>
#include <QProcess>
#include <QString>
#include <QStringList>

#include <optional>

namespace covenly::test {

inline constexpr int kXStartTimeoutMs = 10000;
// How long a busy machine may take to start the server, the window manager or the program.
inline constexpr int kXWaitMs = 60000;

QString findTool(const QString& name);

// The folder for a test's scratch files: the one the test runner names in COVENLY_TEST_SCRATCH, the
// system's temporary folder otherwise.
QString scratchFolder();

// Runs an X tool against the display and returns its standard output, or nothing when it failed.
std::optional<QString> runTool(const QString& display, const QString& tool, const QStringList& arguments);

// Ends a process that may still run: asked first, killed when it does not go.
void stop(QProcess& process);

// The first tool the X set-up needs that is not installed (openbox only with a window manager), or an
// empty string.
QString missingXTool(bool withWindowManager);

// Starts the program at `path` on the display with a data home of its own and no update check, its
// standard error passed on; `variables` are added to its environment. False when it did not start.
bool startOnDisplay(QProcess& program, const QString& path, const QString& display, const QString& dataHome,
                    const QMap<QString, QString>& variables = {});

// An X server on a display number it picks itself, optionally with openbox running on it.
class XSession {
public:
    ~XSession();

    // `screen` as Xvfb takes it, e.g. 1920x1080x24. True once a client has been served and the window
    // manager, if any, has announced itself.
    bool start(const QString& screen, bool withWindowManager);

    QString display() const { return display_; }

private:
    QProcess server_;
    QProcess windowManager_;
    QString display_;
};

} // namespace covenly::test
