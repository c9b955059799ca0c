/*
 * Checks editing, autosave and the saved history: what AppState keeps in memory, which messages it
 * shows and what arrives in the draft, history and current documents. The store works through
 * switchable file operations that count document writes and can be told to fail. Tests about
 * pauses create a ManualClock before the first edit and move it by hand, while work that ends in
 * the background is awaited with settle or a QTRY macro. StateAccess changes the draft without
 * starting the autosave and edit does start it, so the choice between them decides whether a timer
 * is pending.
 */
#include "StateTestSupport.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "storage/HistoryDocument.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace covenly;
using namespace covenly::testing;

namespace {

const QString kSaving = u"Saving…"_s;
const QString kDraftSaved = u"Draft saved on this device"_s;

// Text that does not parse gives a null value instead of an exception, so the comparison in the
// test fails and shows what was expected.
Json readJsonFile(const QString& path) {
    const std::optional<Json> parsed = parseJsonText(readRaw(path));
    return parsed ? *parsed : Json();
}

// The ids as stored on disk, in file order. A null value has no elements, so a history that does
// not parse also gives an empty list; an element without an id throws.
QStringList historyIds() {
    QStringList ids;
    for (const Json& element : readJsonFile(documentFile(u"history"_s))) {
        ids.append(QString::fromStdString(element.at("id").get<std::string>()));
    }
    return ids;
}

// The counterpart of historyIds for the list in memory. Comparing both with one expected list
// shows that disk and memory agree in content and order.
QStringList memoryIds(const AppState& state) {
    QStringList ids;
    for (const SavedContractEntry& entry : state.savedContracts()) {
        ids.append(entry.id);
    }
    return ids;
}

} // namespace

class TestSavedContracts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() {
        clearStoreFolder();
        // The test keeps its own share of the file operations, so it can make writes fail or read
        // the count while the store is using them.
        ops = std::make_shared<SwitchableFileOps>();
        state = std::make_unique<AppState>(contractKind(), DocumentStore(u"covenly"_s, ops), loadPdfFonts);
    }
    void cleanup() { state.reset(); }

    void burstOfEditsSavesOnce();
    void steadyEditsAreSavedAsTheyGoOn();
    void restructuringRaisesRevision();
    void savingTwiceKeepsOneEntry();
    void sixteenthContractDropsOldest();
    void openedEntryIsReplacedNewContractIsAdded();
    void deletingLinkedEntryKeepsDraft();
    void deletingOtherEntryKeepsLink();
    void undoBringsTheDeletedEntryBack_data();
    void undoBringsTheDeletedEntryBack();
    void duplicateTakesNextNumberWithoutVersions();
    void newContractKeepsBusinessDetails();
    void sampleIsUnlinked();
    void messageOrder();
    void failedWritesKeepMemory();

private:
    std::shared_ptr<SwitchableFileOps> ops;
    std::unique_ptr<AppState> state;
};

