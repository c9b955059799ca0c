/*
 * Checks when replacing the working draft offers a way back, and what undo then restores in memory
 * and on disk. prepare brings the state into one situation, run carries out one replacing
 * operation and returns the status text to expect, and the tests then look at the notice, the
 * record, its link and the files. prepare has to come before run, because it fills the history
 * entry that opening and duplicating work on. Records are compared as compact JSON, so the same
 * text can also be held against the bytes of the draft file.
 */
#include "StateTestSupport.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "storage/HistoryDocument.h"
#include "storage/VersionRules.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

// Together with Situation this spans the table of cases: what replaces the draft, and what state
// the draft was in.
enum class Operation { New, Sample, Open, Duplicate, OpenVersion };
enum class Situation {
    Saved,           // linked to its entry and equal to it
    EditedAfterSave, // linked, changed since
    UntouchedSample, // unlinked, as the Sample action put it in place
    EditedSample,    // unlinked, changed since
    ReadFromDevice,  // unlinked, the draft of an earlier run
};

const QString kRestored = u"Draft restored."_s;

QByteArray jsonOf(const ContractRecord& record) {
    return compactJsonText(toJson(record));
}

// The sample with one saved version, as an earlier run may have left it.
ContractRecord sampleWithVersion() {
    ContractRecord record = sampleContract();
    SavedVersion version;
    version.label = u"Version 1"_s;
    version.savedAt = Timestamp::nowLocal();
    // Taken before record.versions is assigned, so the stored data cannot contain the very version
    // being built.
    version.data = versionData(record, version.label);
    record.versions = {version};
    return record;
}

} // namespace

// The macro has to stand at global scope, hence its place after the anonymous namespace. It lets
// the enums be used as column types in the test tables.
Q_DECLARE_METATYPE(Operation)
Q_DECLARE_METATYPE(Situation)

class TestReplaceUndo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() {
        clearStoreFolder();
        makeState();
    }
    void cleanup() { state.reset(); }

    void offersUndoOnlyForUnsavedWork_data();
    void offersUndoOnlyForUnsavedWork();
    void undoRestoresRecordLinkAndDocuments_data();
    void undoRestoresRecordLinkAndDocuments();
    void workTypedSinceTheReplaceIsKeptToo();
    void replacingAnUntouchedDraftKeepsTheWayBack();
    void offerEndsAfterItsTime();

private:
    // Called by init and again by prepare, where a second state on the same folder stands for a
    // later start of the program.
    void makeState() {
        state = std::make_unique<AppState>(contractKind(), DocumentStore(u"covenly"_s), loadPdfFonts);
    }
    void prepare(Situation situation);
    // Runs the operation; gives its status message.
    QString run(Operation operation);

    std::unique_ptr<AppState> state;
    SavedContractEntry other; // an entry in the history to open and duplicate
};

// Each situation starts from one saved entry for another client, so the history is never empty and
// opening it gives a record that differs from the draft.
void TestReplaceUndo::prepare(Situation situation) {
    StateAccess::contract(*state) = sampleContract();
    StateAccess::contract(*state).partyBName = u"Other client"_s;
    QVERIFY(settle(state->saveToHistory(true)));
    // A copy held by the test, so it can still be used after prepare has thrown the first state
    // away.
    other = state->savedContracts().first();

    switch (situation) {
    case Situation::Saved:
    case Situation::EditedAfterSave:
        // Loading the sample drops the link to the entry saved above, so the version is not saved
        // over it. saveVersion also gives the draft a version that OpenVersion can open.
        state->loadSample();
        QVERIFY(settle(state->saveVersion()));
        if (situation == Situation::EditedAfterSave) {
            state->edit([&](ContractRecord& draft) { draft.partyBName = u"Edited after saving"_s; });
        }
        break;
    case Situation::UntouchedSample:
    case Situation::EditedSample:
        state->loadSample();
        if (situation == Situation::EditedSample) {
            state->edit([&](ContractRecord& draft) { draft.partyBName = u"Edited sample"_s; });
        }
        break;
    case Situation::ReadFromDevice:
        // A later start, with the draft of this one and no link.
        state.reset();
        // Written after the old state is gone and before the new one loads, so the load finds
        // exactly this draft.
        QVERIFY(writeRaw(documentFile(u"draft"_s), jsonOf(sampleWithVersion())));
        // Without the current document the draft comes back unlinked. The history file stays,
        // which the size check below confirms.
        QVERIFY(QFile::remove(documentFile(u"current"_s)));
        makeState();
        QVERIFY(settle(state->loadFromDevice()));
        QCOMPARE(state->savedContracts().size(), 1);
        break;
    }
    // No situation may bring an offer of its own, or the tests could not tell that a later offer
    // comes from run. It holds here because loadSample above replaced a draft that had just been
    // saved.
    QVERIFY(!state->canUndo());
}

