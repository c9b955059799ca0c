// Draws the window with the sample contract in one interface language into a PNG file, in the theme
// COVENLY_THEME names, once the preview shows its pages:
//   window_screenshot <file.png> <language code> [form scroll position in px] [--size WIDTHxHEIGHT] [--saved]
// The window is 1280 × 800 unless --size says otherwise. --saved records three contracts in the history
// through the usual save and shows the saved-contracts panel over the editor.

#include "editor/EditorScreen.h"
#include "l10n/LanguageCatalogue.h"
#include "model/SampleContract.h"
#include "preview/PdfPageList.h"
#include "shell/AppRoot.h"
#include "shell/Application.h"
#include "state/AppState.h"
#include "state/StateAccess.h"

#include <QApplication>
#include <QCursor>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFuture>
#include <QRegularExpression>
#include <QScrollArea>
#include <QScrollBar>
#include <QSize>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>
#include <functional>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

void settle(int ms) {
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Runs the event loop until `done` holds, for at most `ms`.
bool waitFor(const std::function<bool()>& done, int ms = 20000) {
    QElapsedTimer waited;
    waited.start();
    while (!done() && waited.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
    }
    return done();
}

// Whether every preview page list in the window has drawn its pages.
bool previewShown(const QWidget& root) {
    const QList<PdfPageList*> lists = root.findChildren<PdfPageList*>();
    if (lists.isEmpty()) {
        return true; // the narrow layout shows the form alone
    }
    for (const PdfPageList* list : lists) {
        if (list->isVisible() && list->pages().isEmpty()) {
            return false;
        }
    }
    return true;
}

// Saves the draft into the history through the usual operation and waits for it.
bool saveAs(AppState& state, const QString& number, const QString& client) {
    StateAccess::contract(state).contractNumber = number;
    StateAccess::contract(state).partyBName = client;
    StateAccess::setSavedId(state, std::nullopt); // a new entry, not the last one again
    QFuture<bool> saved = state.saveToHistory(true);
    return waitFor([&] { return saved.isFinished(); }) && saved.resultCount() > 0 && saved.result();
}

int usage() {
    std::fprintf(stderr, "usage: window_screenshot <file.png> <language code> [scroll px] "
                         "[--size WIDTHxHEIGHT] [--saved]\n");
    return 2;
}

} // namespace

int main(int argc, char** argv) {
    // A data folder of its own, so the picture never touches real documents.
    QTemporaryDir data;
    qputenv("XDG_DATA_HOME", data.path().toLocal8Bit());
    QApplication app(argc, argv);
    QStringList positional;
    QSize size(1280, 800);
    bool savedPanel = false;
    const QStringList arguments = QCoreApplication::arguments().mid(1);
    for (int i = 0; i < arguments.size(); ++i) {
        const QString& argument = arguments[i];
        if (argument == u"--saved"_s) {
            savedPanel = true;
        } else if (argument == u"--size"_s && i + 1 < arguments.size()) {
            const QRegularExpressionMatch match =
                QRegularExpression(u"^(\\d+)x(\\d+)$"_s).match(arguments[++i]);
            if (!match.hasMatch()) {
                return usage();
            }
            size = QSize(match.captured(1).toInt(), match.captured(2).toInt());
        } else if (argument.startsWith(u"--"_s)) {
            return usage();
        } else {
            positional << argument;
        }
    }
    if (positional.size() < 2 || positional.size() > 3) {
        return usage();
    }
    prepareToolkit();
    LanguageCatalogue::instance().set(positional[1]);

    auto state = std::make_unique<AppState>();
    StateAccess::contract(*state) = sampleContract();
    AppRoot root(std::move(state));
    root.resize(size);
    // Away from the window, so no button is drawn as hovered.
    QCursor::setPos(-100, -100);
    root.show();
    // As loading the stored work does at start-up.
    root.state().refreshPreview();
    waitFor([&] { return bool(root.state().previewPdf()); });
    if (savedPanel) {
        const ContractRecord sample = root.state().contract();
        bool saved = saveAs(root.state(), u"CTR-2026-016"_s, u"Harbor & Pine Bakery"_s) &&
                     saveAs(root.state(), u"CTR-2026-017"_s, u"Lumen Analytics Group"_s);
        StateAccess::contract(root.state()) = sample;
        saved = saved && saveAs(root.state(), sample.contractNumber, sample.partyBName);
        auto* editor = root.findChild<EditorScreen*>();
        if (!saved || !editor) {
            std::fprintf(stderr, "window_screenshot: could not record the saved contracts\n");
            return 1;
        }
        editor->openSavedContracts();
    }
    settle(800);
    if (positional.size() > 2) {
        if (auto* form = root.home()->findChild<QScrollArea*>(u"editorForm"_s)) {
            form->verticalScrollBar()->setValue(positional[2].toInt());
        }
    }
    if (QWidget* focused = QApplication::focusWidget()) {
        focused->clearFocus();
    }
    if (!waitFor([&] { return previewShown(root); })) {
        std::fprintf(stderr, "window_screenshot: the preview showed no pages\n");
    }
    settle(800);
    const bool written = root.grab().save(positional[0]);
    finishBackgroundWork();
    return written ? 0 : 1;
}
