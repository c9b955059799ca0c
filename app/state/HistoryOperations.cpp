#include "base/Futures.h"
#include "state/AppState.h"

#include "model/ContractJson.h"
#include "storage/DocumentStoreLog.h"
#include "storage/HistoryDocument.h"
#include "text/UiText.h"

#include <algorithm>
#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

QString historyText(const QList<SavedContractEntry>& entries) {
    return QString::fromUtf8(compactJsonText(historyToJson(entries)));
}

} // namespace

QFuture<bool> AppState::saveToHistory(bool quiet) {
    if (!currentSavedId_) {
        currentSavedId_ = newEntryId(kind_);
    }
    const QString id = *currentSavedId_;
    SavedContractEntry entry{id, Timestamp::nowLocal(), std::nullopt, deepCopy(contract_)};

    // The entry goes to the front; an older one with the same id is replaced, the oldest falls off.
    QList<SavedContractEntry> entries{std::move(entry)};
    for (SavedContractEntry& old : savedContracts_) {
        if (entries.size() >= kind_.historyLimit) {
            break;
        }
        if (old.id != id) {
            entries.append(std::move(old));
        }
    }
    savedContracts_ = std::move(entries);

    // Every write of the save must land for it to succeed: the history, the link and the draft.
    const auto draftStep = std::make_shared<bool>(false);
    return writeHistory()
        .then(this, [this, id] { return store_.writeDocument(u"current"_s, id); })
        .unwrap()
        .then(this,
              [this, draftStep] {
                  *draftStep = true;
                  return writeDraft();
              })
        .unwrap()
        .then(this,
              [this, quiet] {
                  if (!quiet) {
                      statusMessage_ = uiText(u"Contract saved on this device."_s);
                      // The status line sits at the top of the form; the bottom message reaches a user
                      // who has scrolled away from it.
                      transientNotice_ = {transientNotice_.serial + 1, statusMessage_, false};
                  }
                  notify();
                  return true;
              })
        .onFailed(this, [this, quiet, draftStep](const std::exception& error) {
            qCWarning(lcStorage) << "history not saved:" << error.what();
            if (!quiet) {
                statusMessage_ = uiText(u"Could not save on this device."_s);
                transientNotice_ = {transientNotice_.serial + 1, statusMessage_, false};
            } else if (*draftStep) {
                // A quiet save shows only what its draft write shows.
                statusMessage_ = uiText(u"Could not save on this device"_s);
            }
            notify();
            return false;
        });
}

QFuture<void> AppState::writeHistory() {
    return store_.writeDocument(u"history"_s, historyText(savedContracts_));
}

QFuture<void> AppState::deleteSaved(const SavedContractEntry& entry) {
    const QString id = entry.id;
    const bool wasCurrent = currentSavedId_ == id;
    const auto found = std::find_if(savedContracts_.cbegin(), savedContracts_.cend(),
                                    [&id](const SavedContractEntry& saved) { return saved.id == id; });
    if (found != savedContracts_.cend()) {
        // Deleting has no confirmation: the way back is the offer to undo.
        deletedEntry_ = DeletedEntry{*found, found - savedContracts_.cbegin(), wasCurrent};
        undoTimer_.start(std::chrono::milliseconds(kUndoReplaceMs));
        transientNotice_ = {transientNotice_.serial + 1, uiText(u"Saved contract deleted."_s), true};
    }
    savedContracts_.removeIf([&id](const SavedContractEntry& saved) { return saved.id == id; });

    QFuture<void> unlinked = readyFuture();
    if (wasCurrent) {
        currentSavedId_.reset();
        unlinked = store_.removeCurrentDocument();
    }
    return unlinked.then(this, [this] { return writeHistory(); })
        .unwrap()
        .then(this,
              [this] {
                  statusMessage_ = uiText(u"Saved contract deleted."_s);
                  notify();
              })
        .onFailed(this, [this](const std::exception& error) {
            // No message: the entry is gone from the list in memory, which the screen shows.
            qCWarning(lcStorage) << "deleting a saved entry not stored:" << error.what();
            notify();
        });
}

} // namespace covenly
