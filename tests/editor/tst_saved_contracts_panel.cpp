/*
 * Drives the list of saved contracts inside its bottom sheet, from an empty history through
 * opening, duplicating, deleting and undoing. Each panel test fills the history through the state,
 * opens the sheet from the editor screen, acts on an entry's buttons or the keyboard, and then
 * checks both the panel and the state behind it. Entries are listed newest first, which the card
 * indexes rely on. A last data-driven test checks the date text on its own, without a screen.
 */
#include "EditorTestSupport.h"

#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "editor/SavedContractsPanel.h"
#include "editor/StatusLine.h"
#include "l10n/MediumDate.h"
#include "widgets/BottomSheet.h"
#include "widgets/Buttons.h"
#include "widgets/Snackbar.h"

#include <QAccessible>
#include <QApplication>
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
        // Visibility is judged relative to the root, so the result leaves out explicitly hidden
        // children but does not depend on the root itself being on screen.
        if (!w->isVisibleTo(root)) {
            continue;
        }
        if (auto* label = qobject_cast<QLabel*>(w)) {
            out.append(label->text());
        } else if (w->objectName() == u"savedEntryTitle"_s || w->objectName() == u"savedEntryTotal"_s) {
            // Titles and totals are read from their accessible names, so these checks cover what
            // is announced for them. Button captions are not collected at all.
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
        // Without a current saved id the save adds a new entry. Keeping the id from the previous
        // save would tie this one to the entry already stored, and two calls could not be relied
        // on to give two cards.
        StateAccess::setSavedId(state, std::nullopt);
        StateAccess::contract(state).contractNumber = number;
        StateAccess::contract(state).partyBName = client;
        // Waits for the save to finish, so the entry is in the history before the panel is opened.
        QVERIFY(settle(state.saveToHistory(true)));
    }
    SavedContractsPanel* open() {
        sheet = screen->openSavedContracts();
        return qobject_cast<SavedContractsPanel*>(sheet->content());
    }
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<EditorScreen> screen;
    // Turns null by itself when the sheet is destroyed, which lets tests ask whether it has closed
    // without touching a dead object.
    QPointer<BottomSheet> sheet;
};

// Finds a button by object name within one card, since the same three names repeat on every card.
// The result is null for an unknown name, and callers use it unchecked.
Button* buttonIn(QWidget* card, const QString& name) {
    return card->findChild<Button*>(name);
}

// What assistive technology is offered as the children of a widget: their roles and names.
QStringList accessibleChildren(QObject* object) {
    QStringList out;
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(object);
    for (int i = 0; i < iface->childCount(); ++i) {
        // Object names are collected, not spoken names, so the result can be compared directly
        // with the sheet's and the message's own object names.
        out.append(iface->child(i)->object()->objectName());
    }
    return out;
}

} // namespace

class TstSavedContractsPanel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    // Runs after each test function, when its local fixture is already destroyed, so entries saved
    // by one test do not show up in the next.
    void cleanup() { clearStore(); }

    void emptyHistoryShowsHeadingSentenceAndEmptyState();
    void entriesShowTitleDateAndTotal();
    void deleteKeepsThePanelOpenAndShortensTheList();
    void duplicateAndOpenCloseThePanel();
    void panelIsANamedModalDialogHidingTheEditor();
    void entryButtonsNameTheirContract();
    void keyboardStaysOnNamedControlsThroughDeletes();
    void undoBringsTheDeletedEntryBackIntoTheOpenPanel();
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
    // The first card has no total, so its texts end with the date. The second gets one below: 5730
    // is in whole currency units and reads $5,730.00.
    QCOMPARE(textsIn(cards[0]), (QStringList{u"CTR-0042 · Acme Ltd"_s, today}));
    QCOMPARE(textsIn(cards[1]), (QStringList{u"Untitled contract · No client"_s, today, u"$5,730.00"_s}));
    for (QWidget* card : cards) {
        QCOMPARE(buttonIn(card, u"savedOpen"_s)->text(), u"Open"_s);
        QCOMPARE(buttonIn(card, u"savedDuplicate"_s)->text(), u"Duplicate"_s);
        QCOMPARE(buttonIn(card, u"savedDelete"_s)->text(), u"Delete"_s);
        QVERIFY(buttonIn(card, u"savedDelete"_s)->isDanger());
        QVERIFY(!buttonIn(card, u"savedOpen"_s)->isDanger());
    }
    // The title is also asked for directly with a default record, to check that both fallback
    // texts apply without any saved entry.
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
    // The cards are fetched again on each attempt, because deleting changes the list and an
    // earlier result would still hold the removed card.
    QTRY_COMPARE(panel->entryCards().size(), 1);
    QVERIFY(f.sheet && f.sheet->isOpen());
    QCOMPARE(textsIn(panel->entryCards()[0]).first(), u"CTR-0001 · First"_s);
    // The contract stays in the editor; the status line behind the sheet tells what happened.
    QCOMPARE(f.state.contract().contractNumber, u"CTR-0002"_s);
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Saved contract deleted."_s);

    // Index 0 now means CTR-0001, which moved up when the newer entry went. Removing it leaves the
    // list empty, and the sheet has to stay open even then.
    buttonIn(panel->entryCards()[0], u"savedDelete"_s)->click();
    QTRY_VERIFY(panel->emptyLabel());
    QCOMPARE(panel->emptyLabel()->text(), u"Nothing saved yet."_s);
    QVERIFY(f.sheet->isOpen());
}

