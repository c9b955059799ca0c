/*
 * Owns the contract being edited, changes it on request and tells registered listeners when to
 * look at the state again. Listeners get no arguments and read what they need from the state.
 * AppStateListener ties a registration to an object's lifetime.
 */
#include "state/AppState.h"

#include "model/ContractJson.h"
#include "model/Validation.h"

#include <QLoggingCategory>

#include <exception>

Q_LOGGING_CATEGORY(lcState, "covenly.state", QtWarningMsg)

namespace covenly {

AppState::AppState(QObject* parent)
    : AppState(contractKind(), DocumentStore(QStringLiteral("covenly")), loadPdfFonts, parent) {}

// The blank contract comes from the member kind_, as the parameter has been moved from by then;
// kind_ must therefore be declared before contract_.
AppState::AppState(DocumentKind kind, DocumentStore store, FontLoader fontLoader, QObject* parent)
    : QObject(parent)
    , kind_(std::move(kind))
    , store_(std::move(store))
    , fontLoader_(std::move(fontLoader))
    , contract_(kind_.blank())
    , autosaveTimer_([this] { saveDraft(); })
    , previewTimer_([this] { refreshPreview(); })
    , undoTimer_([this] { endUndoOffer(); }) {
    // The blank record of a first start can be had again at any time.
    draftOrigin_ = compactJsonText(toJson(contract_));
}

AppState::~AppState() = default;

int AppState::addListener(Listener listener) {
    const int id = nextListenerId_++;
    listeners_.push_back({id, std::move(listener)});
    return id;
}

void AppState::removeListener(int id) {
    std::erase_if(listeners_, [id](const ListenerSlot& slot) { return slot.id == id; });
}

void AppState::notify() {
    // A listener may add or remove listeners while it runs: iterate over a snapshot of the ids.
    std::vector<int> ids;
    ids.reserve(listeners_.size());
    for (const ListenerSlot& slot : listeners_) {
        ids.push_back(slot.id);
    }
    for (int id : ids) {
        // Looked up afresh for each id: a listener removed earlier in the round is skipped, and
        // one added during it waits for the next.
        auto it = std::find_if(listeners_.begin(), listeners_.end(),
                               [id](const ListenerSlot& slot) { return slot.id == id; });
        if (it == listeners_.end()) {
            continue;
        }
        // The copy keeps the function alive if the listener removes itself or the vector
        // reallocates while it runs.
        Listener listener = it->listener;
        try {
            listener();
        } catch (const std::exception& error) {
            qCWarning(lcState) << "listener failed:" << error.what();
        } catch (...) {
            qCWarning(lcState) << "listener failed with an unknown error";
        }
    }
}

void AppState::edit(const Edit& change) {
    change(contract_);
    scheduleSave();
}

void AppState::editStructure(const Edit& change) {
    change(contract_);
    markRestructured();
}

// Listeners are told on success too, so a message from an earlier failed check can disappear.
bool AppState::checkBeforeExport() {
    problemMessage_ = validateContract(contract_);
    notify();
    return !problemMessage_.has_value();
}

// The state is held by reference and used again on destruction, so it must outlive this object.
AppStateListener::AppStateListener(AppState& state, AppState::Listener listener)
    : state_(state)
    , id_(state.addListener(std::move(listener))) {}

AppStateListener::~AppStateListener() {
    state_.removeListener(id_);
}

} // namespace covenly
