// The two exports: check, record in the history, build, then let the screen save the file.
#include "state/AppState.h"

#include "base/Futures.h"
#include "model/ContractJson.h"
#include "pdf/FileNames.h"
#include "pdf/ReviewLogPdf.h"
#include "state/ExportScreen.h"
#include "state/StateAccess.h"
#include "text/UiText.h"

#include <QFileInfo>
#include <QFutureWatcher>
#include <QLoggingCategory>
#include <QPromise>

#include <exception>
#include <memory>

Q_LOGGING_CATEGORY(lcExport, "covenly.export", QtWarningMsg)

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Runs fn(future) on context's thread once future has finished, whether it gave a result, failed or was
// cancelled, so that no step of an export can be skipped by a future that never reports a result.
template <typename T, typename Fn> void whenFinished(const QFuture<T>& future, QObject* context, Fn fn) {
    // Parented to context, so the watcher goes with it and fn is not called on a destroyed object.
    auto* watcher = new QFutureWatcher<T>(context);
    // Connected before setFuture, so that a future that has already finished is still noticed.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context,
                     [watcher, fn = std::move(fn)]() mutable {
                         // Deletion is deferred because this runs inside the watcher's own signal
                         // and its future is still read below.
                         watcher->deleteLater();
                         fn(watcher->future());
                     });
    watcher->setFuture(future);
}

// The finished future's result, none when it has none (cancelled); rethrows its failure, which
// resultCount() alone would pass over in silence.
template <typename T> std::optional<T> resultOf(QFuture<T> future) {
    future.waitForFinished();
    return future.resultCount() > 0 ? std::optional<T>(future.result()) : std::nullopt;
}

// An exception_ptr cannot be inspected directly, so the error is thrown again to reach its text.
QString describe(const std::exception_ptr& error) {
    try {
        std::rethrow_exception(error);
    } catch (const std::exception& e) {
        return QString::fromUtf8(e.what());
    } catch (...) {
        return u"unknown error"_s;
    }
}

// The steps both exports share once their own check has passed.
struct ExportRun {
    AppState& state;
    ExportScreen::Handle screen;
    std::function<QFuture<QByteArray>()> build;
    std::function<QString(const ContractRecord&)> fileName;
    // Both looked up when shown, in the language of that moment; the confirmation names the file.
    std::function<QString()> dialogTitle;
    std::function<QString(const QString& file)> confirmation;
    std::shared_ptr<QPromise<void>> done = std::make_shared<QPromise<void>>();

    bool screenShown() const {
        ExportScreen* s = screen.get();
        return s && s->isShown();
    }
};

// Each path of a started run ends here once; a path that missed it would leave the caller's future
// pending.
void finish(const std::shared_ptr<ExportRun>& run) {
    run->done->finish();
}

void offerSave(const std::shared_ptr<ExportRun>& run, const QByteArray& bytes) {
    if (!run->screenShown()) {
        finish(run);
        return;
    }
    const QString name = run->fileName(run->state.contract());
    ExportScreen* screen = run->screen.get();
    const QFuture<std::optional<QString>> saved = startGuarded<std::optional<QString>>(
        [&] { return screen->saveFile(bytes, name, pdfSaveDialog(run->dialogTitle())); });
    whenFinished(saved, &run->state, [run](QFuture<std::optional<QString>> result) {
        std::optional<QString> path;
        bool failed = false;
        try {
            path = resultOf(result).value_or(std::nullopt);
        } catch (...) {
            failed = true;
            qCWarning(lcExport) << "writing the exported file failed:" << describe(std::current_exception());
        }
        // A file the user chose and did not get is said, as plainly as one that was saved; a cancelled
        // dialog says nothing.
        if (run->screenShown()) {
            ExportScreen* shown = run->screen.get();
            if (failed) {
                shown->showTransientMessage(uiText(u"Could not save on this device."_s),
                                            kExportConfirmationDuration);
            } else if (path) {
                shown->showSavedFile(run->confirmation(QFileInfo(*path).fileName()), *path,
                                     kSavedFileMessageDuration);
            }
        }
        finish(run);
    });
}

QFuture<void> startExport(const std::shared_ptr<ExportRun>& run) {
    run->done->start();
    AppState& state = run->state;
    StateAccess::setExporting(state, true);
    state.notify();

    // Recording in the history may fail; the export goes on either way.
    const QFuture<bool> recorded = startGuarded<bool>([&] { return state.saveToHistory(true); });
    whenFinished(recorded, &state, [run](QFuture<bool>) {
        const QFuture<QByteArray> built = startGuarded<QByteArray>(run->build);
        whenFinished(built, &run->state, [run](QFuture<QByteArray> result) {
            std::optional<QByteArray> bytes;
            try {
                bytes = resultOf(result);
            } catch (...) {
                qCWarning(lcExport) << "building the export failed:" << describe(std::current_exception());
            }
            StateAccess::setExporting(run->state, false);
            run->state.notify();
            if (!bytes) {
                finish(run);
                return;
            }
            offerSave(run, *bytes);
        });
    });
    return run->done->future();
}

// An already finished future for an export refused by its check; exporting was never set and
// nothing was recorded.
QFuture<void> stopped() {
    return readyFuture();
}

} // namespace

QFuture<void> AppState::exportContractPdf(ExportScreen& screen) {
    if (!checkBeforeExport()) {
        return stopped();
    }
    auto run = std::make_shared<ExportRun>(
        ExportRun{*this, screen.handle(), [this] { return buildDraftPdf(); },
                  [](const ContractRecord& record) { return contractFileName(record); },
                  [] { return uiText(u"Export agreement PDF"_s); },
                  [](const QString& file) {
                      return uiText(u"PDF saved as {file}."_s, {{u"file"_s, file}});
                  }});
    return startExport(run);
}

QFuture<void> AppState::exportReviewLog(ExportScreen& screen) {
    if (contract_.feedback.isEmpty()) {
        problemMessage_ = u"Add feedback items before exporting the review log."_s;
        notify();
        return stopped();
    }
    problemMessage_.reset();
    notify();
    auto build = [this] {
        ContractRecord copy = deepCopy(contract_);
        return fonts()
            .then(this, [copy = std::move(copy)](
                            const PdfFontSet& fontSet) { return buildReviewLogPdf(copy, fontSet); })
            .unwrap();
    };
    auto run = std::make_shared<ExportRun>(ExportRun{
        *this, screen.handle(), build, [](const ContractRecord& record) { return reviewLogFileName(record); },
        [] { return uiText(u"Export review log PDF"_s); },
        [](const QString& file) {
            return uiText(u"Review log saved as {file}."_s, {{u"file"_s, file}});
        }});
    return startExport(run);
}

} // namespace covenly
