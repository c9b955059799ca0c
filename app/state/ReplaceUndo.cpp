#include "state/AppState.h"

#include "base/Futures.h"
#include "model/ContractJson.h"
#include "storage/DocumentStoreLog.h"
#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {

bool AppState::draftHoldsUnsavedWork() const {
    const QByteArray draft = compactJsonText(toJson(currentContract));
    if (currentSavedId) {
        for (const SavedContractEntry& entry : savedContracts) {
            if (entry.id == *currentSavedId) {
                return compactJsonText(toJson(entry.data)) != draft;
            }
        }
    }
    return !draftOrigin_ || *draftOrigin_ != draft;
}

void AppState::keepReplacedDraft(const QString& message) {
    if (draftHoldsUnsavedWork()) {
        replacedDraft_ = DraftSnapshot{deepCopy(currentContract), currentSavedId, draftOrigin_};
    } else if (!replacedDraft_) {
        // Nothing is lost: the operation's status message is all there is to say.
        return;
    }
    // A draft without work of its own may be replaced while an earlier one can still be brought back:
    // the earlier one stays the way back, for the full time again.
    undoTimer.start();
    transientNotice = {transientNotice.serial + 1, message, true};
}

void AppState::endUndoOffer() {
    undoTimer.stop();
    if (replacedDraft_) {
        replacedDraft_.reset();
        notify();
    }
}

QFuture<void> AppState::undoReplace() {
    if (!replacedDraft_) {
        return readyFuture();
    }
    DraftSnapshot restored = std::move(*replacedDraft_);
    replacedDraft_.reset();
    undoTimer.stop();

    const QString message = uiText(u"Draft restored."_s);
    // What was typed since the replacement is not lost either: it becomes the way back in turn.
    keepReplacedDraft(message);
    if (!replacedDraft_) {
        transientNotice = {transientNotice.serial + 1, message, false};
    }

    currentContract = std::move(restored.record);
    currentSavedId = std::move(restored.savedId);
    draftOrigin_ = std::move(restored.origin);
    ++revision;
    problemMessage.reset();
    statusMessage = message;
    previewTimer.start();
    notify();

    // Written at once rather than after the autosave pause: the restored draft is what the user asked
    // for, and it must be on the device when the program ends right after.
    QFuture<void> link =
        currentSavedId ? store.writeDocument(u"current"_s, *currentSavedId) : store.removeCurrentDocument();
    return link
        .onFailed([](const std::exception& error) {
            qCWarning(lcStorage) << "link of the restored draft not stored:" << error.what();
        })
        .then(this, [this] { return saveDraft(); })
        .unwrap();
}

} // namespace covenly
