/*
 * Puts raw draft, history and current documents into the scratch store folder, lets a new AppState
 * load them, and checks what reaches memory, the status line and the folder. The files have to be
 * in place before loadFromDevice runs, because that is when the state takes them in. Two tests go
 * on to save, since the bytes of a document that was skipped or cut short are set aside at the
 * next save and not while reading. They end with a second AppState on the same folder, which plays
 * the part of a restart.
 */
#include "StateTestSupport.h"

#include "model/ContractJson.h"
#include "model/DateText.h"
#include "model/SampleContract.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

const QString kSkipped = u"A saved draft could not be read and was skipped."_s;

// COVENLY_FIXTURES has to be a string literal, because it is joined with "/storage/" at compile
// time.
QString fixture(const QString& name) {
    return QStringLiteral(COVENLY_FIXTURES "/storage/") + name;
}

// The changed title lets a test tell this stored draft from the blank contract a state starts
// with.
QByteArray sampleDraftText() {
    ContractRecord record = sampleContract();
    record.agreementTitle = u"Stored draft"_s;
    return compactJsonText(toJson(record));
}

// The pattern is open at the front, so a file set aside for draft, history or current is found
// alike.
QStringList keptAsideFiles() {
    return storeFiles().filter(QRegularExpression(u"\\.unreadable-\\d+\\.json$"_s));
}

} // namespace

class TestLoadFromDevice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    // Qt Test runs this before each test function and before each data row, so no row sees the
    // files of the row before it.
    void init() { clearStoreFolder(); }

    void firstRun();
    void storedWorkReplacesBlank();
    void historyElementsAreFilteredAndCut();
    void unknownCurrentIdIsKept();
    void unreadableDocumentSkipsOnlyItself_data();
    void unreadableDocumentSkipsOnlyItself();
    void unreadableHistorySurvivesNextSave();
    void contentOverTheLimitsIsKeptAside();
};

void TestLoadFromDevice::firstRun() {
    AppState state;
    StatusRecorder recorder(state);
    const ContractRecord blank = state.contract();
    QFuture<void> load = state.loadFromDevice();
    QVERIFY(settle(load));
    // A load that finds nothing still leaves the revision at 1, the same value the tests with
    // stored documents expect.
    QCOMPARE(state.revision(), 1);
    QCOMPARE(state.statusMessage(), QString());
    QCOMPARE(state.contract(), blank);
    QCOMPARE(state.contract().contractNumber, u"CTR-0001"_s);
    QVERIFY(state.savedContracts().isEmpty());
    QCOMPARE(state.currentSavedId(), std::nullopt);
    // Notified once for the loaded state and once for the first preview.
    QCOMPARE(recorder.notifications, 2);
    QVERIFY(state.previewPdf().has_value() && state.previewPdf()->startsWith("%PDF-"));
    // The folder is there afterwards, yet loading has written no blank documents into it.
    QVERIFY(QDir(storeFolder()).exists());
    QVERIFY(storeFiles().isEmpty());
}

void TestLoadFromDevice::storedWorkReplacesBlank() {
    QVERIFY(writeRaw(documentFile(u"draft"_s), sampleDraftText()));
    QVERIFY(writeRaw(documentFile(u"history"_s), readRaw(fixture(u"history-20-valid-3-unusable.json"_s))));
    // Taken exactly as stored, spaces and all.
    QVERIFY(writeRaw(documentFile(u"current"_s), " contract-1773480413500002\n"_ba));

    // Set directly in memory after construction and before the load, which shows that the stored
    // draft wins over whatever the state holds by then.
    AppState state;
    // An edit made before the stored draft arrives is replaced by it.
    StateAccess::contract(state).agreementTitle = u"Typed early"_s;
    QVERIFY(settle(state.loadFromDevice()));
    QCOMPARE(state.contract().agreementTitle, u"Stored draft"_s);
    QCOMPARE(state.savedContracts().size(), 15);
    // The stored entry ids have no spaces, so with the blank and the newline this id names none of
    // them. The load keeps it all the same, neither trimmed nor reported.
    QCOMPARE(state.currentSavedId(), std::optional(u" contract-1773480413500002\n"_s));
    QCOMPARE(state.statusMessage(), QString());
    QCOMPARE(state.revision(), 1);
}