// Ten edits come at 0, 100, up to 900 ms. With a pause of 350 ms after the last one the draft is
// written at 1250 ms, before the 2 s deadline could force a write.
void TestSavedContracts::burstOfEditsSavesOnce() {
    ManualClock clock;
    StatusRecorder recorder(*state);
    std::chrono::milliseconds lastEdit{0};
    for (int i = 0; i < 10; ++i) {
        state->edit([&](ContractRecord& draft) { draft.agreementTitle = u"Title %1"_s.arg(i); });
        lastEdit = clock.now();
        QCOMPARE(state->statusMessage(), kSaving);
        QCOMPARE(state->problemMessage(), std::nullopt);
        // Leaves before the clock moves, so the whole pause after the last edit is still to come.
        if (i == 9) {
            break;
        }
        // The next edit comes 100 ms later.
        clock.advance(100ms);
        // After 100 of the 350 ms at most 250 may remain. A pause that has already run out is let
        // through here, because the next check reports it with a clearer message.
        QVERIFY(!state->saveScheduled() || state->saveDueIn() <= 250ms);
        // Each edit restarts the pause, so nothing is written while edits keep coming (for up to 2 s).
        QVERIFY2(state->saveScheduled(), "the pause ran out between two edits");
        QVERIFY(!QFile::exists(documentFile(u"draft"_s)));
        QCOMPARE(state->statusMessage(), kSaving);
    }
    // One millisecond short of the pause nothing has happened; the next millisecond starts the
    // save.
    clock.advance(349ms);
    QCOMPARE(state->statusMessage(), kSaving);
    clock.advance(1ms);
    // The clock starts the save, but the write itself ends in the background, so the message has
    // to be waited for.
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
    QVERIFY(clock.now() - lastEdit >= 350ms);
    QCOMPARE(ops->documentWrites.load(), 1);
    QCOMPARE(fromJson(readJsonFile(documentFile(u"draft"_s))).agreementTitle, u"Title 9"_s);
    // The preview follows 50 ms later, once, and nothing further is saved.
    clock.advance(50ms);
    QTRY_VERIFY(state->previewPdf().has_value());
    QVERIFY(state->previewPdf()->startsWith("%PDF-"));
    // changes() drops repeats: the ten "Saving…" count as one, and the notification for the
    // preview shows the same text as the save before it.
    QCOMPARE(recorder.changes(), (QStringList{kSaving, kDraftSaved}));
    // Settled: with no timer pending nothing further can be written.
    QVERIFY(!state->saveScheduled() && !state->previewScheduled());
    clock.advance(10s);
    QCOMPARE(ops->documentWrites.load(), 1);
    // Ten "Saving…", the save, the one preview.
    QCOMPARE(recorder.notifications, 12);
}

// Edits that never pause for 350 ms are written all the same, at the latest 2 s after the first edit the
// disk lacks; the next edit then waits for a pause of its own.
void TestSavedContracts::steadyEditsAreSavedAsTheyGoOn() {
    ManualClock clock;
    QString lastTitle = u"Steady 0"_s;
    state->edit([&](ContractRecord& draft) { draft.agreementTitle = lastTitle; });
    const std::chrono::milliseconds firstEdit = clock.now();
    int edits = 1;
    // The loop has no end condition of its own; it stops when the clock step has set off the save.
    // If the deadline did not hold, it would go on for ever, which the check on saveDueIn below
    // prevents by failing.
    for (int i = 1;; ++i) {
        // The next edit 100 ms later, well inside the pause, unless the save has started meanwhile.
        clock.advance(100ms);
        if (!state->saveScheduled()) {
            break;
        }
        lastTitle = u"Steady %1"_s.arg(i);
        state->edit([&](ContractRecord& draft) { draft.agreementTitle = lastTitle; });
        ++edits;
        // The pause restarts with every edit, but never reaches past the deadline of the first one.
        const std::chrono::milliseconds untilDeadline =
            std::max(std::chrono::milliseconds(0),
                     std::chrono::milliseconds(AppState::kAutosaveMaxDelayMs) - (clock.now() - firstEdit));
        // After the edit at 1700 ms, for example, 300 ms are left to the deadline, so the save may
        // not wait the usual 350. One millisecond is allowed for rounding.
        QVERIFY2(state->saveDueIn() <= untilDeadline + 1ms,
                 qPrintable(u"edit %1 postponed the save past the deadline"_s.arg(i)));
    }
    // Saved at the deadline itself, 2 s after the first edit.
    QCOMPARE(clock.now() - firstEdit, std::chrono::milliseconds(AppState::kAutosaveMaxDelayMs));
    // Edits at 0, 100, up to 1900 ms make 20. The step to 2000 ms starts the save, and the loop
    // ends before a further edit.
    QCOMPARE(edits, 20);
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
    QCOMPARE(ops->documentWrites.load(), 1);
    QCOMPARE(fromJson(readJsonFile(documentFile(u"draft"_s))).agreementTitle, lastTitle);

    state->edit([&](ContractRecord& draft) { draft.agreementTitle = u"After the save"_s; });
    // The save has cleared the old deadline, so this edit gets a full pause again: more than 300
    // of the 350 ms must be left.
    QVERIFY(state->saveDueIn() > std::chrono::milliseconds(AppState::kAutosavePauseMs - 50));
    clock.advance(std::chrono::milliseconds(AppState::kAutosavePauseMs));
    QTRY_COMPARE(fromJson(readJsonFile(documentFile(u"draft"_s))).agreementTitle, u"After the save"_s);
}

