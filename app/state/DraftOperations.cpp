#include "state/AppState.h"

#include "base/Futures.h"
#include "model/ContractJson.h"
#include "storage/DocumentStoreLog.h"
#include "text/UiText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace covenly {

void AppState::scheduleSave() {
    problemMessage.reset();
    statusMessage = uiText(u"Saving…"_s);
    notify();
    // A burst of edits saves and previews once, after the last of them; a burst that goes on is saved
    // every kAutosaveMaxDelayMs all the same, so the disk never falls far behind the screen.
    if (!autosaveTimer.isActive()) {
        autosaveDeadline_ = QDeadlineTimer(kAutosaveMaxDelayMs, Qt::PreciseTimer);
    }
    autosaveTimer.start(
        static_cast<int>(std::min<qint64>(kAutosavePauseMs, autosaveDeadline_.remainingTime())));
    previewTimer.start();
}

void AppState::markRestructured() {
    ++revision;
    scheduleSave();
}

QFuture<void> AppState::writeDraft() {
    autosaveTimer.stop();
    const QString text = QString::fromUtf8(compactJsonText(toJson(currentContract)));
    draftWrite_ = store.writeDocument(u"draft"_s, text).then(this, [this] {
        statusMessage = uiText(u"Draft saved on this device"_s);
        notify();
    });
    return draftWrite_;
}

QFuture<void> AppState::saveDraft() {
    draftWrite_ = writeDraft().onFailed(this, [this](const std::exception& error) {
        qCWarning(lcStorage) << "draft not saved:" << error.what();
        statusMessage = uiText(u"Could not save on this device"_s);
        notify();
    });
    return draftWrite_;
}

QFuture<void> AppState::flushPendingDraft() {
    if (autosaveTimer.isActive()) {
        return saveDraft();
    }
    if (draftWrite_.isValid() && !draftWrite_.isFinished()) {
        return draftWrite_;
    }
    return readyFuture();
}

void AppState::replaceContract(ContractRecord record, std::optional<QString> savedId) {
    currentContract = std::move(record);
    currentSavedId = std::move(savedId);
    ++revision;
    // The link is kept in the background; a failure only costs the link at the next start.
    QFuture<void> link =
        currentSavedId ? store.writeDocument(u"current"_s, *currentSavedId) : store.removeCurrentDocument();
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
    statusMessage = message;
}

void AppState::duplicateSaved(const SavedContractEntry& entry) {
    const QString message = uiText(u"Contract duplicated with a new number."_s);
    keepReplacedDraft(message);
    ContractRecord copy = kind.duplicate(deepCopy(entry.data));
    draftOrigin_ = compactJsonText(toJson(copy));
    replaceContract(std::move(copy), std::nullopt);
    statusMessage = message;
}

void AppState::startNewContract() {
    const QString message = uiText(u"New contract ready. Business details were kept."_s);
    keepReplacedDraft(message);
    ContractRecord next = kind.newFromCurrent(currentContract);
    draftOrigin_ = compactJsonText(toJson(next));
    replaceContract(std::move(next), std::nullopt);
    statusMessage = message;
}

void AppState::loadSample() {
    const QString message = uiText(u"Sample contract loaded. Replace it with your own details."_s);
    keepReplacedDraft(message);
    ContractRecord sample = kind.sample();
    draftOrigin_ = compactJsonText(toJson(sample));
    replaceContract(std::move(sample), std::nullopt);
    statusMessage = message;
}

} // namespace covenly
