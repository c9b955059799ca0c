#include "state/AppState.h"

#include "model/ContractJson.h"
#include "storage/HistoryDocument.h"
#include "text/UiText.h"

#include <algorithm>
#include <initializer_list>
#include <memory>
#include <optional>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Decodes a document's JSON on the store's thread and keeps it for the state when its top level is of
// the expected type. Anything else makes the store keep the file aside before it is next written; so does
// a document that holds more than reading it keeps, whose next write would lose the rest.
std::function<DocumentUse(const QString&)> jsonCheck(std::shared_ptr<Json> out, bool wantArray,
                                                     std::function<bool(const Json&)> readDropsContent) {
    return [out = std::move(out), wantArray,
            readDropsContent = std::move(readDropsContent)](const QString& text) {
        std::optional<Json> parsed = parseJsonText(text.toUtf8());
        if (!parsed || (wantArray ? !parsed->is_array() : !parsed->is_object())) {
            return DocumentUse::Refused;
        }
        *out = std::move(*parsed);
        return readDropsContent && readDropsContent(*out) ? DocumentUse::Trimmed : DocumentUse::Whole;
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

// The newest copy of a draft that a quit could not save, kept since the draft last changed; none when
// there is none or the folder could not be looked at.
std::optional<QString> newestUnsavedCopy(QFuture<QStringList> copies) {
    try {
        const QStringList names = copies.result();
        return names.isEmpty() ? std::nullopt : std::optional(names.first());
    } catch (...) {
        return std::nullopt;
    }
}

// What the user is told about the documents read at start-up, if anything.
std::optional<QString> loadProblem(std::initializer_list<DocumentState> states) {
    const auto any = [&states](DocumentState wanted) {
        return std::find(states.begin(), states.end(), wanted) != states.end();
    };
    // Without the folder nothing could be read, and nothing is lost yet: every save tries to open it
    // again.
    if (any(DocumentState::FolderUnavailable)) {
        return uiText(
            u"The data folder could not be opened. Your changes are kept until they can be saved."_s);
    }
    if (any(DocumentState::Unreadable)) {
        return uiText(u"A saved draft could not be read and was skipped."_s);
    }
    return std::nullopt;
}

} // namespace

QFuture<void> AppState::loadFromDevice() {
    // Each document is read and decoded on its own, so one that cannot be read never keeps the others
    // from loading.
    auto draftJson = std::make_shared<Json>();
    auto historyJson = std::make_shared<Json>();
    // Asked for first: the store runs its work in order, so this is done when the reads are, and looks
    // at the draft before anything writes it.
    QFuture<QStringList> unsavedCopies = store_.copiesAsideNewerThanDocument(u"draft"_s, u"unsaved"_s);
    QList<QFuture<DocumentRead>> reads{
        store_.inspectDocument(u"draft"_s, jsonCheck(draftJson, false, kind_.readDropsContent)),
        store_.inspectDocument(u"history"_s, jsonCheck(historyJson, true,
                                                       [kind = kind_](const Json& history) {
                                                           return historyReadingDropsContent(
                                                               history, kind, kind.historyLimit);
                                                       })),
        store_.inspectDocument(u"current"_s),
    };

    return QtFuture::whenAll(reads.begin(), reads.end())
        .then(this,
              [this, draftJson, historyJson, unsavedCopies](const QList<QFuture<DocumentRead>>& finished) {
                  const DocumentRead draftRead = outcome(finished.at(0));
                  const DocumentRead historyRead = outcome(finished.at(1));
                  const DocumentRead currentRead = outcome(finished.at(2));
                  if (draftRead.state == DocumentState::Read) {
                      contract_ = kind_.read(*draftJson);
                  }
                  if (historyRead.state == DocumentState::Read) {
                      savedContracts_ = historyFromJson(*historyJson, kind_, kind_.historyLimit);
                  }
                  if (currentRead.state == DocumentState::Read) {
                      currentSavedId_ = currentRead.text;
                  }
                  if (const std::optional<QString> problem =
                          loadProblem({draftRead.state, historyRead.state, currentRead.state})) {
                      statusMessage_ = *problem;
                  }
                  if (const std::optional<QString> kept = newestUnsavedCopy(unsavedCopies)) {
                      saveNotice_ =
                          uiText(u"Changes that could not be saved when Covenly last closed are kept "
                                 u"in {file} in the data folder."_s,
                                 {{u"file"_s, *kept}});
                  }
                  ++revision_;
                  notify();
                  return refreshPreview();
              })
        .unwrap();
}

} // namespace covenly