void TestLoadFromDevice::historyElementsAreFilteredAndCut() {
    // 23 elements: a numeric id, a string "data" and a bare string among 20 usable ones.
    QVERIFY(writeRaw(documentFile(u"history"_s), readRaw(fixture(u"history-20-valid-3-unusable.json"_s))));
    AppState state;
    // Taken on both sides of the load, so that a time read as "now" must fall between them.
    const Timestamp before = Timestamp::nowLocal();
    QVERIFY(settle(state.loadFromDevice()));
    const Timestamp after = Timestamp::nowLocal();

    QCOMPARE(state.savedContracts().size(), 15);
    for (int i = 0; i < 15; ++i) {
        const SavedContractEntry& entry = state.savedContracts().at(i);
        // For i = 0 this gives contract-1773480413500001 and for i = 14 contract-1773480413500015.
        // The run has no gap, so unusable elements take up none of the 15 places and the usable
        // ones keep their stored order.
        QCOMPARE(entry.id, u"contract-17734804135%1"_s.arg(i + 1, 5, 10, QChar(u'0')));
        QCOMPARE(entry.data.contractNumber, u"CTR-%1"_s.arg(i + 1, 4, 10, QChar(u'0')));
    }
    const QList<SavedContractEntry>& entries = state.savedContracts();
    QCOMPARE(isoDateTimeText(entries.at(0).savedAt), u"2026-03-19T09:26:53.001"_s);
    QCOMPARE(entries.at(0).total, std::nullopt);
    QCOMPARE(entries.at(3).total, std::optional(1250.5));
    // Microseconds survive the reading: this fraction has six digits where entry 0 has three.
    QCOMPARE(isoDateTimeText(entries.at(5).savedAt), u"2026-03-14T09:26:53.589793"_s);
    // A number where the time should be reads as now.
    QVERIFY(entries.at(4).savedAt.wallClock >= before.wallClock);
    QVERIFY(entries.at(4).savedAt.wallClock <= after.wallClock);
    // Fields the stored data leaves out take their defaults.
    QCOMPARE(entries.at(0).data.templateName, u"classic"_s);
    QCOMPARE(entries.at(0).data.clauses.size(), 5);
    QCOMPARE(state.statusMessage(), QString());
}

void TestLoadFromDevice::unknownCurrentIdIsKept() {
    QVERIFY(writeRaw(documentFile(u"current"_s), "contract-42"_ba));
    AppState state;
    QVERIFY(settle(state.loadFromDevice()));
    QCOMPARE(state.currentSavedId(), std::optional(u"contract-42"_s));
    // The id in current has no entry behind it, as there is no history. The save still uses it for
    // the entry it adds instead of making a new id, so a link to an unknown entry turns into a
    // real one.
    QVERIFY(settle(state.saveToHistory()));
    QCOMPARE(state.savedContracts().size(), 1);
    QCOMPARE(state.savedContracts().first().id, u"contract-42"_s);
}

