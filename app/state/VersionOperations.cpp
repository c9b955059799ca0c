#include "base/Futures.h"
#include "state/AppState.h"

#include "model/Limits.h"
#include "model/TextRules.h"
#include "model/VersionRecord.h"
#include "storage/VersionRules.h"
#include "text/UiText.h"

using namespace Qt::StringLiterals;

namespace covenly {

QFuture<bool> AppState::saveVersion() {
    if (!checkBeforeExport()) {
        return readyFuture(false);
    }
    ContractRecord& record = contract_;
    SavedVersion version;
    version.label = nextVersionLabel(record.versions);
    version.data = versionData(record, version.label);
    version.note = trimmedText(record.versionNote);
    version.savedAt = Timestamp::nowLocal();
    record.versions.append(version);
    while (record.versions.size() > kMaxVersions) {
        record.versions.removeFirst();
    }
    record.versionLabel = version.label;
    record.versionNote.clear();
    ++revision_;
    // The new label is printed in the agreement's header and footer: preview it as after any edit.
    previewTimer_.start(std::chrono::milliseconds(kPreviewPauseMs));

    // The version lives in the draft whether or not the history could be written.
    const QString label = version.label;
    return saveToHistory(true).then(this, [this, label](bool) {
        statusMessage_ = uiText(u"{label} saved."_s, {{u"label"_s, label}});
        notify();
        return true;
    });
}

void AppState::openVersion(const SavedVersion& chosen) {
    // The caller's version usually lives in the draft that is about to be replaced.
    const SavedVersion version = chosen;
    const QString message = uiText(u"{label} opened as the working draft."_s, {{u"label"_s, version.label}});
    // The draft keeps what it is compared with: its entry, or the record it was started from.
    keepReplacedDraft(message);
    // The version's content, with the draft's own versions and logo.
    contract_ = versionRecord(contract_, version);
    // currentSavedId_ stays: the draft keeps its link to its saved entry.
    ++revision_;
    scheduleSave();
    statusMessage_ = message;
}

} // namespace covenly
