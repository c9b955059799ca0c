#pragma once

#include "state/AppState.h"

#include <QByteArray>
#include <QString>

#include <optional>
#include <utility>

namespace covenly {

// Direct writes of what AppState shows, for the operations of this folder that are not its members, and
// for tests that put a screen's state in place without running the operation that leads there. The
// screens change the state through AppState's own entry points: scripts/check-layers keeps this header
// out of every other folder of app/.
class StateAccess {
public:
    static ContractRecord& contract(AppState& state) { return state.contract_; }
    // The store the state keeps its documents in, for reading them back.
    static DocumentStore& store(AppState& state) { return state.store_; }
    static void setProblem(AppState& state, std::optional<QString> problem) {
        state.problemMessage_ = std::move(problem);
    }
    static void setExporting(AppState& state, bool exporting) { state.exporting_ = exporting; }
    static void setStatus(AppState& state, QString status) { state.statusMessage_ = std::move(status); }
    static void setSaveNotice(AppState& state, std::optional<QString> notice) {
        state.saveNotice_ = std::move(notice);
    }
    static void setSavedId(AppState& state, std::optional<QString> id) {
        state.currentSavedId_ = std::move(id);
    }
    static QList<SavedContractEntry>& savedContracts(AppState& state) { return state.savedContracts_; }
    static void setPreviewPdf(AppState& state, std::optional<QByteArray> pdf) {
        state.previewPdf_ = std::move(pdf);
    }
};

} // namespace covenly