// Each row names the one document to spoil and the bytes it gets; the other two stay valid.
void TestLoadFromDevice::unreadableDocumentSkipsOnlyItself_data() {
    QTest::addColumn<QString>("broken");
    QTest::addColumn<QByteArray>("bytes");
    // When not -1, the file is then made this long (sparsely, with zeros) rather than written whole.
    QTest::addColumn<qint64>("grownTo");
    QTest::newRow("draft not JSON") << u"draft"_s << "{\"agreementTitle\":"_ba << qint64(-1);
    // Valid JSON of the wrong shape counts as unreadable too: a draft has to be an object, and a
    // history an array.
    QTest::newRow("draft an array") << u"draft"_s << "[]"_ba << qint64(-1);
    // The first value would do as a draft by itself, so this row shows that the whole text has to
    // be one value.
    QTest::newRow("draft with a second value")
        << u"draft"_s << "{}{\"agreementTitle\":\"x\"}"_ba << qint64(-1);
    // The _ba literal keeps its full length across the NUL, so the bytes behind it do reach the
    // file. A reader that stopped at the NUL would see a plain {} and accept it.
    QTest::newRow("draft with bytes after a NUL")
        << u"draft"_s << "{}\0{\"agreementTitle\":1}"_ba << qint64(-1);
    QTest::newRow("history with bytes after a NUL") << u"history"_s << "[]\0]"_ba << qint64(-1);
    // The byte 0xFC does not occur in valid UTF-8, so the text is refused although its braces and
    // quotes are complete.
    QTest::newRow("draft not UTF-8") << u"draft"_s << "{\"agreementTitle\":\"M\xfcller\"}"_ba << qint64(-1);
    QTest::newRow("history cut short")
        << u"history"_s << readRaw(fixture(u"history-cut-short.json"_s)) << qint64(-1);
    QTest::newRow("history an object") << u"history"_s << "{\"id\":\"contract-1\"}"_ba << qint64(-1);
    // One byte past kMaxDocumentSize is the smallest length that is too large. The conversion
    // comes before the addition, so the sum is worked out in 64 bits.
    QTest::newRow("history too large") << u"history"_s << "[]"_ba << qint64(kMaxDocumentSize) + 1;
    // 0xC3 opens a two-byte character and the file ends there. The current document is plain text
    // and not JSON, but it has to be UTF-8 as well.
    QTest::newRow("current not UTF-8") << u"current"_s << "contract-\xc3"_ba << qint64(-1);
}

void TestLoadFromDevice::unreadableDocumentSkipsOnlyItself() {
    QFETCH(QString, broken);
    QFETCH(QByteArray, bytes);
    QFETCH(qint64, grownTo);
    QVERIFY(writeRaw(documentFile(u"draft"_s), sampleDraftText()));
    QVERIFY(writeRaw(documentFile(u"history"_s), readRaw(fixture(u"history-20-valid-3-unusable.json"_s))));
    QVERIFY(writeRaw(documentFile(u"current"_s), "contract-1773480413500002"_ba));
    // Written after the three good documents, so that it replaces one of them; the other way round
    // the good bytes would cover the broken ones.
    QVERIFY(writeRaw(documentFile(broken), bytes));
    if (grownTo != -1) {
        QVERIFY(QFile::resize(documentFile(broken), grownTo));
    }

    AppState state;
    const ContractRecord blank = state.contract();
    QVERIFY(settle(state.loadFromDevice()));
    QCOMPARE(state.statusMessage(), kSkipped);
    QCOMPARE(state.revision(), 1);
    if (broken == u"draft"_s) {
        QCOMPARE(state.contract(), blank);
    } else {
        QCOMPARE(state.contract().agreementTitle, u"Stored draft"_s);
    }
    // A lost history empties the list but does not drop the id from current, even though that id
    // then names no entry.
    QCOMPARE(state.savedContracts().size(), broken == u"history"_s ? 0 : 15);
    QCOMPARE(state.currentSavedId().has_value(), broken != u"current"_s);
    // Nothing was moved or changed by reading.
    if (grownTo == -1) {
        QCOMPARE(readRaw(documentFile(broken)), bytes);
    } else {
        QCOMPARE(QFileInfo(documentFile(broken)).size(), grownTo);
    }
    QVERIFY(keptAsideFiles().isEmpty());
}

