#include "EditorTestSupport.h"

#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "editor/SavedContractsPanel.h"
#include "editor/StatusLine.h"
#include "l10n/MediumDate.h"
#include "widgets/BottomSheet.h"
#include "widgets/Buttons.h"

#include <QLabel>
#include <QLocale>
#include <QPointer>
#include <QTest>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

// The texts shown in a widget, in order, by their accessible names and label texts.
QStringList textsIn(QWidget* root) {
    QStringList out;
    for (QWidget* w : root->findChildren<QWidget*>()) {
        if (!w->isVisibleTo(root)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            out.append(label->text());
        } else if (w->objectName() == u"savedEntryTitle"_s || w->objectName() == u"savedEntryTotal"_s) {
            out.append(w->accessibleName());
        }
    }
    return out;
}

struct PanelFixture {
    PanelFixture() {
        screen = std::make_unique<EditorScreen>(state);
        screen->resize(1280, 720);
        screen->show();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    ~PanelFixture() { screen.reset(); }
    // Saves the draft as it is now into the history.
    void save(const QString& number, const QString& client) {
        StateAccess::setSavedId(state, std::nullopt);
        StateAccess::contract(state).contractNumber = number;
        StateAccess::contract(state).partyBName = client;
        QVERIFY(settle(state.saveToHistory(true)));
    }
    SavedContractsPanel* open() {
        sheet = screen->openSavedContracts();
        return qobject_cast<SavedContractsPanel*>(sheet->content());
    }
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<EditorScreen> screen;
    QPointer<BottomSheet> sheet;
};

Button* buttonIn(QWidget* card, const QString& name) {
    return card->findChild<Button*>(name);
}

} // namespace

class TstSavedContractsPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    void cleanup() { clearStore(); }

    void emptyHistoryShowsHeadingSentenceAndEmptyState();
    void entriesShowTitleDateAndTotal();
    void deleteKeepsThePanelOpenAndShortensTheList();
    void duplicateAndOpenCloseThePanel();
    void mediumDateFollowsTheLanguage_data();
    void mediumDateFollowsTheLanguage();
};

void TstSavedContractsPanel::emptyHistoryShowsHeadingSentenceAndEmptyState() {
    PanelFixture f;
    SavedContractsPanel* panel = f.open();
    QVERIFY(panel);
    QVERIFY(f.sheet->isOpen());
    QCOMPARE(textsIn(panel),
             (QStringList{u"Saved on this device"_s, u"The last 15 contracts you saved or exported."_s,
                          u"Nothing saved yet."_s}));
    QCOMPARE(panel->findChild<QLabel*>(u"savedHeading"_s)->font().weight(), 700);
    QVERIFY(panel->entryCards().isEmpty());
}

void TstSavedContractsPanel::entriesShowTitleDateAndTotal() {
    PanelFixture f;
    f.save(QString(), QString());
    f.save(u"CTR-0042"_s, u"Acme Ltd"_s);
    // An entry stored by another program may carry a total.
    StateAccess::savedContracts(f.state)[1].total = 5730;
    SavedContractsPanel* panel = f.open();
    const QList<QWidget*> cards = panel->entryCards();
    QCOMPARE(cards.size(), 2);
    const QString today = mediumDateText(QDate::currentDate(), QLocale());
    QCOMPARE(textsIn(cards[0]), (QStringList{u"CTR-0042 · Acme Ltd"_s, today}));
    QCOMPARE(textsIn(cards[1]), (QStringList{u"Untitled contract · No client"_s, today, u"$5,730.00"_s}));
    for (QWidget* card : cards) {
        QCOMPARE(buttonIn(card, u"savedOpen"_s)->text(), u"Open"_s);
        QCOMPARE(buttonIn(card, u"savedDuplicate"_s)->text(), u"Duplicate"_s);
        QCOMPARE(buttonIn(card, u"savedDelete"_s)->text(), u"Delete"_s);
        QVERIFY(buttonIn(card, u"savedDelete"_s)->isDanger());
        QVERIFY(!buttonIn(card, u"savedOpen"_s)->isDanger());
    }
    QCOMPARE(SavedContractsPanel::entryTitle(ContractRecord{}, u"contract"_s),
             u"Untitled contract · No client"_s);
}

void TstSavedContractsPanel::deleteKeepsThePanelOpenAndShortensTheList() {
    PanelFixture f;
    f.save(u"CTR-0001"_s, u"First"_s);
    f.save(u"CTR-0002"_s, u"Second"_s);
    // The contract in the editor is the newest entry.
    QCOMPARE(f.state.currentSavedId(), f.state.savedContracts()[0].id);
    SavedContractsPanel* panel = f.open();
    QCOMPARE(panel->entryCards().size(), 2);

    buttonIn(panel->entryCards()[0], u"savedDelete"_s)->click();
    QTRY_COMPARE(panel->entryCards().size(), 1);
    QVERIFY(f.sheet && f.sheet->isOpen());
    QCOMPARE(textsIn(panel->entryCards()[0]).first(), u"CTR-0001 · First"_s);
    // The contract stays in the editor; the status line behind the sheet tells what happened.
    QCOMPARE(f.state.contract().contractNumber, u"CTR-0002"_s);
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Saved contract deleted."_s);

    buttonIn(panel->entryCards()[0], u"savedDelete"_s)->click();
    QTRY_VERIFY(panel->emptyLabel());
    QCOMPARE(panel->emptyLabel()->text(), u"Nothing saved yet."_s);
    QVERIFY(f.sheet->isOpen());
}

void TstSavedContractsPanel::duplicateAndOpenCloseThePanel() {
    PanelFixture f;
    f.save(u"CTR-0007"_s, u"Acme Ltd"_s);
    f.state.startNewContract();
    SavedContractsPanel* panel = f.open();
    buttonIn(panel->entryCards()[0], u"savedDuplicate"_s)->click();
    QTRY_VERIFY(!f.sheet || !f.sheet->isOpen());
    QCOMPARE(f.state.contract().partyBName, u"Acme Ltd"_s);
    QCOMPARE(f.state.contract().contractNumber, u"CTR-0008"_s);
    QCOMPARE(f.state.savedContracts().size(), 1);
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Contract duplicated with a new number."_s);

    panel = f.open();
    buttonIn(panel->entryCards()[0], u"savedOpen"_s)->click();
    QTRY_VERIFY(!f.sheet || !f.sheet->isOpen());
    QCOMPARE(f.state.contract().contractNumber, u"CTR-0007"_s);
    QCOMPARE(f.state.currentSavedId(), f.state.savedContracts()[0].id);
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Saved contract opened."_s);
}

void TstSavedContractsPanel::mediumDateFollowsTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    QTest::newRow("en") << u"en_US"_s << u"Sat, Mar 14"_s;
    QTest::newRow("de") << u"de_DE"_s << u"Sa., 14. März"_s;
    QTest::newRow("fr") << u"fr_FR"_s << u"sam. 14 mars"_s;
    QTest::newRow("ja") << u"ja_JP"_s << u"3月14日(土)"_s;
}

void TstSavedContractsPanel::mediumDateFollowsTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    QCOMPARE(mediumDateText(QDate(2026, 3, 14), QLocale(locale)), expected);
}

QTEST_MAIN(TstSavedContractsPanel)
#include "tst_saved_contracts_panel.moc"
