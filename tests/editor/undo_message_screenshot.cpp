// Draws the editor at the moment New has replaced a draft with unsaved work, with the message that
// offers Undo at the bottom, into a PNG file, in the theme COVENLY_THEME names (light or dark).

#include "editor/EditorScreen.h"
#include "state/AppState.h"
#include "theme/Theme.h"
#include "widgets/Snackbar.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace Qt::StringLiterals;
using namespace covenly;

int main(int argc, char** argv) {
    // A data folder of its own, so the picture never touches real documents.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc < 2) {
        std::fprintf(stderr, "usage: undo_message_screenshot <file.png>\n");
        return 2;
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    registerInterfaceFonts();
    applyTheme(app);

    AppState state;
    EditorScreen screen(state);
    screen.resize(760, 560);
    screen.show();
    state.edit([&](ContractRecord& draft) { draft.agreementTitle = u"Website redesign"_s; });
    state.startNewContract();
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    QEventLoop settle;
    QTimer::singleShot(600, &settle, &QEventLoop::quit);
    settle.exec();
    const bool shown = Snackbar::current(&screen) != nullptr;
    const bool saved = screen.grab().save(QString::fromLocal8Bit(argv[1]));
    // The state is torn down only once its writes and the preview have come back.
    QFuture<void> written = state.saveDraft();
    QElapsedTimer waited;
    waited.start();
    while ((!written.isFinished() || !state.previewPdf()) && waited.elapsed() < 10000) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return shown && saved ? 0 : 1;
}