void TestSavedContracts::restructuringRaisesRevision() {
    ManualClock clock;
    // A problem is put in place first, so that its disappearance can be seen.
    StateAccess::setProblem(*state, u"Add a contract number."_s);
    const int before = state->revision();
    // The function changes nothing, yet the call still counts as a restructuring: the revision
    // goes up, the problem is cleared, and both the save and the preview are scheduled.
    state->editStructure([](ContractRecord&) {});
    QCOMPARE(state->revision(), before + 1);
    QCOMPARE(state->problemMessage(), std::nullopt);
    QCOMPARE(state->statusMessage(), kSaving);
    QVERIFY(state->saveScheduled());
    QVERIFY(state->previewScheduled());
}

// The first save makes an id and links the draft to it; the second finds the link and replaces
// that entry instead of adding one.
void TestSavedContracts::savingTwiceKeepsOneEntry() {
    QFuture<bool> first = state->saveToHistory();
    QVERIFY(settle(first));
    QVERIFY(first.result());
    const QString id = state->currentSavedId().value();
    QVERIFY(QRegularExpression(u"^contract-\\d{16}$"_s).match(id).hasMatch());
    const Timestamp firstTime = state->savedContracts().first().savedAt;
    // The current document holds the bare id, without JSON quotes or a line end.
    QCOMPARE(readRaw(documentFile(u"current"_s)), id.toUtf8());

    // The document's entries carry their keys in order, with no total.
    const Json stored = readJsonFile(documentFile(u"history"_s));
    QCOMPARE(stored.size(), 1u);
    QStringList keys;
    // The check below relies on Json keeping the order in which keys were written. Sorted by name
    // they would come out as data, id, savedAt, total.
    for (const auto& item : stored.at(0).items()) {
        keys.append(QString::fromStdString(item.key()));
    }
    QCOMPARE(keys, (QStringList{u"id"_s, u"savedAt"_s, u"total"_s, u"data"_s}));
    // An entry without a total still has the key, with null as its value.
    QVERIFY(stored.at(0).at("total").is_null());

    StateAccess::contract(*state).agreementTitle = u"Changed"_s;
    // Two saves could otherwise fall on the same clock reading, and the check for a later time
    // would fail.
    QTRY_VERIFY(Timestamp::nowLocal().wallClock > firstTime.wallClock); // a later saved time
    QFuture<bool> second = state->saveToHistory();
    QVERIFY(settle(second));
    QCOMPARE(memoryIds(*state), QStringList{id});
    QCOMPARE(historyIds(), QStringList{id});
    QVERIFY(state->savedContracts().first().savedAt.wallClock > firstTime.wallClock);
    QCOMPARE(state->savedContracts().first().data.agreementTitle, u"Changed"_s);
    // The entry is its own copy, not the working draft.
    StateAccess::contract(*state).agreementTitle = u"Typed later"_s;
    QCOMPARE(state->savedContracts().first().data.agreementTitle, u"Changed"_s);
}

// Each round saves a contract and starts the next, which is unlinked and has the next number.
// Sixteen saves give CTR-0001 to CTR-0016; the limit of 15 drops the first, so the list runs from
// CTR-0016 down to CTR-0002.
void TestSavedContracts::sixteenthContractDropsOldest() {
    QStringList saved;
    for (int i = 0; i < 16; ++i) {
        QVERIFY(settle(state->saveToHistory()));
        // Put in front because the history has the newest entry first; the first 15 ids are then
        // the ones expected to remain.
        saved.prepend(state->currentSavedId().value());
        state->startNewContract();
    }
    // Saves that follow each other this quickly must still get different ids, since an id used
    // twice would make two entries look like one.
    QCOMPARE(QSet<QString>(saved.begin(), saved.end()).size(), 16);
    const QStringList expected = saved.mid(0, 15);
    QCOMPARE(memoryIds(*state), expected);
    QCOMPARE(historyIds(), expected);
    QCOMPARE(state->savedContracts().first().data.contractNumber, u"CTR-0016"_s);
    QCOMPARE(state->savedContracts().last().data.contractNumber, u"CTR-0002"_s);
}

