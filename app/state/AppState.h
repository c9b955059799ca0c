#pragma once

#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"
#include "state/ContractKind.h"
#include "storage/DocumentKind.h"
#include "storage/DocumentStore.h"
#include "storage/SavedContractEntry.h"

#include <QByteArray>
#include <QDeadlineTimer>
#include <QFuture>
#include <QList>
#include <QObject>
#include <QTimer>

#include <functional>
#include <optional>
#include <vector>

namespace covenly {

class ExportScreen;

// The one observable application state. Screens read it on every notification and write edits straight
// into currentContract, followed by scheduleSave() or markRestructured(). Every operation on it lives in
// this folder, one file per concern.
class AppState : public QObject {
    Q_OBJECT

public:
    using Listener = std::function<void()>;
    using FontLoader = std::function<QFuture<PdfFontSet>()>;

    explicit AppState(QObject* parent = nullptr);
    AppState(DocumentKind kind, DocumentStore store, FontLoader fontLoader, QObject* parent = nullptr);
    ~AppState() override;

    // --- members -------------------------------------------------------------------------------------
    DocumentKind kind;
    DocumentStore store;
    FontLoader fontLoader;
    std::optional<PdfFontSet> pdfFonts;

    ContractRecord currentContract;
    QList<SavedContractEntry> savedContracts; // newest first, at most kind.historyLimit
    std::optional<QString> currentSavedId;
    QString statusMessage;
    std::optional<QString> problemMessage;
    // What the screen shows in a notice of its own until a draft write succeeds: that the latest changes
    // are not saved on this device, or, at start, where the changes a failed last session could not save
    // were kept.
    std::optional<QString> saveNotice;
    bool exporting = false;
    int revision = 0;
    std::optional<QByteArray> previewPdf;

    // Single shot: saveDraft once typing pauses for kAutosavePauseMs, and at the latest kAutosaveMaxDelayMs
    // after the first edit it has waited for, so steady typing is written while it goes on.
    QTimer autosaveTimer;
    QTimer previewTimer; // single shot, 400 ms: refreshPreview
    static constexpr int kAutosavePauseMs = 350;
    static constexpr int kAutosaveMaxDelayMs = 2000;

    // --- listeners -----------------------------------------------------------------------------------
    // Listeners run in registration order; one that throws is logged and the rest still run.
    int addListener(Listener listener);
    void removeListener(int id);
    void notify();

    // --- validation (AppState.cpp) -------------------------------------------------------------------
    bool checkBeforeExport();

    // --- working draft and history (DraftOperations, HistoryOperations, LoadFromDevice) --------------
    QFuture<void> loadFromDevice();
    void scheduleSave();
    void markRestructured();
    QFuture<void> saveDraft();
    // The draft's write and its success message, kept as the write in flight; unlike saveDraft it fails
    // when the write fails, for an operation that reports the failure itself.
    QFuture<void> writeDraft();
    // The draft write the user is still owed before the program ends: the autosave that is waiting for a
    // pause in typing runs at once (so does a draft whose last write failed), or the write already under
    // way is waited for. When the draft still cannot be written, it is kept beside it as
    // "draft.unsaved-<seconds>", whatever its size. A finished future when nothing is pending.
    QFuture<void> flushPendingDraft();
    QFuture<bool> saveToHistory(bool quiet = false);
    void replaceContract(ContractRecord record, std::optional<QString> savedId);
    void openSaved(const SavedContractEntry& entry);
    void duplicateSaved(const SavedContractEntry& entry);
    QFuture<void> deleteSaved(const SavedContractEntry& entry);
    void startNewContract();
    void loadSample();

    // --- saved versions (VersionOperations.cpp) ------------------------------------------------------
    QFuture<bool> saveVersion();
    void openVersion(const SavedVersion& version);

    // --- a way back after replacing the draft (ReplaceUndo.cpp) --------------------------------------
    // A short message for the bottom of the window. Each new one has a higher serial and replaces the one
    // showing; offersUndo asks for an Undo action, which undoReplace() answers while canUndoReplace().
    struct TransientNotice {
        quint64 serial = 0;
        QString text;
        bool offersUndo = false;
    };
    TransientNotice transientNotice;
    // Single shot, 10 s: how long a replaced draft can be brought back. Notifies when it ends the offer.
    QTimer undoTimer;
    static constexpr int kUndoReplaceMs = 10000;

    // Whether the working draft holds work that exists nowhere else: it differs from the history entry
    // it is linked to, or, unlinked (or linked to an id no entry has), from the record it was started
    // from. Both are compared through their JSON form.
    bool draftHoldsUnsavedWork() const;
    bool canUndoReplace() const { return replacedDraft_.has_value(); }
    // Brings the replaced draft back exactly (record, link, "current" and "draft" written again) and says
    // so. The draft it replaces in turn is kept as the way back when it holds unsaved work.
    QFuture<void> undoReplace();

    // --- PDF (ExportDraftPdf.cpp, ExportFlow.cpp) ----------------------------------------------------
    // The cached font set, loaded with fontLoader on first use; a failed load is not kept.
    QFuture<PdfFontSet> fonts();
    // The agreement PDF of a private copy of the working draft. Fails (exception in the future) when
    // the fonts or the build fail; never gives partial bytes.
    QFuture<QByteArray> buildDraftPdf();
    // The two exports (ExportFlow.cpp). `screen` is where the export was started; it may be
    // destroyed while the export runs.
    QFuture<void> exportContractPdf(ExportScreen& screen);
    QFuture<void> exportReviewLog(ExportScreen& screen);

    // --- preview (RefreshPreview.cpp) ----------------------------------------------------------------
    QFuture<void> refreshPreview();

private:
    // A working draft as it stood, with what it was compared against.
    struct DraftSnapshot {
        ContractRecord record;
        std::optional<QString> savedId;
        std::optional<QByteArray> origin;
    };
    // Called by each operation that replaces the draft, before it does: keeps the draft when it holds
    // unsaved work and posts the operation's message with the offer to undo.
    void keepReplacedDraft(const QString& message);
    void endUndoOffer();
    // Writes the working draft to a copy beside the draft document, for a quit while it is not saved.
    QFuture<void> keepUnsavedDraft();

    // The compact JSON of the record the last replacement put in place, which the user can get again
    // without typing; none when nothing like it exists (a draft read from the device, an opened entry).
    std::optional<QByteArray> draftOrigin_;
    std::optional<DraftSnapshot> replacedDraft_;

    struct ListenerSlot {
        int id;
        Listener listener;
    };
    std::vector<ListenerSlot> listeners_;
    int nextListenerId_ = 1;
    // Raised by every refreshPreview; only the newest build may set previewPdf.
    quint64 previewGeneration_ = 0;
    // The latest draft write with its report, so quitting can wait for it.
    QFuture<void> draftWrite_;
    // The last draft write failed: the draft document is behind the screen.
    bool draftUnsaved_ = false;
    // When the waiting autosave must run however the typing goes on; set by the first edit it waits for.
    QDeadlineTimer autosaveDeadline_;
};

// Registers a listener for the lifetime of this object.
class AppStateListener {
public:
    AppStateListener(AppState& state, AppState::Listener listener);
    ~AppStateListener();
    AppStateListener(const AppStateListener&) = delete;
    AppStateListener& operator=(const AppStateListener&) = delete;

private:
    AppState& state_;
    int id_;
};

} // namespace covenly
