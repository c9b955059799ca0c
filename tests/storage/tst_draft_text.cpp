// Text that the conversions between UTF-8 and the toolkit's strings have lost before: a leading U+FEFF
// and a lone surrogate, through the draft, the history and the store.
#include "StateTestSupport.h"

#include "model/ContractJson.h"
#include "model/SampleContract.h"

#include <QtTest>

using namespace Qt::StringLiterals;
using namespace covenly;
using namespace covenly::testing;

class TestDraftText : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { useProductNames(); }
    void init() { clearStoreFolder(); }

    void draftAndHistoryKeepEveryCharacter() {
        const QString withFeff = u"\ufeffNorthstar Studio"_s;
        {
            AppState state;
            StateAccess::contract(state) = sampleContract();
            StateAccess::contract(state).partyAName = withFeff;
            StateAccess::contract(state).partyBName = u"Acme "_s + QChar(0xD800) + u" Co"_s;
            QVERIFY(settle(state.saveToHistory()));
            QVERIFY(settle(state.saveDraft()));
        }
        for (const QString& name : {u"draft"_s, u"history"_s}) {
            const QByteArray bytes = readRaw(documentFile(name));
            QVERIFY2(bytes.contains("\"partyAName\":\"\xef\xbb\xbfNorthstar Studio\""), qPrintable(name));
            // The store's rule for a lone surrogate: U+FFFD, not a question mark.
            QVERIFY2(bytes.contains("\"partyBName\":\"Acme \xef\xbf\xbd Co\""), qPrintable(name));
        }

        AppState restarted;
        QVERIFY(settle(restarted.loadFromDevice()));
        QCOMPARE(restarted.statusMessage(), QString());
        QCOMPARE(restarted.contract().partyAName, withFeff);
        QCOMPARE(restarted.contract().partyBName, u"Acme \ufffd Co"_s);
        QCOMPARE(restarted.savedContracts().size(), 1);
        QCOMPARE(restarted.savedContracts().at(0).data.partyAName, withFeff);
    }

    void storeGivesBackTheTextItWasGiven() {
        // The store knows nothing of content: a document that begins with U+FEFF reads back with it.
        DocumentStore store(u"covenly"_s);
        const QString text = u"\ufeffcontract-1"_s;
        QVERIFY(settle(store.writeDocument(u"current"_s, text)));
        QCOMPARE(readRaw(documentFile(u"current"_s)), "\xef\xbb\xbf"
                                                      "contract-1"_ba);
        QFuture<std::optional<QString>> read = store.readDocument(u"current"_s);
        QVERIFY(settle(read));
        QCOMPARE(read.result(), std::optional(text));
    }

    void draftSavedWithByteOrderMarkElsewhereStillLoads() {
        // A draft.json that another program saved with a byte-order mark before the JSON value.
        ContractRecord record = sampleContract();
        record.agreementTitle = u"Edited elsewhere"_s;
        QVERIFY(writeRaw(documentFile(u"draft"_s), "\xef\xbb\xbf" + compactJsonText(toJson(record))));
        AppState state;
        QVERIFY(settle(state.loadFromDevice()));
        QCOMPARE(state.statusMessage(), QString());
        QCOMPARE(state.contract().agreementTitle, u"Edited elsewhere"_s);
    }
};

QTEST_MAIN(TestDraftText)
#include "tst_draft_text.moc"
