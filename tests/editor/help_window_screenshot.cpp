// Draws the help window into a PNG file, in the theme COVENLY_THEME names (light or dark).

#include "editor/HelpWindow.h"
#include "theme/Theme.h"

#include <QApplication>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace covenly;

int main(int argc, char** argv) {
    // A data folder of its own, so the picture never touches a real one.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: help_window_screenshot <file.png>\n");
        return 2;
    }
    QCoreApplication::setOrganizationName(QStringLiteral("Brindle"));
    QCoreApplication::setApplicationName(QStringLiteral("Mailsift"));
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerInterfaceFonts();
    applyTheme(app);

    HelpWindow help;
    help.show();
    QEventLoop settle;
    QTimer::singleShot(300, &settle, &QEventLoop::quit);
    settle.exec();
    return help.grab().save(QString::fromLocal8Bit(argv[1])) ? 0 : 1;
}
