#include "shell/Application.h"

#include "base/Clock.h"
#include "l10n/LanguageCatalogue.h"
#include "pdf/PdfWorker.h"
#include "platform/KeychainKeyValueStore.h"
#include "preview/RenderPass.h"
#include "shell/AppRoot.h"
#include "state/AppState.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "theme/ThemeWatcher.h"
#include "widgets/ButtonKeys.h"

#include <QApplication>
#include <QDeadlineTimer>
#include <QEventLoop>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPointer>
#include <QThreadPool>
#include <QTimer>

#include <exception>

Q_LOGGING_CATEGORY(lcShell, "covenly.shell", QtWarningMsg)
// Where a start has got to, as debug lines: off unless the logging rules turn them on.
Q_LOGGING_CATEGORY(lcStartUp, "covenly.startup", QtInfoMsg)

using namespace Qt::StringLiterals;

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

// How long the window waits for the stored work before it shows anyway, on the program's clock; reading
// a draft takes a few milliseconds, a very large one half a second.
constexpr std::chrono::milliseconds kLoadWait{1000};

// Once the language is in place: the state, its stored work, the root over it, and the PDF thread warmed
// with the fonts. The root is handed over once the stored work is in it, so the first frame shows the
// draft rather than a blank contract that the draft then replaces; a slow device only delays the window
// up to kLoadWait, after which the draft arrives in the shown window.
void buildRoot(const RootReady& ready) {
    auto state = std::make_unique<AppState>();
    const QFuture<void> loaded = state->loadFromDevice();
    auto root = std::make_shared<std::unique_ptr<AppRoot>>(std::make_unique<AppRoot>(std::move(state)));
    auto* watcher = new QFutureWatcher<void>(QCoreApplication::instance());
    const auto handOver = [root, ready, watcher, loaded] {
        if (*root) {
            AppRoot& shown = **root;
            ready(std::move(*root));
            warmPdfWorker(shown);
            // Now, or once a slow device has delivered the work into the shown window.
            QFuture<void>(loaded).then(&shown,
                                       [] { qCDebug(lcStartUp) << "the window shows the stored work"; });
        }
        watcher->deleteLater();
    };
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, handOver);
    // Asked to end before the hand-over, the program drops the root at once, while the application it
    // runs on is still there, rather than with the application's last children.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, watcher,
                     [root] { root->reset(); });
    ClockTimer::singleShot(kLoadWait, watcher, handOver);
    watcher->setFuture(loaded);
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
    installButtonKeys();
    // The font's family list follows the interface language; connected before any window, so a window
    // rebuilt for a new language is built with the new list.
    static QMetaObject::Connection languageFont;
    if (!languageFont) {
        const auto* catalogue = &LanguageCatalogue::instance();
        languageFont = QObject::connect(catalogue, &LanguageCatalogue::currentChanged, app,
                                        [] { QApplication::setFont(interfaceFont(14)); });
    }
}

QFuture<void> startLanguage() {
    static QFuture<void> language = LanguageCatalogue::instance().startUp(&languageStore());
    return language;
}

QString alreadyRunningMessage() {
    return uiText(u"Mailsift is already open, but its window does not respond. Nothing was opened or "
                  u"changed. Close the other window and try again."_s);
}

bool waitWithEventLoop(const QFuture<void>& future, std::chrono::milliseconds timeout) {
    if (future.isFinished()) {
        return true;
    }
    // Events are processed in rounds rather than by a nested loop: a quit asked for meanwhile (a
    // repeated signal) ends every running loop, and would cut the wait short.
    QFutureWatcher<void> watcher; // its report wakes the thread when the future finishes
    watcher.setFuture(future);
    QTimer deadline;
    deadline.setSingleShot(true);
    deadline.start(timeout);
    while (!future.isFinished() && deadline.isActive()) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents | QEventLoop::ExcludeUserInputEvents);
    }
    return future.isFinished();
}

bool savePendingDraft(QWidget* root, std::chrono::milliseconds timeout) {
    auto* appRoot = qobject_cast<AppRoot*>(root);
    if (appRoot == nullptr) {
        return true;
    }
    // The store's reports arrive through the event loop, so it keeps running while the window is gone.
    if (!waitWithEventLoop(appRoot->state().flushPendingDraft(), timeout)) {
        qCWarning(lcShell) << "the draft was not written within" << timeout.count() << "ms of quitting";
        return false;
    }
    return true;
}

void startApplication(const std::vector<std::string>& /*arguments*/, RootReady ready) {
    prepareToolkit();

    // Watched rather than continued: the program may end before the remembered language has been read,
    // and a continuation would then fire, without the application it runs on, when the unfinished load
    // is torn down. The watcher goes with the application.
    auto* watcher = new QFutureWatcher<void>(QCoreApplication::instance());
    // A program asked to end while the language loads builds no root any more.
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, watcher,
                     [watcher] { watcher->disconnect(); });
    QObject::connect(watcher, &QFutureWatcher<void>::finished, watcher, [watcher, ready = std::move(ready)] {
        watcher->deleteLater();
        try {
            watcher->future().waitForFinished(); // finished: only passes on a failure
        } catch (const std::exception& error) {
            qCWarning(lcShell) << "the language start-up failed:" << error.what();
        } catch (...) {
            qCWarning(lcShell) << "the language start-up failed";
        }
        buildRoot(ready);
    });
    watcher->setFuture(startLanguage());
}

void finishBackgroundWork() {
    constexpr int kWaitMs = 5000;
    // A finished build hands its result to a continuation posted to the object that asked for it. Such an
    // event must be delivered while that object still exists: destroyed undelivered, it would break its
    // promise inside the object's destructor. Delivering one may start a follow-up (a build's pages are
    // rendered next), hence a few rounds.
    constexpr int kRounds = 3;
    for (int round = 0; round < kRounds; ++round) {
        PdfWorker::pool().waitForDone(kWaitMs);
        waitForRenderPasses(kWaitMs);
        QThreadPool::globalInstance()->waitForDone(kWaitMs); // logo shrinking
        QCoreApplication::sendPostedEvents();
    }
}

bool endWorkerThreads(std::chrono::milliseconds timeout) {
    const QDeadlineTimer deadline(timeout);
    const auto remainingMs = [&deadline] { return static_cast<int>(deadline.remainingTime()); };
    // A pool that is done also ends its idle threads, the lasting ones too.
    const bool ended = PdfWorker::pool().waitForDone(remainingMs()) && waitForRenderPasses(remainingMs()) &&
                       QThreadPool::globalInstance()->waitForDone(remainingMs());
    if (!ended) {
        qCWarning(lcShell) << "background work still running" << timeout.count() << "ms after quitting";
    }
    return ended;
}

} // namespace covenly
