// The program mailsift: the process, its one window and the event loop. Everything inside the window is
// the application library's, started through its entry point.
#include "HostArguments.h"
#include "MainWindow.h"

#include "shell/Application.h"
#include "shell/BrandBlock.h"

#include <QApplication>
#include <QTimer>

#include <memory>

#ifdef Q_OS_WIN
#include "TitleBarThemeFilter.h"
#include "windows/ComApartment.h"
#include "windows/CommandLine.h"
#include "windows/Console.h"
#endif

namespace {

// For tests of the whole program: closes the window, as the user would, this many milliseconds after
// it was shown.
constexpr const char* kCloseAfterVariable = "COVENLY_CLOSE_AFTER_MS";

int runProgram(int& argc, char** argv, std::vector<std::string> arguments, bool haveArguments) {
    QApplication app(argc, argv);
    // The per-user data folder follows these: .../Brindle/Mailsift.
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("Mailsift"));
    QApplication::setWindowIcon(covenly::brandMarkIcon());
    if (!haveArguments) {
        arguments = covenly::toEntryPointArguments(QCoreApplication::arguments().mid(1));
    }

    covenly::MainWindow window;
    if (!window.createHidden()) {
        return 1;
    }
#ifdef Q_OS_WIN
    covenly::TitleBarThemeFilter titleBarTheme(window);
    app.installNativeEventFilter(&titleBarTheme);
#endif

    bool closeAfterOk = false;
    const int closeAfterMs = qEnvironmentVariableIntValue(kCloseAfterVariable, &closeAfterOk);
    covenly::startApplication(arguments,
                              [&window, closeAfterOk, closeAfterMs](std::unique_ptr<QWidget> root) {
                                  window.reveal(std::move(root));
                                  if (closeAfterOk && closeAfterMs >= 0) {
                                      QTimer::singleShot(closeAfterMs, &window, &QWidget::close);
                                  }
                              });
    const int result = QApplication::exec();
    covenly::finishBackgroundWork();
    return result;
}

} // namespace

int main(int argc, char** argv) {
#ifdef Q_OS_WIN
    covenly::PrepareDiagnosticsConsole();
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
