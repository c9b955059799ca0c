#include "shell/AppState.h"

#include "l10n/UiText.h"
#include "model/ContractJson.h"
#include "storage/HistoryDocument.h"

#include <memory>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Decodes a document's JSON on the store's thread and keeps it for the state when its top level is of
// the expected type. Anything else makes the store keep the file aside before it is next written.
std::function<bool(const QString&)> jsonCheck(std::shared_ptr<Json> out, bool wantArray) {
    return [out = std::move(out), wantArray](const QString& text) {
        std::optional<Json> parsed = parseJsonText(text.toUtf8());
        if (!parsed || (wantArray ? !parsed->is_array() : !parsed->is_object())) {
            return false;
        }
        *out = std::move(*parsed);
        return true;
    };
}

// The store's reads report every problem as an unreadable document rather than failing; should one fail
// all the same, it counts as unreadable too.
DocumentRead outcome(const QFuture<DocumentRead>& read) {
    try {
        return read.result();
    } catch (...) {
        return {DocumentState::Unreadable, {}};
    }
}

} // namespace

QFuture<void> AppState::loadFromDevice() {
    // Each document is read and decoded on its own, so one that cannot be read never keeps the others
    // from loading.
    auto draftJson = std::make_shared<Json>();
    auto historyJson = std::make_shared<Json>();
    QList<QFuture<DocumentRead>> reads{
        store.inspectDocument(u"draft"_s, jsonCheck(draftJson, false)),
        store.inspectDocument(u"history"_s, jsonCheck(historyJson, true)),
        store.inspectDocument(u"current"_s),
    };

    return QtFuture::whenAll(reads.begin(), reads.end())
        .then(this,
              [this, draftJson, historyJson](const QList<QFuture<DocumentRead>>& reads) {
                  const DocumentRead draftRead = outcome(reads.at(0));
                  const DocumentRead historyRead = outcome(reads.at(1));
                  const DocumentRead currentRead = outcome(reads.at(2));
                  if (draftRead.state == DocumentState::Read) {
                      currentContract = kind.read(*draftJson);
                      // The draft of an earlier run exists nowhere else once it is replaced.
                      draftOrigin_.reset();
                  }
                  if (historyRead.state == DocumentState::Read) {
                      savedContracts = historyFromJson(*historyJson, kind, kind.historyLimit);
                  }
                  if (currentRead.state == DocumentState::Read) {
                      currentSavedId = currentRead.text;
                  }
                  if (draftRead.state == DocumentState::Unreadable ||
                      historyRead.state == DocumentState::Unreadable ||
                      currentRead.state == DocumentState::Unreadable) {
                      statusMessage = uiText(u"A saved draft could not be read and was skipped."_s);
                  }
                  ++revision;
                  notify();
                  return refreshPreview();
              })
        .unwrap();
}

} // namespace covenly
