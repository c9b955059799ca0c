#pragma once

#include "base/Clock.h"
#include "model/ContractRecord.h"
#include "pdf/PdfFontSet.h"
#include "state/ContractKind.h"
#include "storage/DocumentKind.h"
#include "storage/DocumentStore.h"
#include "storage/SavedContractEntry.h"

#include <QByteArray>
#include <QFuture>
#include <QList>
#include <QObject>

#include <chrono>
#include <functional>
#include <optional>
#include <vector>

namespace covenly {

class ExportScreen;

// The one observable application state. Screens read it through the const accessors on every
// notification, change the working draft through edit() or editStructure(), and call its operations for
// everything else; nothing outside this folder writes it. Every operation lives in this folder, one file
// per concern.
class AppState : public QObject {
    Q_OBJECT

public:
    using Listener = std::function<void()>;
    using FontLoader = std::function<QFuture<PdfFontSet>()>;
    using Edit = std::function<void(ContractRecord&)>;

    explicit AppState(QObject* parent = nullptr);
    AppState(DocumentKind kind, DocumentStore store, FontLoader fontLoader, QObject* parent = nullptr);
    ~AppState() override;

    // --- what the screens read -----------------------------------------------------------------------
    const DocumentKind& kind() const { return kind_; }
    const ContractRecord& contract() const { return contract_; }
    const QList<SavedContractEntry>& savedContracts() const { return savedContracts_; } // newest first
    const std::optional<QString>& currentSavedId() const { return currentSavedId_; }
    const QString& statusMessage() const { return statusMessage_; }
    const std::optional<QString>& problemMessage() const { return problemMessage_; }
    // What the screen shows in a notice of its own until a draft write succeeds: that the latest changes
    // are not saved on this device, or, at start, where the changes a failed last session could not save
    // were kept.
    const std::optional<QString>& saveNotice() const { return saveNotice_; }
    bool exporting() const { return exporting_; }
    // Raised whenever the draft changes shape (rows added, removed or moved; another record in place), so
    // a screen rebuilds its inputs rather than refreshing them.
    int revision() const { return revision_; }
    const std::optional<QByteArray>& previewPdf() const { return previewPdf_; }
    // The font set once it has loaded; none before, or after a failed load.
    const std::optional<PdfFontSet>& cachedFonts() const { return pdfFonts_; }

    // Whether the autosave is waiting, and how long until it runs.
    bool saveScheduled() const { return autosaveTimer_.isActive(); }
    std::chrono::milliseconds saveDueIn() const { return autosaveTimer_.remaining(); }
    // Whether a preview build is waiting, and how long until it starts.
    bool previewScheduled() const { return previewTimer_.isActive(); }
    std::chrono::milliseconds previewDueIn() const { return previewTimer_.remaining(); }

    // Single shot: saveDraft once typing pauses for kAutosavePauseMs, and at the latest kAutosaveMaxDelayMs
    // after the first edit it has waited for, so steady typing is written while it goes on.
    static constexpr int kAutosavePauseMs = 350;
    static constexpr int kAutosaveMaxDelayMs = 2000;
    // How long after the last edit the preview is built again.
    static constexpr int kPreviewPauseMs = 400;

    // --- the one way to change the working draft -----------------------------------------------------
    // Applies `change` to the working draft, clears the problem notice, says "Saving…", notifies, and
    // schedules the autosave and the preview.
    void edit(const Edit& change);
    // As edit(), for a change of the draft's shape: raises the revision too.
    void editStructure(const Edit& change);

    // --- listeners -----------------------------------------------------------------------------------
    // Listeners run in registration order; one that throws is logged and the rest still run.
    int addListener(Listener listener);
    void removeListener(int id);
    void notify();

    // --- validation (AppState.cpp) -------------------------------------------------------------------
    bool checkBeforeExport();

    // --- working draft and history (DraftOperations, HistoryOperations, LoadFromDevice) --------------
    QFuture<void> loadFromDevice();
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

    // --- a way back after replacing the draft or deleting a saved contract (ReplaceUndo.cpp) ----------
    // A short message for the bottom of the window. Each new one has a higher serial and replaces the one
    // showing; offersUndo asks for an Undo action, which undo() answers while canUndo().
    struct TransientNotice {
        quint64 serial = 0;
        QString text;
        bool offersUndo = false;
    };
    const TransientNotice& transientNotice() const { return transientNotice_; }
    // How long a replaced draft or a deleted saved contract can be brought back. Notifies when the offer
    // ends.
    static constexpr int kUndoReplaceMs = 10000;
    bool undoOfferRunning() const { return undoTimer_.isActive(); }
    // How much of that time is left: all of it while no offer runs.
    std::chrono::milliseconds undoOfferLeft() const {
        return undoTimer_.isActive() ? undoTimer_.remaining() : std::chrono::milliseconds(kUndoReplaceMs);
    }

