#include "shell/Application.h"

#include "l10n/KeychainKeyValueStore.h"
#include "l10n/LanguageCatalogue.h"
#include "pdf/PdfWorker.h"
#include "preview/RenderPass.h"
#include "shell/AppRoot.h"
#include "shell/AppState.h"
#include "shell/Theme.h"
#include "shell/ThemeWatcher.h"

#include <QApplication>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>

#include <exception>

Q_LOGGING_CATEGORY(lcShell, "covenly.shell")

namespace covenly {
namespace {

// The remembered language lives here for the whole run: the catalogue keeps a pointer to it.
KeyValueStore& languageStore() {
    static auto* store = new KeychainKeyValueStore;
    return *store;
}

void warmPdfWorker(AppRoot& root) {
    root.state()
        .fonts()
        .then(&root, [](PdfFontSet fonts) { PdfWorker::warmUp(std::move(fonts)); })
        .onFailed(&root, [] { qCWarning(lcShell) << "the PDF fonts could not be loaded ahead of use"; });
}

// Steps 3 to 5, once the language is in place.
void buildRoot(const RootReady& ready) {
    auto state = std::make_unique<AppState>();
    // Not awaited: the screen shows the blank record until the stored work replaces it.
    state->loadFromDevice();
    auto root = std::make_unique<AppRoot>(std::move(state));
    AppRoot& shown = *root;
    ready(std::move(root));
    warmPdfWorker(shown);
}

} // namespace

void prepareToolkit() {
    auto* app = qobject_cast<QApplication*>(QCoreApplication::instance());
    if (!app) {
        qCWarning(lcShell) << "start-up needs a QApplication";
        return;
    }
    if (!registerInterfaceFonts()) {
        qCWarning(lcShell) << "no interface font could be registered; the platform font is used";
    }
    static QPointer<ThemeWatcher> watcher;
    if (!watcher) {
        watcher = new ThemeWatcher(app);
        QObject::connect(watcher, &ThemeWatcher::darkChanged, app,
                         [app](bool dark) { applyTheme(*app, dark); });
    }
    applyTheme(*app, watcher->isDark());
}

void startApplication(const std::vector<std::string>& /*arguments*/, RootReady ready) {
    prepareToolkit();

    QFuture<void> language = LanguageCatalogue::instance().startUp(&languageStore());
    language.then(QCoreApplication::instance(), [ready = std::move(ready)](QFuture<void> done) {
        try {
            done.waitForFinished();
        } catch (const std::exception& error) {
            qCWarning(lcShell) << "the language start-up failed:" << error.what();
        } catch (...) {
            qCWarning(lcShell) << "the language start-up failed";
        }
        buildRoot(ready);
    });
}

void finishBackgroundWork() {
    constexpr int kWaitMs = 5000;
    PdfWorker::pool().waitForDone(kWaitMs);
    waitForRenderPasses(kWaitMs);
    QThreadPool::globalInstance()->waitForDone(kWaitMs); // logo shrinking
}

} // namespace covenly