void TstSavedContractsPanel::duplicateAndOpenCloseThePanel() {
    PanelFixture f;
    f.save(u"CTR-0007"_s, u"Acme Ltd"_s);
    // Starting from a new contract makes sure that the client and number checked below come from
    // the saved entry and not from what the editor still held.
    f.state.startNewContract();
    SavedContractsPanel* panel = f.open();
    buttonIn(panel->entryCards()[0], u"savedDuplicate"_s)->click();
    // Closing may be seen in two stages, closed but still alive or already destroyed, and either
    // one counts.
    QTRY_VERIFY(!f.sheet || !f.sheet->isOpen());
    QCOMPARE(f.state.contract().partyBName, u"Acme Ltd"_s);
    QCOMPARE(f.state.contract().contractNumber, u"CTR-0008"_s);
    // Duplicating fills the editor with number CTR-0008, one above CTR-0007, but stores nothing:
    // the history still has its single entry.
    QCOMPARE(f.state.savedContracts().size(), 1);
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Contract duplicated with a new number."_s);

    // The earlier panel belonged to the closed sheet, so its pointer must be replaced before the
    // cards are used again.
    panel = f.open();
    buttonIn(panel->entryCards()[0], u"savedOpen"_s)->click();
    QTRY_VERIFY(!f.sheet || !f.sheet->isOpen());
    QCOMPARE(f.state.contract().contractNumber, u"CTR-0007"_s);
    // Unlike a duplicate, an opened contract keeps its number and stays linked to its entry.
    QCOMPARE(f.state.currentSavedId(), f.state.savedContracts()[0].id);
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Saved contract opened."_s);
}

void TstSavedContractsPanel::panelIsANamedModalDialogHidingTheEditor() {
    PanelFixture f;
    // Taken before the sheet opens, as the baseline for checking that the editor's children return
    // afterwards.
    const QStringList behind = accessibleChildren(f.screen.get());
    QVERIFY(behind.size() > 1);
    f.open();
    QAccessibleInterface* dialog = QAccessible::queryAccessibleInterface(f.sheet.data());
    QCOMPARE(dialog->role(), QAccessible::Dialog);
    QCOMPARE(dialog->text(QAccessible::Name), u"Saved on this device"_s);
    QCOMPARE(dialog->text(QAccessible::Description), u"The last 15 contracts you saved or exported."_s);
    QVERIFY(dialog->state().modal);
    QCOMPARE(QAccessible::queryAccessibleInterface(f.sheet->content()->findChild<QLabel*>(u"savedHeading"_s))
                 ->role(),
             QAccessible::Heading);
    // The window offers the sheet alone, and what shows above it.
    QCOMPARE(accessibleChildren(f.screen.get()), QStringList{f.sheet->objectName()});
    Snackbar::show(f.screen.get(), u"Above the sheet"_s);
    QCOMPARE(accessibleChildren(f.screen.get()).size(), 2);
    QCOMPARE(accessibleChildren(f.screen.get()).last(), Snackbar::current(f.screen.get())->objectName());

    f.sheet->dismiss();
    QTRY_VERIFY(!f.sheet);
    // The message shown above may still be up and add a child of its own, so the count may be
    // larger than the baseline but not smaller.
    QVERIFY(accessibleChildren(f.screen.get()).size() >= behind.size());
}

void TstSavedContractsPanel::entryButtonsNameTheirContract() {
    PanelFixture f;
    f.save(QString(), QString());
    f.save(u"CTR-2026-019"_s, u"Acme Creative Co."_s);
    SavedContractsPanel* panel = f.open();
    const QList<QWidget*> cards = panel->entryCards();
    const QList<std::pair<QString, QString>> expected{
        {u"savedOpen"_s, u"Open CTR-2026-019, Acme Creative Co."_s},
        {u"savedDuplicate"_s, u"Duplicate CTR-2026-019, Acme Creative Co."_s},
        {u"savedDelete"_s, u"Delete CTR-2026-019, Acme Creative Co."_s},
    };
    for (const auto& [name, spoken] : expected) {
        QCOMPARE(QAccessible::queryAccessibleInterface(buttonIn(cards[0], name))->text(QAccessible::Name),
                 spoken);
    }
    // The spoken name joins number and client with a comma where the visible title has a middle
    // dot, and the fallback texts follow the same pattern.
    QCOMPARE(buttonIn(cards[1], u"savedOpen"_s)->accessibleName(), u"Open Untitled contract, No client"_s);
}

