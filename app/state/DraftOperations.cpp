#include "state/AppState.h"

#include "base/Futures.h"
#include "model/ContractJson.h"
#include "storage/DocumentStoreLog.h"
#include "text/UiText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace covenly {

void AppState::scheduleSave() {
    problemMessage_.reset();
    statusMessage_ = uiText(u"Saving…"_s);
    notify();
    // A burst of edits saves and previews once, after the last of them; a burst that goes on is saved
    // every kAutosaveMaxDelayMs all the same, so the disk never falls far behind the screen.
    const std::chrono::milliseconds now = Clock::current().now();
    if (!autosaveTimer_.isActive()) {
        autosaveDeadline_ = now + std::chrono::milliseconds(kAutosaveMaxDelayMs);
    }
    autosaveTimer_.start(std::min(std::chrono::milliseconds(kAutosavePauseMs), autosaveDeadline_ - now));
    previewTimer_.start(std::chrono::milliseconds(kPreviewPauseMs));
}

void AppState::markRestructured() {
    ++revision_;
    scheduleSave();
}

QFuture<void> AppState::writeDraft() {
    autosaveTimer_.stop();
    const QString text = QString::fromUtf8(compactJsonText(toJson(contract_)));
    draftWrite_ = store_.writeDocument(u"draft"_s, text)
                      .then(this,
                            [this] {
                                draftUnsaved_ = false;
                                saveNotice_.reset();
                                statusMessage_ = uiText(u"Draft saved on this device"_s);
                                notify();
                            })
                      .onFailed(this, [this](const std::exception&) {
                          // More than the grey status line: the notice stands until a write succeeds.
                          // The caller reports the failure and notifies.
                          draftUnsaved_ = true;
                          saveNotice_ = uiText(u"Your latest changes could not be saved on this device. "
                                               u"They stay in this window, and every change tries again."_s);
                          throw;
                      });
    return draftWrite_;
}

QFuture<void> AppState::saveDraft() {
    draftWrite_ = writeDraft().onFailed(this, [this](const std::exception& error) {
        qCWarning(lcStorage) << "draft not saved:" << error.what();
        statusMessage_ = uiText(u"Could not save on this device"_s);
        notify();
    });
    return draftWrite_;
}

QFuture<void> AppState::flushPendingDraft() {
    QFuture<void> pending;
    if (autosaveTimer_.isActive() || draftUnsaved_) {
        pending = saveDraft();
    } else if (draftWrite_.isValid() && !draftWrite_.isFinished()) {
        pending = draftWrite_;
    } else {
        return readyFuture();
    }
    // Whether the write failed shows in draftUnsaved_; the program is ending, so nothing is lost silently.
    return pending
        .then(this,
              [this](const QFuture<void>&) { return draftUnsaved_ ? keepUnsavedDraft() : readyFuture(); })
        .unwrap();
}

QFuture<void> AppState::keepUnsavedDraft() {
    const QString text = QString::fromUtf8(compactJsonText(toJson(contract_)));
    return store_.writeCopyAside(u"draft"_s, u"unsaved"_s, text)
        .then([](const QString& file) {
            qCWarning(lcStorage) << "the draft could not be saved; the changes are kept in" << file
                                 << "in the data folder";
        })
        .onFailed([](const std::exception& error) {
            qCCritical(lcStorage) << "the draft could not be saved, nor kept beside it:" << error.what();
        });
}

void AppState::replaceContract(ContractRecord record, std::optional<QString> savedId) {
    contract_ = std::move(record);
    currentSavedId_ = std::move(savedId);
    ++revision_;
    // The link is kept in the background; a failure only costs the link at the next start.
    QFuture<void> link = currentSavedId_ ? store_.writeDocument(u"current"_s, *currentSavedId_)
                                         : store_.removeCurrentDocument();
    link.onFailed([](const std::exception& error) {
        qCWarning(lcStorage) << "link to the saved entry not stored:" << error.what();
    });
    scheduleSave();
}

// The operations below keep the draft they replace when it holds unsaved work, so that their message
// can offer to undo. They set their own message right after scheduleSave has notified "Saving…"; the
// screen shows it at its next refresh, until the autosave reports.

void AppState::openSaved(const SavedContractEntry& entry) {
    const QString message = uiText(u"Saved contract opened."_s);
    keepReplacedDraft(message);
    // Linked: the entry is what the draft is compared with.
    draftOrigin_.reset();
    replaceContract(deepCopy(entry.data), entry.id);
    statusMessage_ = message;
}

void AppState::duplicateSaved(const SavedContractEntry& entry) {
    const QString message = uiText(u"Contract duplicated with a new number."_s);
    keepReplacedDraft(message);
    ContractRecord copy = kind_.duplicate(deepCopy(entry.data));
    draftOrigin_ = compactJsonText(toJson(copy));
    replaceContract(std::move(copy), std::nullopt);
    statusMessage_ = message;
}

void AppState::startNewContract() {
    const QString message = uiText(u"New contract ready. Business details were kept."_s);
    keepReplacedDraft(message);
    ContractRecord next = kind_.newFromCurrent(contract_);
    draftOrigin_ = compactJsonText(toJson(next));
    replaceContract(std::move(next), std::nullopt);
    statusMessage_ = message;
}

void AppState::loadSample() {
    const QString message = uiText(u"Sample contract loaded. Replace it with your own details."_s);
    keepReplacedDraft(message);
    ContractRecord sample = kind_.sample();
    draftOrigin_ = compactJsonText(toJson(sample));
    replaceContract(std::move(sample), std::nullopt);
    statusMessage_ = message;
}

} // namespace covenly