// The returned text is what the operation should show, not what the state reports, so callers can
// compare the two.
QString TestReplaceUndo::run(Operation operation) {
    switch (operation) {
    case Operation::New:
        state->startNewContract();
        return u"New contract ready. Business details were kept."_s;
    case Operation::Sample:
        state->loadSample();
        return u"Sample contract loaded. Replace it with your own details."_s;
    case Operation::Open:
        state->openSaved(other);
        return u"Saved contract opened."_s;
    case Operation::Duplicate:
        state->duplicateSaved(other);
        return u"Contract duplicated with a new number."_s;
    case Operation::OpenVersion:
        // Needs at least one version in the draft; first() must not be called on an empty list.
        state->openVersion(state->contract().versions.first());
        return u"Version 1 opened as the working draft."_s;
    }
    return {};
}

void TestReplaceUndo::offersUndoOnlyForUnsavedWork_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Situation>("situation");
    QTest::addColumn<bool>("offered");
    const QList<std::pair<const char*, Operation>> operations{{"new", Operation::New},
                                                              {"sample", Operation::Sample},
                                                              {"open", Operation::Open},
                                                              {"duplicate", Operation::Duplicate},
                                                              {"open version", Operation::OpenVersion}};
    const QList<std::tuple<const char*, Situation, bool>> situations{
        {"saved", Situation::Saved, false},
        {"edited after saving", Situation::EditedAfterSave, true},
        {"untouched sample", Situation::UntouchedSample, false},
        {"edited sample", Situation::EditedSample, true},
        {"read from device", Situation::ReadFromDevice, true},
    };
    // Five operations by five situations give 25 pairs. Opening a version is left out for the two
    // sample situations, so 23 rows remain, with names such as "new, saved".
    for (const auto& [operationName, operation] : operations) {
        for (const auto& [situationName, situation, offered] : situations) {
            // Only a saved or earlier draft carries versions to open.
            const bool hasVersions = situation == Situation::Saved ||
                                     situation == Situation::EditedAfterSave ||
                                     situation == Situation::ReadFromDevice;
            if (operation == Operation::OpenVersion && !hasVersions) {
                continue;
            }
            QTest::addRow("%s, %s", operationName, situationName) << operation << situation << offered;
        }
    }
}

void TestReplaceUndo::offersUndoOnlyForUnsavedWork() {
    QFETCH(Operation, operation);
    QFETCH(Situation, situation);
    QFETCH(bool, offered);
    prepare(situation);
    // The serial tells a new notice from an old one even when both have the same text.
    const quint64 serial = state->transientNotice().serial;

    const QString message = run(operation);
    // The status line reads as without the offer.
    QCOMPARE(state->statusMessage(), message);
    QCOMPARE(state->canUndo(), offered);
    // Without an offer no new notice is raised at all; the message then appears in the status line
    // alone.
    QCOMPARE(state->transientNotice().serial != serial, offered);
    if (offered) {
        QCOMPARE(state->transientNotice().text, message);
        QVERIFY(state->transientNotice().offersUndo);
        QVERIFY(state->undoOfferRunning());
    }
}

// Uses situations that hold unsaved work, two linked and two unlinked, so that both a rewritten
// and an absent current document are covered.
void TestReplaceUndo::undoRestoresRecordLinkAndDocuments_data() {
    QTest::addColumn<Operation>("operation");
    QTest::addColumn<Situation>("situation");
    QTest::newRow("linked draft, new") << Operation::New << Situation::EditedAfterSave;
    QTest::newRow("linked draft, version opened") << Operation::OpenVersion << Situation::EditedAfterSave;
    QTest::newRow("unlinked draft, entry opened") << Operation::Open << Situation::EditedSample;
    QTest::newRow("earlier draft, duplicate") << Operation::Duplicate << Situation::ReadFromDevice;
}