void TstSavedContractsPanel::keyboardStaysOnNamedControlsThroughDeletes() {
    PanelFixture f;
    f.save(u"CTR-0001"_s, u"First"_s);
    f.save(u"CTR-0002"_s, u"Second"_s);
    SavedContractsPanel* panel = f.open();
    const auto focusedName = [] {
        QWidget* focused = QApplication::focusWidget();
        return focused ? QAccessible::queryAccessibleInterface(focused)->text(QAccessible::Name) : QString();
    };
    // Opening the sheet puts the focus on the first card's Open button, which is the starting
    // point for the Tab round.
    QCOMPARE(focusedName(), u"Open CTR-0002, Second"_s);
    // Tab goes round the sheet's controls, each named, and never leaves it.
    QStringList round;
    // Two cards with three buttons each, plus Close, make seven stops, so the seventh Tab has to
    // land on the starting button again.
    for (int i = 0; i < 7; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        round.append(focusedName());
    }
    QCOMPARE(round, (QStringList{u"Duplicate CTR-0002, Second"_s, u"Delete CTR-0002, Second"_s,
                                 u"Open CTR-0001, First"_s, u"Duplicate CTR-0001, First"_s,
                                 u"Delete CTR-0001, First"_s, u"Close"_s, u"Open CTR-0002, Second"_s}));
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
    QCOMPARE(focusedName(), u"Close"_s);

    // Deleting the first entry hands the keyboard to the one that takes its place, the last to Close.
    buttonIn(panel->entryCards()[0], u"savedDelete"_s)->setFocus();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_COMPARE(panel->entryCards().size(), 1);
    // Read straight after the card count has dropped, so the focus must have moved by the time the
    // shorter list is visible.
    QCOMPARE(focusedName(), u"Open CTR-0001, First"_s);
    // Two Tabs go from Open over Duplicate to Delete, and Space then presses it, so the last entry
    // is removed by keyboard alone.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(panel->emptyLabel());
    QCOMPARE(QApplication::focusWidget(), panel->closeButton());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
    QTRY_VERIFY(!f.sheet);
}

void TstSavedContractsPanel::undoBringsTheDeletedEntryBackIntoTheOpenPanel() {
    PanelFixture f;
    f.save(u"CTR-0001"_s, u"First"_s);
    f.save(u"CTR-0002"_s, u"Second"_s);
    SavedContractsPanel* panel = f.open();
    // The older entry is deleted, not the first, so that the undo has a position to restore:
    // CTR-0001 must return to index 1, below CTR-0002.
    buttonIn(panel->entryCards()[1], u"savedDelete"_s)->click();
    QTRY_COMPARE(panel->entryCards().size(), 1);
    // The message shows over the sheet, with its Undo, and Ctrl+Z works from the sheet.
    Snackbar* offer = Snackbar::current(f.screen.get());
    QVERIFY(offer);
    QCOMPARE(offer->text(), u"Saved contract deleted."_s);
    QCOMPARE(offer->actionButtons().size(), 1);
    // The key goes to whatever holds the focus after the deletion, not to the message, so the
    // shortcut has to work without focusing Undo first.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(panel->entryCards().size(), 2);
    QCOMPARE(textsIn(panel->entryCards()[1]).first(), u"CTR-0001 · First"_s);
    QVERIFY(f.sheet->isOpen());
    QTRY_COMPARE(f.screen->form()->statusLine()->text(), u"Saved contract restored."_s);
}

void TstSavedContractsPanel::mediumDateFollowsTheLanguage_data() {
    QTest::addColumn<QString>("locale");
    QTest::addColumn<QString>("expected");
    // The rows share one date and differ in word order, punctuation and abbreviations, so a fixed
    // pattern with translated names would not satisfy them all. The year is left out in each.
    QTest::newRow("en") << u"en_US"_s << u"Sat, Mar 14"_s;
    QTest::newRow("de") << u"de_DE"_s << u"Sa., 14. März"_s;
    QTest::newRow("fr") << u"fr_FR"_s << u"sam. 14 mars"_s;
    QTest::newRow("ja") << u"ja_JP"_s << u"3月14日(土)"_s;
}

void TstSavedContractsPanel::mediumDateFollowsTheLanguage() {
    QFETCH(QString, locale);
    QFETCH(QString, expected);
    // The locale is passed in explicitly, so the result does not hang on the default locale. March
    // 14, 2026 is a Saturday, which gives the weekday in each row.
    QCOMPARE(mediumDateText(QDate(2026, 3, 14), QLocale(locale)), expected);
}

QTEST_MAIN(TstSavedContractsPanel)
#include "tst_saved_contracts_panel.moc"
