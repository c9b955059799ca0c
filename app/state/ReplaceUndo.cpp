#include "state/AppState.h"

#include "base/Futures.h"
#include "model/ContractJson.h"
#include "storage/DocumentStoreLog.h"
#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {

bool AppState::draftHoldsUnsavedWork() const {
    const QByteArray draft = compactJsonText(toJson(contract_));
    if (currentSavedId_) {
        for (const SavedContractEntry& entry : savedContracts_) {
            if (entry.id == *currentSavedId_) {
                return compactJsonText(toJson(entry.data)) != draft;
            }
        }
    }
    return !draftOrigin_ || *draftOrigin_ != draft;
}

void AppState::keepReplacedDraft(const QString& message) {
    if (draftHoldsUnsavedWork()) {
        replacedDraft_ = DraftSnapshot{deepCopy(contract_), currentSavedId_, draftOrigin_};
    } else if (!replacedDraft_) {
        // Nothing is lost: the operation's status message is all there is to say.
        return;
    }
    // A draft without work of its own may be replaced while an earlier one can still be brought back:
    // the earlier one stays the way back, for the full time again.
    undoTimer_.start(std::chrono::milliseconds(kUndoReplaceMs));
    transientNotice_ = {transientNotice_.serial + 1, message, true};
    // The newer message takes the deletion's Undo away.
    deletedEntry_.reset();
}

void AppState::endUndoOffer() {
    undoTimer_.stop();
    if (canUndo()) {
        replacedDraft_.reset();
        deletedEntry_.reset();
        notify();
    }
}

QFuture<void> AppState::undo() {
    if (deletedEntry_) {
        return undoDelete();
    }
    if (!replacedDraft_) {
        return readyFuture();
    }
    DraftSnapshot restored = std::move(*replacedDraft_);
    replacedDraft_.reset();
    undoTimer_.stop();

    const QString message = uiText(u"Draft restored."_s);
    // What was typed since the replacement is not lost either: it becomes the way back in turn.
    keepReplacedDraft(message);
    if (!replacedDraft_) {
        transientNotice_ = {transientNotice_.serial + 1, message, false};
    }

    contract_ = std::move(restored.record);
    currentSavedId_ = std::move(restored.savedId);
    draftOrigin_ = std::move(restored.origin);
    ++revision_;
    problemMessage_.reset();
    statusMessage_ = message;
    previewTimer_.start(std::chrono::milliseconds(kPreviewPauseMs));
    notify();

    // Written at once rather than after the autosave pause: the restored draft is what the user asked
    // for, and it must be on the device when the program ends right after.
    QFuture<void> link = currentSavedId_ ? store_.writeDocument(u"current"_s, *currentSavedId_)
                                         : store_.removeCurrentDocument();
    return link
        .onFailed([](const std::exception& error) {
            qCWarning(lcStorage) << "link of the restored draft not stored:" << error.what();
        })
        .then(this, [this] { return saveDraft(); })
        .unwrap();
}

QFuture<void> AppState::undoDelete() {
    DeletedEntry deleted = std::move(*deletedEntry_);
    deletedEntry_.reset();
    const QString message = uiText(u"Saved contract restored."_s);
    // A draft replaced before the deletion can still be brought back for the rest of its time.
    if (!replacedDraft_) {
        undoTimer_.stop();
    }
    transientNotice_ = {transientNotice_.serial + 1, message, replacedDraft_.has_value()};
    statusMessage_ = message;

    const QString id = deleted.entry.id;
    const bool relink = deleted.wasCurrent && !currentSavedId_;
    savedContracts_.removeIf([&id](const SavedContractEntry& saved) { return saved.id == id; });
    savedContracts_.insert(qMin(deleted.index, savedContracts_.size()), std::move(deleted.entry));
    // Saved since: the oldest falls off, as when saving.
    while (savedContracts_.size() > kind_.historyLimit) {
        savedContracts_.removeLast();
    }
    if (relink) {
        currentSavedId_ = id;
    }
    notify();

    // The history first, so that "current" never names an entry the stored history lacks.
    QFuture<void> written = writeHistory();
    if (relink) {
        written = written.then(this, [this, id] { return store_.writeDocument(u"current"_s, id); }).unwrap();
    }
    return written.onFailed(this, [](const std::exception& error) {
        qCWarning(lcStorage) << "restored saved entry not stored:" << error.what();
    });
}

} // namespace covenly
