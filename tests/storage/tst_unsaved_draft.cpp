// A draft that cannot be written is shown plainly until a write succeeds, and quitting keeps it in a copy
// beside the draft, which the next start names; on real files in the scratch store folder.

#include "StateTestSupport.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"

#include <QRegularExpression>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

const QString kNotSaved =
    u"Your latest changes could not be saved on this device. They stay in this window, and "
    u"every change tries again."_s;

QStringList unsavedCopies() {
    return storeFiles().filter(QRegularExpression(u"^draft\\.unsaved-\\d+\\.json$"_s));
}

} // namespace

class TestUnsavedDraft : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() { clearStoreFolder(); }

    void failedWriteIsShownUntilOneSucceeds();
    void quitKeepsWhatCannotBeSavedAndTheNextStartSaysSo();
};

void TestUnsavedDraft::failedWriteIsShownUntilOneSucceeds() {
    ManualClock clock; // the state's pauses wait for the test
    auto ops = std::make_shared<SwitchableFileOps>();
    AppState state(contractKind(), DocumentStore(u"covenly"_s, ops), loadPdfFonts);
    ops->failWrites = true;
    StateAccess::contract(state).agreementTitle = u"Typed while the disk is full"_s;
    QVERIFY(settle(state.saveDraft()));
    QCOMPARE(state.statusMessage(), u"Could not save on this device"_s);
    QCOMPARE(state.saveNotice(), std::optional(kNotSaved));
    // Typing on does not hide it; only a write that lands does.
    state.edit([](ContractRecord&) {});
    QCOMPARE(state.saveNotice(), std::optional(kNotSaved));

    // Quitting now tries the draft once more: the device has recovered, so no copy is needed.
    ops->failWrites = false;
    QVERIFY(settle(state.flushPendingDraft()));
    QCOMPARE(state.saveNotice(), std::nullopt);
    QCOMPARE(state.statusMessage(), u"Draft saved on this device"_s);
    QCOMPARE(fromJson(*parseJsonText(readRaw(documentFile(u"draft"_s)))).agreementTitle,
             u"Typed while the disk is full"_s);
    QVERIFY(unsavedCopies().isEmpty());
}

void TestUnsavedDraft::quitKeepsWhatCannotBeSavedAndTheNextStartSaysSo() {
    ContractRecord typed = sampleContract();
    typed.agreementTitle = u"Longer than the store takes"_s;
    {
        // A store whose size rule refuses the draft: the copy is written whatever its size.
        AppState state(contractKind(), DocumentStore(u"covenly"_s, systemFileOps(), 1024), loadPdfFonts);
        state.edit([&](ContractRecord& draft) { draft = typed; });
        QVERIFY(settle(state.flushPendingDraft()));
        QCOMPARE(state.saveNotice(), std::optional(kNotSaved));
    }
    const QStringList copies = unsavedCopies();
    QCOMPARE(copies.size(), 1);
    QCOMPARE(storeFiles(), copies); // no draft, no temporary file
    QCOMPARE(fromJson(*parseJsonText(readRaw(storeFolder() + u'/' + copies.first()))), typed);

    {
        AppState restarted;
        QVERIFY(settle(restarted.loadFromDevice()));
        const QString expected =
            u"Changes that could not be saved when Covenly last closed are kept in %1 in the "
            u"data folder."_s.arg(copies.first());
        QCOMPARE(restarted.saveNotice(), std::optional(expected));
        // The first draft that is saved ends the notice.
        QVERIFY(settle(restarted.saveDraft()));
        QCOMPARE(restarted.saveNotice(), std::nullopt);
    }
    // The copy is older than the draft now: the next start says nothing, and the copy stays.
    AppState again;
    QVERIFY(settle(again.loadFromDevice()));
    QCOMPARE(again.saveNotice(), std::nullopt);
    QCOMPARE(unsavedCopies(), copies);
}

QTEST_MAIN(TestUnsavedDraft)
#include "tst_unsaved_draft.moc"
