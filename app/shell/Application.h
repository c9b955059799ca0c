#pragma once

#include <QFuture>
#include <QString>
#include <QWidget>

#include <chrono>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace covenly {

using RootReady = std::function<void(std::unique_ptr<QWidget> root)>;

// The application's entry point, called once by the host with a QApplication in place. In this order it
// makes the toolkit ready (interface fonts, style and theme, following the system's light or dark
// setting), loads the language and its catalogue, creates the one AppState, starts reading the stored
// work without waiting for it, and builds the application root, which it hands to `ready`. It returns
// at once: the language load finishes on the event loop, and no screen exists before it has.
//
// `arguments` are the host's command-line arguments after the program path, in UTF-8; the application
// does not read them.
void startApplication(const std::vector<std::string>& arguments, RootReady ready);

// The first start-up step on its own: interface fonts, Fusion style and the theme the system asks for,
// switched whenever the system's setting changes, and the keys of focused buttons (Enter presses them,
// the arrow keys stay in their group). Safe to call more than once.
void prepareToolkit();

// The language step on its own: loads the remembered language and its catalogue. Started once; later
// calls hand out the same future.
QFuture<void> startLanguage();

// What a start tells the user when the program already runs on its data folder and does not answer,
// in the language loaded by startLanguage (English before it has loaded).
QString alreadyRunningMessage();

// Runs the event loop (user input left waiting) until `future` has finished or `timeout` has passed,
// whichever comes first, without blocking the thread on the future. True when it finished.
bool waitWithEventLoop(const QFuture<void>& future, std::chrono::milliseconds timeout);

// Before the process ends: writes the draft the user is still owed (an autosave waiting for a pause in
// typing, or a write under way) and runs the event loop until the store has written it, at most
// `timeout`. Returns at once when nothing is pending or `root` is not the application root. False when
// the timeout passed first.
bool savePendingDraft(QWidget* root, std::chrono::milliseconds timeout = std::chrono::seconds(2));

// Called once the event loop has ended: lets the PDF builds, page renders and image work that are still
// running finish (a few seconds at most) and delivers their results, before the process starts tearing
// down what they use.
void finishBackgroundWork();

// Called once the application root is gone, as the last step before the process ends: waits at most
// `timeout` for the work the root's teardown left on the worker threads (the preview closes the
// documents its rasteriser keeps open) and ends those threads. The static destructors that run after
// main() tear down the libraries such work is inside. False when some of it was still running; the
// process must then end without them.
bool endWorkerThreads(std::chrono::milliseconds timeout = std::chrono::seconds(5));

} // namespace covenly