void TestReplaceUndo::undoRestoresRecordLinkAndDocuments() {
    QFETCH(Operation, operation);
    QFETCH(Situation, situation);
    prepare(situation);
    const QByteArray before = jsonOf(state->contract());
    const std::optional<QString> link = state->currentSavedId();
    run(operation);
    // Makes sure the operation really changed the draft; otherwise the comparison after the undo
    // would prove nothing.
    QVERIFY(jsonOf(state->contract()) != before);
    const int revision = state->revision();

    // The record, link and messages change within the call, and the future stands for the writing.
    // The checks before settle are therefore about memory, those after it about files.
    QFuture<void> undone = state->undo();
    QCOMPARE(jsonOf(state->contract()), before);
    QCOMPARE(state->currentSavedId(), link);
    // Undo counts as a further change and does not go back to the earlier revision number.
    QCOMPARE(state->revision(), revision + 1);
    QCOMPARE(state->statusMessage(), kRestored);
    QCOMPARE(state->transientNotice().text, kRestored);
    QVERIFY(!state->transientNotice().offersUndo);
    // The draft that undo took away held no work of its own, so there is nothing to offer in
    // return.
    QVERIFY(!state->canUndo());

    // Written at once, without waiting for the autosave.
    QVERIFY(settle(undone));
    QCOMPARE(state->statusMessage(), u"Draft saved on this device"_s);
    QCOMPARE(readRaw(documentFile(u"draft"_s)), before);
    if (link) {
        QCOMPARE(readRaw(documentFile(u"current"_s)), link->toUtf8());
    } else {
        // An unlinked draft means no current document at all, not an empty one.
        QVERIFY(!QFile::exists(documentFile(u"current"_s)));
    }
    // Still work of its own: replacing it again offers the way back again.
    QVERIFY(state->draftHoldsUnsavedWork());
    state->startNewContract();
    QVERIFY(state->canUndo());
}

// Undo swaps the two drafts when both hold work. The edited sample comes back first, and the text
// typed into the new contract becomes the next thing to restore, so a second undo returns to it.
void TestReplaceUndo::workTypedSinceTheReplaceIsKeptToo() {
    prepare(Situation::EditedSample);
    const QByteArray edited = jsonOf(state->contract());
    state->startNewContract();
    state->edit([&](ContractRecord& draft) { draft.partyBName = u"Typed into the new one"_s; });
    const QByteArray typed = jsonOf(state->contract());

    QVERIFY(settle(state->undo()));
    QCOMPARE(jsonOf(state->contract()), edited);
    QVERIFY(state->canUndo());
    QCOMPARE(state->transientNotice().text, kRestored);
    QVERIFY(state->transientNotice().offersUndo);

    QVERIFY(settle(state->undo()));
    QCOMPARE(jsonOf(state->contract()), typed);
    QCOMPARE(readRaw(documentFile(u"draft"_s)), typed);
}

void TestReplaceUndo::replacingAnUntouchedDraftKeepsTheWayBack() {
    prepare(Situation::EditedSample);
    const QByteArray edited = jsonOf(state->contract());
    state->startNewContract();
    state->loadSample(); // the new, untouched draft goes; the edited sample stays the way back
    QVERIFY(state->canUndo());
    // The notice names the latest operation, while undo reaches back past it to the edited sample.
    QCOMPARE(state->transientNotice().text, u"Sample contract loaded. Replace it with your own details."_s);
    QVERIFY(settle(state->undo()));
    QCOMPARE(jsonOf(state->contract()), edited);
}

void TestReplaceUndo::offerEndsAfterItsTime() {
    // With no offer made yet, the time left reads as the full span and not as zero.
    QCOMPARE(state->undoOfferLeft(), std::chrono::milliseconds(AppState::kUndoReplaceMs));
    QCOMPARE(AppState::kUndoReplaceMs, 10000);
    prepare(Situation::EditedSample);
    // In place before the offer starts, so that its ten seconds run on this clock.
    ManualClock clock;
    state->startNewContract();
    const QByteArray replacing = jsonOf(state->contract());
    QVERIFY(state->canUndo());

    StatusRecorder recorder(*state);
    // After 9999 ms the offer still stands; the one millisecond added next brings it to 10000 and
    // ends it.
    clock.advance(std::chrono::milliseconds(AppState::kUndoReplaceMs - 1));
    QVERIFY(state->canUndo());
    clock.advance(std::chrono::milliseconds(1));
    QTRY_VERIFY(!state->canUndo());
    // The screen learns of the end, to take the offer away.
    QVERIFY(recorder.notifications > 0);
    // Once the offer has ended, undo may still be called: it completes and leaves the new contract
    // as it is.
    QVERIFY(settle(state->undo()));
    QCOMPARE(jsonOf(state->contract()), replacing);
}

QTEST_GUILESS_MAIN(TestReplaceUndo)
#include "tst_replace_undo.moc"