void TestSavedContracts::openedEntryIsReplacedNewContractIsAdded() {
    StateAccess::contract(*state).agreementTitle = u"First"_s;
    QVERIFY(settle(state->saveToHistory()));
    const QString firstId = *state->currentSavedId();
    // Starting a new contract drops the link, which is why the next save adds an entry and does
    // not replace the first.
    state->startNewContract();
    QCOMPARE(state->currentSavedId(), std::nullopt);
    StateAccess::contract(*state).agreementTitle = u"Second"_s;
    QVERIFY(settle(state->saveToHistory()));
    const QString secondId = *state->currentSavedId();
    QVERIFY(secondId != firstId);
    QCOMPARE(memoryIds(*state), (QStringList{secondId, firstId}));

    // With the newest entry first, index 1 is the contract titled "First".
    state->openSaved(state->savedContracts().at(1));
    QCOMPARE(state->currentSavedId(), std::optional(firstId));
    QCOMPARE(state->contract().agreementTitle, u"First"_s);
    state->edit([&](ContractRecord& draft) { draft.agreementTitle = u"First, revised"_s; });
    QVERIFY(settle(state->saveToHistory()));
    // A replaced entry moves to the front as well: the order goes from second, first to first,
    // second, and there are still two entries.
    QCOMPARE(memoryIds(*state), (QStringList{firstId, secondId}));
    QCOMPARE(historyIds(), (QStringList{firstId, secondId}));
    QCOMPARE(state->savedContracts().first().data.agreementTitle, u"First, revised"_s);
}

void TestSavedContracts::deletingLinkedEntryKeepsDraft() {
    StateAccess::contract(*state).agreementTitle = u"Linked"_s;
    QVERIFY(settle(state->saveToHistory()));
    const QString id = *state->currentSavedId();
    // A copy, because contract() shows the working draft itself and would follow any change to it.
    const ContractRecord draft = state->contract();

    StatusRecorder recorder(*state);
    QFuture<void> deleted = state->deleteSaved(state->savedContracts().first());
    QVERIFY(settle(deleted));
    QCOMPARE(state->contract(), draft);
    QCOMPARE(state->currentSavedId(), std::nullopt);
    QVERIFY(state->savedContracts().isEmpty());
    // With the link gone the document is removed, so a later start does not point to a deleted
    // entry.
    QVERIFY(!QFile::exists(documentFile(u"current"_s)));
    QCOMPARE(historyIds(), QStringList());
    // Deleting gives this one message and sets off no draft save, as the draft has not changed.
    QCOMPARE(recorder.changes(), QStringList{u"Saved contract deleted."_s});

    QVERIFY(settle(state->saveToHistory()));
    // Saving after the deletion makes a new entry with a new id; the old id does not come back.
    QVERIFY(state->currentSavedId() != std::optional(id));
    QCOMPARE(memoryIds(*state), QStringList{*state->currentSavedId()});
}

void TestSavedContracts::deletingOtherEntryKeepsLink() {
    QVERIFY(settle(state->saveToHistory()));
    const QString other = *state->currentSavedId();
    state->startNewContract();
    QVERIFY(settle(state->saveToHistory()));
    const QString linked = *state->currentSavedId();

    // Index 1 is the older entry, and the draft is linked to the newer one at index 0.
    QVERIFY(settle(state->deleteSaved(state->savedContracts().at(1))));
    QCOMPARE(state->currentSavedId(), std::optional(linked));
    QCOMPARE(readRaw(documentFile(u"current"_s)), linked.toUtf8());
    QCOMPARE(historyIds(), QStringList{linked});
    QVERIFY(!memoryIds(*state).contains(other));
}

// Entries are stored newest first, so index 0 is the linked entry "Newest" and index 1 the
// unlinked "Middle".
void TestSavedContracts::undoBringsTheDeletedEntryBack_data() {
    QTest::addColumn<int>("index");
    QTest::addColumn<bool>("offerEnds");
    QTest::newRow("linked entry") << 0 << false;
    QTest::newRow("entry in the middle") << 1 << false;
    QTest::newRow("offer ended") << 1 << true;
}