    // Whether the working draft holds work that exists nowhere else: it differs from the history entry
    // it is linked to, or, unlinked (or linked to an id no entry has), from the record it was started
    // from. Both are compared through their JSON form.
    bool draftHoldsUnsavedWork() const;
    bool canUndo() const { return replacedDraft_.has_value() || deletedEntry_.has_value(); }
    // Takes back the newest step the offer stands for. A deleted saved contract comes back to its place in
    // the history ("history" written again), linked to the draft again when it was and the draft has no
    // other link since. Otherwise the replaced draft comes back exactly (record, link, "current" and
    // "draft" written again); the draft it replaces in turn is kept as the way back when it holds unsaved
    // work. Says what came back.
    QFuture<void> undo();

    // --- the logo (LogoOperations.cpp) --------------------------------------------------------------
    // Takes the logo from a file: over kMaxLogoFileBytes it is refused at once; otherwise it is read,
    // recognised and shrunk on a worker thread, and stored in the working draft through edit(). Gives the
    // message to show when the file is refused ("Logo must be 20 MB or smaller.", or the English message
    // of the shrinking), none when it is stored or could not be read at all (which is logged). Never fails.
    QFuture<std::optional<QString>> setLogoFromFile(const QString& path);
    // The same from a file's bytes, already read: every check but the file's size.
    QFuture<std::optional<QString>> setLogoFromBytes(const QByteArray& fileBytes);

    // --- PDF (ExportDraftPdf.cpp, ExportFlow.cpp) ----------------------------------------------------
    // The cached font set, loaded with the font loader on first use; a failed load is not kept.
    QFuture<PdfFontSet> fonts();
    // Forgets the cached font set, so the next build loads it again.
    void forgetFonts() { pdfFonts_.reset(); }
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
    // The operations of this folder that are not members write through StateAccess.
    friend class StateAccess;

    // A working draft as it stood, with what it was compared against.
    struct DraftSnapshot {
        ContractRecord record;
        std::optional<QString> savedId;
        std::optional<QByteArray> origin;
    };
    // Clears the problem notice, says "Saving…", notifies, and (re)starts the autosave and the preview.
    void scheduleSave();
    void markRestructured();
    // Called by each operation that replaces the draft, before it does: keeps the draft when it holds
    // unsaved work and posts the operation's message with the offer to undo.
    void keepReplacedDraft(const QString& message);
    void endUndoOffer();
    QFuture<void> undoDelete();
    QFuture<void> writeHistory();
    // Writes the working draft to a copy beside the draft document, for a quit while it is not saved.
    QFuture<void> keepUnsavedDraft();

    DocumentKind kind_;
    DocumentStore store_;
    FontLoader fontLoader_;
    std::optional<PdfFontSet> pdfFonts_;

    ContractRecord contract_;
    QList<SavedContractEntry> savedContracts_; // newest first, at most kind.historyLimit
    std::optional<QString> currentSavedId_;
    QString statusMessage_;
    std::optional<QString> problemMessage_;
    std::optional<QString> saveNotice_;
    bool exporting_ = false;
    int revision_ = 0;
    std::optional<QByteArray> previewPdf_;
    TransientNotice transientNotice_;

    // The three pauses, on the program's clock.
    ClockTimer autosaveTimer_;
    ClockTimer previewTimer_;
    ClockTimer undoTimer_;
    // When the waiting autosave must run however the typing goes on, in the autosave timer's clock time;
    // set by the first edit it waits for.
    std::chrono::milliseconds autosaveDeadline_{0};

    // The compact JSON of the record the last replacement put in place, which the user can get again
    // without typing; none when nothing like it exists (a draft read from the device, an opened entry).
    std::optional<QByteArray> draftOrigin_;
    std::optional<DraftSnapshot> replacedDraft_;
    // A saved contract deleted while the offer runs, where it stood, and whether the draft was linked to it.
    struct DeletedEntry {
        SavedContractEntry entry;
        qsizetype index = 0;
        bool wasCurrent = false;
    };
    std::optional<DeletedEntry> deletedEntry_;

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
