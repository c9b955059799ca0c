#include "shell/AppState.h"

#include "l10n/UiText.h"
#include "model/ContractJson.h"
#include "storage/DocumentStoreLog.h"

using namespace Qt::StringLiterals;

namespace covenly {

void AppState::scheduleSave() {
    problemMessage.reset();
    statusMessage = uiText(u"Saving…"_s);
    notify();
    // A burst of edits saves and previews once, after the last of them.
    autosaveTimer.start();
    previewTimer.start();
}

void AppState::markRestructured() {
    ++revision;
    scheduleSave();
}

QFuture<void> AppState::saveDraft() {
    autosaveTimer.stop();
    const QString text = QString::fromUtf8(compactJsonText(toJson(currentContract)));
    draftWrite_ = store.writeDocument(u"draft"_s, text)
                      .then(this,
                            [this] {
                                statusMessage = uiText(u"Draft saved on this device"_s);
                                notify();
                            })
                      .onFailed(this, [this](const std::exception& error) {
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
    return QtFuture::makeReadyFuture();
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

// The operations below set their own message right after scheduleSave has notified "Saving…"; the
// screen shows it at its next refresh, until the autosave reports.

void AppState::openSaved(const SavedContractEntry& entry) {
    replaceContract(deepCopy(entry.data), entry.id);
    statusMessage = uiText(u"Saved contract opened."_s);
}

void AppState::duplicateSaved(const SavedContractEntry& entry) {
    replaceContract(kind.duplicate(deepCopy(entry.data)), std::nullopt);
    statusMessage = uiText(u"Contract duplicated with a new number."_s);
}

void AppState::startNewContract() {
    replaceContract(kind.newFromCurrent(currentContract), std::nullopt);
    statusMessage = uiText(u"New contract ready. Business details were kept."_s);
}

void AppState::loadSample() {
    replaceContract(kind.sample(), std::nullopt);
    statusMessage = uiText(u"Sample contract loaded. Replace it with your own details."_s);
}

} // namespace covenly