void TestSavedContracts::undoBringsTheDeletedEntryBack() {
    QFETCH(int, index);
    QFETCH(bool, offerEnds);
    ManualClock clock;
    for (const QString& client : {u"Oldest"_s, u"Middle"_s, u"Newest"_s}) {
        // Without dropping the link each save would replace the entry before it, and one entry
        // would be left instead of three.
        StateAccess::setSavedId(*state, std::nullopt);
        StateAccess::contract(*state).partyBName = client;
        QVERIFY(settle(state->saveToHistory(true)));
    }
    const QStringList ids = memoryIds(*state);
    const QString linked = *state->currentSavedId();
    // Copied before the deletion, which takes the element out of the list.
    const SavedContractEntry entry = state->savedContracts().at(index);

    QVERIFY(settle(state->deleteSaved(entry)));
    QCOMPARE(state->transientNotice().text, u"Saved contract deleted."_s);
    QVERIFY(state->transientNotice().offersUndo);
    QVERIFY(state->canUndo());
    if (offerEnds) {
        clock.advance(std::chrono::milliseconds(AppState::kUndoReplaceMs));
        QTRY_VERIFY(!state->canUndo());
        // After the offer has ended, undo completes without bringing the entry back.
        QVERIFY(settle(state->undo()));
        QVERIFY(!memoryIds(*state).contains(entry.id));
        return;
    }

    QFuture<void> undone = state->undo();
    // Back in its place at once, and in the documents once written.
    QCOMPARE(memoryIds(*state), ids);
    QCOMPARE(state->savedContracts().at(index).data, entry.data);
    // Deleting the linked entry also cleared the link, so undo has to restore both. For the entry
    // in the middle the link was never touched.
    QCOMPARE(state->currentSavedId(), std::optional(linked));
    QCOMPARE(state->statusMessage(), u"Saved contract restored."_s);
    QCOMPARE(state->transientNotice().text, u"Saved contract restored."_s);
    QVERIFY(!state->transientNotice().offersUndo);
    QVERIFY(!state->canUndo());
    QVERIFY(settle(undone));
    QCOMPARE(historyIds(), ids);
    QCOMPARE(readRaw(documentFile(u"current"_s)), linked.toUtf8());
}

void TestSavedContracts::duplicateTakesNextNumberWithoutVersions() {
    ContractRecord record = sampleContract();
    record.contractNumber = u"CTR-0007"_s;
    record.versionLabel = u"Version 3"_s;
    record.versionNote = u"before signing"_s;
    for (int i = 1; i <= 3; ++i) {
        record.versions.append({u"Version %1"_s.arg(i), {}, Timestamp::nowLocal(), Json::object()});
    }
    const SavedContractEntry entry{u"contract-1"_s, Timestamp::nowLocal(), std::nullopt, record};
    // The draft is linked to some other entry beforehand, so that the empty link at the end is a
    // result and not the starting state.
    StateAccess::setSavedId(*state, u"contract-0"_s);

    state->duplicateSaved(entry);
    const ContractRecord& copy = state->contract();
    // Counted on from the duplicated record: CTR-0007 becomes CTR-0008, although the history in
    // this test is empty.
    QCOMPARE(copy.contractNumber, u"CTR-0008"_s);
    QVERIFY(copy.versions.isEmpty());
    QCOMPARE(copy.versionLabel, u"Working draft"_s);
    QCOMPARE(copy.versionNote, QString());
    // Feedback is carried over with the rest of the text; the versions, the version label and the
    // note start afresh.
    QCOMPARE(copy.feedback, record.feedback);
    QCOMPARE(copy.clauses, record.clauses);
    QCOMPARE(copy.partyBName, record.partyBName);
    QCOMPARE(state->currentSavedId(), std::nullopt);
    // The duplicate is a separate record, so the new number does not reach the entry it came from.
    QCOMPARE(entry.data.contractNumber, u"CTR-0007"_s);
}

