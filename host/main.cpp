// The program mailsift: the process, its one window and the event loop. Everything inside the window is
// the application library's, started through its entry point.
#include "DisplayCheck.h"
#include "HostArguments.h"
#include "InformationRequest.h"
#include "MainWindow.h"
#include "ProcessTestHooks.h"
#include "QuitSignals.h"
#include "SingleInstance.h"
#include "StartupLogging.h"

#include "header/BrandBlock.h"
#include "shell/Application.h"
#include "state/ContractKind.h"

#include <QApplication>
#include <QMessageBox>
#include <QSessionManager>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <memory>

#ifdef Q_OS_WIN
#include "TitleBarThemeFilter.h"
#include "windows/ComApartment.h"
#include "windows/CommandLine.h"
#include "windows/Console.h"
#endif

namespace {

// Exit code of a start that found the program already running on its data folder and got no answer.
constexpr int kExitAlreadyRunning = 3;
// How long a start waits for the window's language before telling of a silent first start in English.
constexpr std::chrono::milliseconds kLanguageWait{1000};

// The program already runs on this data folder but did not answer: tell the user, touch nothing.
int reportSilentFirstStart(const QString& dataFolder) {
    std::fprintf(stderr,
                 "mailsift: already running on %s, but that window did not answer within 2 seconds. "
                 "Nothing was opened or changed. Close the other window, or end its process, and "
                 "start again.\n",
                 qPrintable(dataFolder));
    std::fflush(stderr);
    covenly::prepareToolkit();
    covenly::waitWithEventLoop(covenly::startLanguage(), kLanguageWait);
    QMessageBox box(QMessageBox::Warning, QStringLiteral("Mailsift"), covenly::alreadyRunningMessage(),
                    QMessageBox::Ok);
    covenly::armMessageBoxTestHook(box);
    box.exec();
    return kExitAlreadyRunning;
}

// The window with the application in it, from its creation to the draft written after the event loop
// has ended. The window and everything in it are gone when this returns.
int runWindow(QApplication& app, covenly::SingleInstance& instance,
              const std::vector<std::string>& arguments) {
    covenly::MainWindow window;
    if (!window.createHidden()) {
        return 1;
    }
#ifdef Q_OS_WIN
    covenly::TitleBarThemeFilter titleBarTheme(window);
    app.installNativeEventFilter(&titleBarTheme);
#endif
    QObject::connect(&instance, &covenly::SingleInstance::raiseRequested, &window,
                     &covenly::MainWindow::bringToFront);

    // Every way out ends the event loop and then writes the pending draft below: closing the window,
    // and SIGTERM, SIGINT or SIGHUP, which close it the same way.
    covenly::QuitSignals quitSignals;
    QObject::connect(&quitSignals, &covenly::QuitSignals::quitRequested, &window, [&window] {
        window.close();
        // Also before the window was first shown, when closing it does not end the loop.
        QCoreApplication::quit();
    });
    // A logout or shutdown may end the process without ending the loop: the draft is written while the
    // session manager waits.
    QObject::connect(
        &app, &QGuiApplication::commitDataRequest, &window,
        [&window](QSessionManager&) { covenly::savePendingDraft(window.root()); }, Qt::DirectConnection);

    covenly::startApplication(arguments, [&window](std::unique_ptr<QWidget> root) {
        window.reveal(std::move(root));
        covenly::armWindowTestHooks(window);
    });
    const int result = QApplication::exec();
    if (!covenly::savePendingDraft(window.root())) {
        // The store did not answer in time. The write may still land; the documents are replaced by
        // rename, so ending now leaves the older draft whole. Tearing down would wait for it instead.
        std::fflush(nullptr);
        std::_Exit(result);
    }
    covenly::finishBackgroundWork();
    return result;
}

int runProgram(int& argc, char** argv, std::vector<std::string> arguments, bool haveArguments) {
    QApplication app(argc, argv);
    // The per-user data folder follows these: .../Brindle/Mailsift.
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("Mailsift"));
    // Ties the window to the installed desktop entry, on X11 and Wayland alike.
    QGuiApplication::setDesktopFileName(QStringLiteral(COVENLY_APP_ID));
    QApplication::setWindowIcon(covenly::brandMarkIcon());
    if (!haveArguments) {
        arguments = covenly::toEntryPointArguments(QCoreApplication::arguments().mid(1));
    }

    // Before anything reads or writes a document: one window per data folder.
    const QString dataFolder = covenly::dataFolderPath();
    covenly::SingleInstance instance(dataFolder);
    switch (instance.claim()) {
    case covenly::SingleInstance::Claim::HandedOver:
        return 0;
    case covenly::SingleInstance::Claim::NoAnswer:
        return reportSilentFirstStart(dataFolder);
    case covenly::SingleInstance::Claim::Holder:
    case covenly::SingleInstance::Claim::Unguarded:
        break;
    }

    const int result = runWindow(app, instance, arguments);
    // The window and the root over the stored work are gone, and their teardown has left the preview's
    // last work (closing the documents its rasteriser keeps open) on the worker threads. The static
    // destructors after main() unload the libraries that work runs in: QtPdf's lock destroyed under a
    // document that is being closed aborts the process.
    if (!covenly::endWorkerThreads()) {
        std::fflush(nullptr);
        std::_Exit(result);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    covenly::PrepareDiagnosticsConsole();
#endif
    if (const auto answered = covenly::answerInformationRequest(argc, argv)) {
        return *answered;
    }
    if (const auto refused = covenly::refuseStartWithoutDisplay(argc, argv)) {
        return *refused;
    }
    covenly::setUpLogging(covenly::verboseRequested(argc, argv));
#ifdef Q_OS_WIN
    covenly::InitializeMainThreadCom();
    // The arguments as Windows gave them, converted one by one; one that is not valid UTF-16 arrives as
    // an empty string in its place.
    const int result = runProgram(argc, argv, covenly::CommandLineArguments(), true);
    covenly::UninitializeMainThreadCom();
    return result;
#else
    return runProgram(argc, argv, {}, false);
#endif
}