void TestLoadFromDevice::unreadableHistorySurvivesNextSave() {
    const QByteArray broken = readRaw(fixture(u"history-cut-short.json"_s));
    QVERIFY(writeRaw(documentFile(u"draft"_s), sampleDraftText()));
    QVERIFY(writeRaw(documentFile(u"history"_s), broken));

    AppState state;
    QVERIFY(settle(state.loadFromDevice()));
    QCOMPARE(state.statusMessage(), kSkipped);
    QCOMPARE(state.contract().agreementTitle, u"Stored draft"_s);

    // This save has to write history.json, whose old content never reached memory. The old bytes
    // therefore move to a file of their own first, and the comparison below shows they arrive
    // unchanged.
    QVERIFY(settle(state.saveToHistory()));
    QCOMPARE(state.statusMessage(), u"Contract saved on this device."_s);
    const QStringList aside = keptAsideFiles();
    QCOMPARE(aside.size(), 1);
    QVERIFY(aside.first().startsWith(u"history.unreadable-"_s));
    QCOMPARE(readRaw(storeFolder() + u'/' + aside.first()), broken);
    // The new history holds just the saved draft; a later save moves nothing more aside.
    QCOMPARE(state.savedContracts().size(), 1);
    QVERIFY(settle(state.saveToHistory()));
    QCOMPARE(keptAsideFiles(), aside);

    // The next start reads the new history and says nothing.
    AppState restarted;
    QVERIFY(settle(restarted.loadFromDevice()));
    QCOMPARE(restarted.statusMessage(), QString());
    QCOMPARE(restarted.savedContracts().size(), 1);
}

void TestLoadFromDevice::contentOverTheLimitsIsKeptAside() {
    // A draft of 45 sections and 22 versions, and a history of 20 entries: reading keeps 40, 20 and 15.
    ContractRecord large = sampleContract();
    large.agreementTitle = u"Stored draft"_s;
    Json draft = toJson(large);
    for (int i = 0; i < 45; ++i) {
        // Added after the sections the sample already has, so the draft holds at least 45, well
        // over the 40 that are kept.
        draft["clauses"].push_back({{"title", "Section"}, {"body", std::to_string(i)}});
    }
    for (int i = 0; i < 22; ++i) {
        draft["versions"].push_back(
            {{"label", "Version " + std::to_string(i + 1)}, {"data", Json::object()}});
    }
    const QByteArray draftBytes = compactJsonText(draft);
    const QByteArray historyBytes = readRaw(fixture(u"history-20-valid-3-unusable.json"_s));
    QVERIFY(writeRaw(documentFile(u"draft"_s), draftBytes));
    QVERIFY(writeRaw(documentFile(u"history"_s), historyBytes));

    AppState state;
    QVERIFY(settle(state.loadFromDevice()));
    // Cutting content down to the limits is not reported, unlike a document that is skipped whole.
    QCOMPARE(state.statusMessage(), QString());
    QCOMPARE(state.contract().clauses.size(), 40);
    QCOMPARE(state.contract().versions.size(), 20);
    QCOMPARE(state.savedContracts().size(), 15);
    // Reading alone copies nothing.
    QCOMPARE(storeFiles(), (QStringList{u"draft.json"_s, u"history.json"_s}));

    QVERIFY(settle(state.saveToHistory()));
    // The second save shows that the copies are made once: there is still one trimmed file for
    // each document.
    QVERIFY(settle(state.saveToHistory()));
    const QStringList trimmed = storeFiles().filter(QRegularExpression(u"\\.trimmed-\\d+\\.json$"_s));
    QCOMPARE(trimmed.size(), 2);
    // These positions rely on storeFiles giving the names in order, with draft before history.
    QVERIFY(trimmed.at(0).startsWith(u"draft.trimmed-"_s));
    QVERIFY(trimmed.at(1).startsWith(u"history.trimmed-"_s));
    QCOMPARE(readRaw(storeFolder() + u'/' + trimmed.at(0)), draftBytes);
    QCOMPARE(readRaw(storeFolder() + u'/' + trimmed.at(1)), historyBytes);
    QCOMPARE(storeFiles().size(), 5); // and current, draft and history themselves

    // What was written back reads whole: the next start and its saves copy nothing more.
    AppState restarted;
    QVERIFY(settle(restarted.loadFromDevice()));
    // Forty sections are exactly at the limit and not over it, so this reading cuts nothing and
    // the next save has nothing to copy.
    QCOMPARE(restarted.contract().clauses.size(), 40);
    QVERIFY(settle(restarted.saveToHistory()));
    QCOMPARE(storeFiles().size(), 5);
}

QTEST_MAIN(TestLoadFromDevice)
#include "tst_load_from_device.moc"