void TestSavedContracts::newContractKeepsBusinessDetails() {
    // Refers to the state's own contract, which startNewContract replaces. The values to compare
    // with are therefore copied into before.
    ContractRecord& record = StateAccess::contract(*state);
    record = sampleContract();
    record.templateName = u"modern"_s;
    record.accentColor = u"#aa0000"_s;
    record.logo = u"iVBORw0KGgo="_s;
    record.contractNumber = u"CTR-0099"_s;
    record.partyASignatory = u"Signs for A"_s;
    const ContractRecord before = record;
    const int revision = state->revision();

    state->startNewContract();
    const ContractRecord& next = state->contract();
    // Of the look of the contract, the template goes back to its default while the colour and the
    // logo are kept.
    QCOMPARE(next.templateName, u"classic"_s);
    QCOMPARE(next.accentColor, u"#aa0000"_s);
    QCOMPARE(next.logo, before.logo);
    // The number carries over into the next digit, from 0099 to 0100, and keeps its four places.
    QCOMPARE(next.contractNumber, u"CTR-0100"_s);
    QCOMPARE(next.partyAName, before.partyAName);
    QCOMPARE(next.partyARepresentative, before.partyARepresentative);
    QCOMPARE(next.partyAEmail, before.partyAEmail);
    QCOMPARE(next.partyAAddress, before.partyAAddress);
    // The signatory is cleared although it belongs to party A, whose name, representative, email
    // and address stay.
    QCOMPARE(next.partyASignatory, QString());
    QCOMPARE(next.partyBName, QString());
    QCOMPARE(next.agreementTitle, QString());
    QCOMPARE(next.clauses, blankContract().clauses);
    QVERIFY(next.feedback.isEmpty());
    QCOMPARE(state->revision(), revision + 1);
}

void TestSavedContracts::sampleIsUnlinked() {
    ManualClock clock;
    QVERIFY(settle(state->saveToHistory()));
    // The file has to exist first, or its absence further down would show nothing.
    QVERIFY(QFile::exists(documentFile(u"current"_s)));
    state->loadSample();
    QCOMPARE(state->contract().agreementTitle, sampleContract().agreementTitle);
    QCOMPARE(state->currentSavedId(), std::nullopt);
    // The clock has not moved yet, so the current document is removed at once, without waiting for
    // the autosave pause that the draft needs.
    QTRY_VERIFY(!QFile::exists(documentFile(u"current"_s)));
    clock.advance(std::chrono::milliseconds(AppState::kAutosavePauseMs));
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
}

// Runs the operations one after another on the same state and compares the message right after
// each call with the messages notified until everything has settled.
void TestSavedContracts::messageOrder() {
    ManualClock clock;
    StatusRecorder recorder(*state);
    struct Step {
        const char* name;
        std::function<void()> run;
        QString shownAtOnce;  // the status right after the call
        QStringList notified; // the statuses notified, repeats dropped, until things settle
        bool previews = true; // the step's edit builds the preview again
    };
    const QString opened = u"Saved contract opened."_s;
    const QString duplicated = u"Contract duplicated with a new number."_s;
    const QString fresh = u"New contract ready. Business details were kept."_s;
    const QString sample = u"Sample contract loaded. Replace it with your own details."_s;
    const QString contractSaved = u"Contract saved on this device."_s;

    // Gives the open and duplicate steps an entry to work on. Direct saves schedule no preview, so
    // the first step starts with no timer left over.
    QVERIFY(settle(state->saveToHistory()));
    const SavedContractEntry entry = state->savedContracts().first();
    QCOMPARE(state->previewScheduled(), false);
    recorder.clear();

    // The order of the steps matters, because a save leaves the status alone until its write ends.
    // The loud save therefore still shows "Draft saved on this device" from the edit before it,
    // and the quiet one shows the loud save's message. The replacing operations notify "Saving…"
    // first and then set their own text, so that text is in shownAtOnce but not in notified.
    const QList<Step> steps{
        {"openSaved", [&] { state->openSaved(entry); }, opened, {kSaving, kDraftSaved}},
        {"duplicateSaved", [&] { state->duplicateSaved(entry); }, duplicated, {kSaving, kDraftSaved}},
        {"startNewContract", [&] { state->startNewContract(); }, fresh, {kSaving, kDraftSaved}},
        {"loadSample", [&] { state->loadSample(); }, sample, {kSaving, kDraftSaved}},
        {"edit", [&] { state->edit([](ContractRecord&) {}); }, kSaving, {kSaving, kDraftSaved}},
        {"saveToHistory", [&] { state->saveToHistory(); }, kDraftSaved, {kDraftSaved, contractSaved}, false},
        {"saveToHistory quiet", [&] { state->saveToHistory(true); }, contractSaved, {kDraftSaved}, false},
    };
    for (const Step& step : steps) {
        recorder.clear();
        const std::optional<QByteArray> previewBefore = state->previewPdf();
        step.run();
        QVERIFY2(state->statusMessage() == step.shownAtOnce, step.name);
        // Looks for a new buffer and not for different bytes, as a rebuilt preview may have the
        // same content. previewBefore keeps the old buffer alive, so the two cannot be mistaken
        // for each other.
        const auto previewRebuilt = [&] {
            return state->previewPdf() &&
                   !(previewBefore && state->previewPdf()->isSharedWith(*previewBefore));
        };
        // Settled: the pauses over, no timer pending, the step's preview built, and the last message
        // stands.
        clock.advance(std::chrono::milliseconds(AppState::kPreviewPauseMs));
        QTRY_VERIFY2(!state->saveScheduled() && !state->previewScheduled() &&
                         (!step.previews || previewRebuilt()) && recorder.statuses.size() > 0 &&
                         recorder.statuses.last() == step.notified.last(),
                     step.name);
        // The preview build runs beside the draft's write and may end first (a slow disk, a busy
        // machine); its notification then shows the operation's own message, which stands until the
        // autosave reports.
        QStringList withOwnMessage = step.notified;
        // For openSaved this gives "Saving…", "Saved contract opened.", "Draft saved on this
        // device".
        withOwnMessage.insert(1, step.shownAtOnce);
        const QStringList changes = recorder.changes();
        // The longer list is accepted just for steps that build a preview and have a message of
        // their own. A plain edit shows "Saving…" in both places and has to match exactly.
        QVERIFY2(changes == step.notified || (step.previews && step.shownAtOnce != step.notified.first() &&
                                              changes == withOwnMessage),
                 qPrintable(u"%1: %2"_s.arg(QString::fromLatin1(step.name), changes.join(u" | "_s))));
    }
}

