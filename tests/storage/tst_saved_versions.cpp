/*
 * Exercises the saved versions of a contract, from the numbering of their labels to reopening one
 * as the working draft. Before each test `init` empties the store folder and builds a new
 * `AppState`; most tests then arrange the live contract through `StateAccess` and call
 * `saveVersion` or `openVersion`. Saving is asynchronous, so its future is settled before the
 * result or the contract is checked. The checks cover the record in memory, the status messages,
 * the history document on disk and the text of the rendered preview.
 */
#include "StateTestSupport.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"
#include "storage/VersionRules.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

// Only the labels matter here: the data is an empty object, so these versions suit numbering and
// limit checks but not opening.
QList<SavedVersion> versionsLabelled(const QStringList& labels) {
    QList<SavedVersion> versions;
    for (const QString& label : labels) {
        versions.append({label, {}, Timestamp::nowLocal(), Json::object()});
    }
    return versions;
}

QStringList labelsOf(const QList<SavedVersion>& versions) {
    QStringList labels;
    for (const SavedVersion& version : versions) {
        labels.append(version.label);
    }
    return labels;
}

// Both ends are included, so 2 to 21 gives twenty labels.
QStringList numberedLabels(int from, int to) {
    QStringList labels;
    for (int i = from; i <= to; ++i) {
        labels.append(u"Version %1"_s.arg(i));
    }
    return labels;
}

} // namespace

class TestSavedVersions : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() {
        clearStoreFolder();
        state = std::make_unique<AppState>();
        StateAccess::contract(*state) = sampleContract();
        // A logo must be present for the check that a snapshot leaves it out to prove anything.
        StateAccess::contract(*state).logo = u"iVBORw0KGgo="_s;
    }
    // Without this the old state would live on until `init` assigns the new one, after the folder
    // has already been cleared.
    void cleanup() { state.reset(); }

    void labelNumbers_data();
    void labelNumbers();
    void nextLabel();
    void savingTakesSnapshot();
    void twentyFirstDropsOldest();
    void invalidContractSavesNothing();
    void previewShowsTheNewLabel();
    void openingKeepsVersionsAndLogo();

private:
    std::unique_ptr<AppState> state;
};

void TestSavedVersions::labelNumbers_data() {
    QTest::addColumn<QString>("label");
    QTest::addColumn<qint64>("number");
    QTest::newRow("Version 7") << u"Version 7"_s << qint64(7);
    QTest::newRow("Saved version") << u"Saved version"_s << qint64(0);
    // The prefix is optional, while text that is not a whole number after it gives 0.
    QTest::newRow("bare number") << u"12"_s << qint64(12);
    QTest::newRow("prefix inside") << u"Draft Version 3"_s << qint64(0);
    QTest::newRow("only the first prefix goes") << u"Version Version 3"_s << qint64(0);
    QTest::newRow("fraction") << u"Version 2.5"_s << qint64(0);
    QTest::newRow("empty") << QString() << qint64(0);
    // Twenty nines exceed the largest qint64, 9223372036854775807; the result is 0, not a clamped
    // or wrapped number.
    QTest::newRow("past 64 bits") << u"Version 99999999999999999999"_s << qint64(0);
}

void TestSavedVersions::labelNumbers() {
    QFETCH(QString, label);
    QFETCH(qint64, number);
    QCOMPARE(versionLabelNumber(label), number);
}

void TestSavedVersions::nextLabel() {
    QCOMPARE(nextVersionLabel({}), u"Version 1"_s);
    // Three versions give 8, not 4: the next number follows the 7 among the labels, not the length
    // of the list, and "Saved version" counts as 0.
    QCOMPARE(nextVersionLabel(versionsLabelled({u"Version 1"_s, u"Version 7"_s, u"Saved version"_s})),
             u"Version 8"_s);

    StateAccess::contract(*state).versions =
        versionsLabelled({u"Version 1"_s, u"Version 7"_s, u"Saved version"_s});
    QFuture<bool> saved = state->saveVersion();
    QVERIFY(settle(saved));
    QVERIFY(saved.result());
    QCOMPARE(state->contract().versions.last().label, u"Version 8"_s);
    QCOMPARE(state->statusMessage(), u"Version 8 saved."_s);
}

void TestSavedVersions::savingTakesSnapshot() {
    // A reference to the live contract, so the checks after the save see what it changed.
    ContractRecord& record = StateAccess::contract(*state);
    // The surrounding spaces and line break must be gone from the version's note, and the draft's
    // own note is emptied by the save.
    record.versionNote = u"  Sent to the client \n"_s;
    record.templateName = u"modern"_s;
    const int revision = state->revision();
    StatusRecorder recorder(*state);

    QFuture<bool> saved = state->saveVersion();
    QVERIFY(settle(saved));
    QVERIFY(saved.result());
    QCOMPARE(record.versions.size(), 1);
    const SavedVersion& version = record.versions.first();
    QCOMPARE(version.label, u"Version 1"_s);
    QCOMPARE(version.note, u"Sent to the client"_s);
    QCOMPARE(record.versionLabel, u"Version 1"_s);
    QCOMPARE(record.versionNote, QString());
    QCOMPARE(state->revision(), revision + 1);

    // The data never nests versions nor carries the logo, and its note is empty.
    QVERIFY(!version.data.contains("versions"));
    QVERIFY(!version.data.contains("logo"));
    QCOMPARE(version.data.at("versionNote"), Json(""));
    // The snapshot already carries the new label, so the label has to be set before the data is
    // taken.
    QCOMPARE(version.data.at("versionLabel"), Json("Version 1"));
    QCOMPARE(version.data.at("template"), Json("modern"));

    // Recorded in the history quietly: the version's message comes last.
    QCOMPARE(state->savedContracts().size(), 1);
    QCOMPARE(state->savedContracts().first().data.versions.size(), 1);
    QCOMPARE(recorder.changes().last(), u"Version 1 saved."_s);
    QVERIFY(!recorder.changes().contains(u"Contract saved on this device."_s));
    // Read from the disk, since the list in memory could be right while the written document lacks
    // the version.
    const std::optional<Json> history = parseJsonText(readRaw(documentFile(u"history"_s)));
    QVERIFY(history.has_value());
    QCOMPARE(history->at(0).at("data").at("versions").size(), 1u);
}

