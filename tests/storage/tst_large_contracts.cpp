// The largest contracts the editor can make are saved as the draft and kept in a full history, on real
// files in the scratch store folder.

#include "StateTestSupport.h"
#include "support/MaximalContract.h"

#include "model/ContractJson.h"
#include "storage/HistoryDocument.h"

#include <QFileInfo>
#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

namespace {

// Writing and reading back a few hundred megabytes on a busy machine.
constexpr int kLargeWriteMs = 180000;

// What a fresh store reads back of a document, decoded as JSON.
Json storedJson(const QString& name) {
    DocumentStore store(u"covenly"_s);
    QFuture<std::optional<QString>> read = store.readDocument(name);
    read.waitForFinished();
    const std::optional<QString> text = read.result();
    const std::optional<Json> parsed = text ? parseJsonText(text->toUtf8()) : std::nullopt;
    return parsed ? *parsed : Json();
}

} // namespace

class TestLargeContracts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() { clearStoreFolder(); }

    void largestDraftKeepsSaving();
    void fullHistoryOfLargestContractsKeepsSaving();
};

void TestLargeContracts::largestDraftKeepsSaving() {
    AppState state;
    // Three bytes a character: far beyond what one document could once hold.
    StateAccess::contract(state) = maximalContract(u'\u20ac');
    QVERIFY(settle(state.saveDraft(), kLargeWriteMs));
    QCOMPARE(state.statusMessage(), u"Draft saved on this device"_s);

    // Typing on into the title saves again.
    StateAccess::contract(state).agreementTitle.chop(1);
    StateAccess::contract(state).agreementTitle += u'!';
    QVERIFY(settle(state.saveDraft(), kLargeWriteMs));
    QCOMPARE(state.statusMessage(), u"Draft saved on this device"_s);
    QVERIFY(QFileInfo(documentFile(u"draft"_s)).size() > 16 << 20);
    QCOMPARE(fromJson(storedJson(u"draft"_s)), state.contract());
}

void TestLargeContracts::fullHistoryOfLargestContractsKeepsSaving() {
    AppState state;
    const ContractRecord largest = maximalContract();
    for (int i = 0; i < kMaxSavedContracts - 1; ++i) {
        ContractRecord record = largest;
        record.contractNumber = u"CTR-%1"_s.arg(i + 1);
        StateAccess::savedContracts(state).append(
            {u"contract-%1"_s.arg(i + 1), Timestamp::nowLocal(), std::nullopt, record});
    }
    StateAccess::contract(state) = largest;
    StateAccess::contract(state).contractNumber = u"CTR-NEW"_s;

    QFuture<bool> saved = state.saveToHistory();
    QVERIFY(settle(saved, kLargeWriteMs));
    QVERIFY(saved.result());
    QCOMPARE(state.statusMessage(), u"Contract saved on this device."_s);

    const QList<SavedContractEntry> stored =
        historyFromJson(storedJson(u"history"_s), state.kind(), state.kind().historyLimit);
    QCOMPARE(stored.size(), kMaxSavedContracts);
    QCOMPARE(stored.first().data, state.contract());
    QCOMPARE(stored.last().data, state.savedContracts().last().data);
    QCOMPARE(stored.last().data.contractNumber, u"CTR-14"_s);
}

QTEST_MAIN(TestLargeContracts)
#include "tst_large_contracts.moc"