void TestSavedContracts::failedWritesKeepMemory() {
    ManualClock clock;
    StatusRecorder recorder(*state);
    // From here on the writes fail, while the state goes on working in memory.
    ops->failWrites = true;
    StateAccess::contract(*state).agreementTitle = u"Kept in memory"_s;

    QFuture<void> draft = state->saveDraft();
    QVERIFY(settle(draft));
    // The draft's message has no full stop and the one for the history, below, has; the two texts
    // tell which save failed.
    QCOMPARE(state->statusMessage(), u"Could not save on this device"_s);
    QCOMPARE(state->contract().agreementTitle, u"Kept in memory"_s);

    QFuture<bool> loud = state->saveToHistory();
    QVERIFY(settle(loud));
    // The result is false, yet the new entry and its link stay in memory, so nothing the user
    // saved vanishes from the list.
    QVERIFY(!loud.result());
    QCOMPARE(state->statusMessage(), u"Could not save on this device."_s);
    QCOMPARE(state->savedContracts().size(), 1);
    QVERIFY(state->currentSavedId().has_value());

    recorder.clear();
    QFuture<bool> quiet = state->saveToHistory(true);
    QVERIFY(settle(quiet));
    QVERIFY(!quiet.result());
    QCOMPARE(state->statusMessage(), u"Could not save on this device."_s); // left as it was
    // A quiet save that fails still notifies once, though the text stays the same.
    QCOMPARE(recorder.notifications, 1);

    // Deleting still takes the entry out of the list; no message.
    QFuture<void> deleted = state->deleteSaved(state->savedContracts().first());
    QVERIFY(settle(deleted));
    QVERIFY(state->savedContracts().isEmpty());
    QCOMPARE(state->statusMessage(), u"Could not save on this device."_s);

    // The device recovers: the next change saves again.
    ops->failWrites = false;
    // An edit that changes nothing is enough to schedule a save. The whole draft is written, so
    // the title set while writes were failing reaches the disk now.
    state->edit([](ContractRecord&) {});
    clock.advance(std::chrono::milliseconds(AppState::kAutosavePauseMs));
    QTRY_COMPARE(state->statusMessage(), kDraftSaved);
    QCOMPARE(fromJson(readJsonFile(documentFile(u"draft"_s))).agreementTitle, u"Kept in memory"_s);
}

QTEST_MAIN(TestSavedContracts)
#include "tst_saved_contracts.moc"