void TestSavedVersions::twentyFirstDropsOldest() {
    // With twenty versions kept, saving adds 21 and drops 1, then adds 22 and drops 2. The numbers
    // keep rising although the length stays at twenty.
    StateAccess::contract(*state).versions = versionsLabelled(numberedLabels(1, 20));
    QVERIFY(settle(state->saveVersion()));
    QCOMPARE(labelsOf(state->contract().versions), numberedLabels(2, 21));
    QVERIFY(settle(state->saveVersion()));
    QCOMPARE(labelsOf(state->contract().versions), numberedLabels(3, 22));
}

// The label is printed in the agreement's header and footer, so the preview is rebuilt as after an edit.
void TestSavedVersions::previewShowsTheNewLabel() {
    QVERIFY(settle(state->saveVersion()));
    QVERIFY(state->previewScheduled());
    QTRY_VERIFY_WITH_TIMEOUT(state->previewPdf().has_value(), 30000);
    QProcess pdftotext;
    // The two dashes make pdftotext read the PDF from standard input and write the text to
    // standard output; the tool must be installed.
    pdftotext.start(u"pdftotext"_s, {u"-"_s, u"-"_s});
    pdftotext.write(*state->previewPdf());
    // Marks the end of the input; otherwise pdftotext would keep waiting for more and the wait
    // below would time out.
    pdftotext.closeWriteChannel();
    QVERIFY(pdftotext.waitForFinished(30000));
    const QString text = QString::fromUtf8(pdftotext.readAllStandardOutput());
    QVERIFY2(text.contains(u"CTR-2026-018 · Version 1"_s), qPrintable(text.right(200)));
}

void TestSavedVersions::invalidContractSavesNothing() {
    // A number made only of spaces counts as missing.
    StateAccess::contract(*state).contractNumber = u"  "_s;
    StateAccess::contract(*state).versionNote = u"note"_s;
    // A full copy, so the comparison also shows that the typed note survives the refused save.
    const ContractRecord before = state->contract();
    const int revision = state->revision();
    QFuture<bool> saved = state->saveVersion();
    QVERIFY(settle(saved));
    QVERIFY(!saved.result());
    QCOMPARE(state->problemMessage(), std::optional(u"Add a contract number."_s));
    QCOMPARE(state->contract(), before);
    QCOMPARE(state->revision(), revision);
    QVERIFY(state->savedContracts().isEmpty());
    QVERIFY(!QFile::exists(documentFile(u"history"_s)));
}

void TestSavedVersions::openingKeepsVersionsAndLogo() {
    ManualClock clock;
    ContractRecord& record = StateAccess::contract(*state);
    for (int i = 1; i <= 5; ++i) {
        record.agreementTitle = u"Title at %1"_s.arg(i);
        // One digit completes the six of a colour, which holds only while `i` stays below 10.
        record.accentColor = u"#00000%1"_s.arg(i);
        record.feedback.first().resolution = u"Resolution %1"_s.arg(i);
        QVERIFY(settle(state->saveVersion()));
    }
    const QString linked = state->currentSavedId().value();
    record.logo = u"R0lGODlh"_s; // changed after the versions were saved
    // Copied before opening, because `record` refers to the contract that opening changes.
    const QList<SavedVersion> versions = record.versions;
    const int revision = state->revision();
    StatusRecorder recorder(*state);

    // Index 1 is the second save, "Version 2". Its title, colour and feedback come back, while the
    // list of versions, the newer logo and the link to the history entry stay as they were.
    state->openVersion(record.versions.at(1));
    const ContractRecord& opened = state->contract();
    QCOMPARE(opened.agreementTitle, u"Title at 2"_s);
    QCOMPARE(opened.accentColor, u"#000002"_s);
    QCOMPARE(opened.feedback.first().resolution, u"Resolution 2"_s);
    QCOMPARE(opened.versionLabel, u"Version 2"_s);
    QCOMPARE(opened.versions, versions);
    QCOMPARE(opened.logo, u"R0lGODlh"_s);
    QCOMPARE(state->currentSavedId(), std::optional(linked));
    QCOMPARE(state->revision(), revision + 1);
    QCOMPARE(state->statusMessage(), u"Version 2 opened as the working draft."_s);
    QCOMPARE(recorder.changes(), QStringList{u"Saving…"_s});
    // Opening schedules an autosave; moving the manual clock past the pause triggers it without a
    // real wait.
    clock.advance(std::chrono::milliseconds(AppState::kAutosavePauseMs));
    QTRY_COMPARE(state->statusMessage(), u"Draft saved on this device"_s);

    QVERIFY(settle(state->saveVersion()));
    // The draft is labelled "Version 2" now, yet the next number follows the highest kept version,
    // 5.
    QCOMPARE(state->contract().versions.last().label, u"Version 6"_s);
}

QTEST_MAIN(TestSavedVersions)
#include "tst_saved_versions.moc"
