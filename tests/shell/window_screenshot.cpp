// Draws the window with the sample contract in one interface language into a PNG file, in the theme
// COVENLY_THEME names: window_screenshot <file.png> <language code> [form scroll position in px].

#include "l10n/LanguageCatalogue.h"
#include "model/SampleContract.h"
#include "shell/AppRoot.h"
#include "shell/Application.h"
#include "state/AppState.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QScrollArea>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

} // namespace

int main(int argc, char** argv) {
    // A data folder of its own, so the picture never touches real documents.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 3) {
        std::fprintf(stderr, "usage: window_screenshot <file.png> <language code> [scroll px]\n");
        return 2;
    }
    prepareToolkit();
    LanguageCatalogue::instance().set(QString::fromLocal8Bit(argv[2]));

    auto state = std::make_unique<AppState>();
    state->currentContract = sampleContract();
    AppRoot root(std::move(state));
    root.resize(1280, 800);
    root.show();
    QElapsedTimer waited;
    waited.start();
    while (!root.state().previewPdf && waited.elapsed() < 10000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    settle(800);
    if (argc > 3) {
        if (auto* form = root.home()->findChild<QScrollArea*>(u"editorForm"_s))
            form->verticalScrollBar()->setValue(QByteArray(argv[3]).toInt());
    }
    if (QWidget* focused = QApplication::focusWidget())
        focused->clearFocus();
    settle(800);
    const bool saved = root.grab().save(QString::fromLocal8Bit(argv[1]));
    root.state().autosaveTimer.stop();
    root.state().previewTimer.stop();
    finishBackgroundWork();
    return saved ? 0 : 1;
}
