/*
 * Shows the editor in a window and checks its layout at several widths, its mirrored form, its
 * menus and shortcuts, and a change of language. Most tests build a ScreenFixture, which puts an
 * EditorScreen on its own AppState; they then resize it, send keys or trigger actions, and read
 * the outcome from both the widgets and the state. The preview page and the language switch need
 * the widget that holds the editor, so those two tests build that instead. LanguageCatalogue is
 * one object for the whole process, so what one test does to it lasts into the next and the order
 * of the tests matters.
 */
#include "EditorTestSupport.h"

#include "editor/ActionArea.h"
#include "editor/AgreementCard.h"
#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "editor/HelpWindow.h"
#include "editor/PreviewPage.h"
#include "editor/StatusLine.h"
#include "header/BrandBlock.h"
#include "header/HeaderBar.h"
#include "header/LanguageMenu.h"
#include "l10n/LanguageCatalogue.h"
#include "l10n/SupportedLanguages.h"
#include "preview/PreviewPane.h"
#include "shell/AppRoot.h"
#include "widgets/Buttons.h"
#include "widgets/ClampedText.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/Snackbar.h"

#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

// Gives a test its own state and a shown screen of the given width. The height stays at 720, so
// the width alone decides between the wide and the narrow layout.
struct ScreenFixture {
    explicit ScreenFixture(int width) {
        screen = std::make_unique<EditorScreen>(state);
        screen->resize(width, 720);
        screen->show();
        // Sizes and visibility are read right after construction, so the window has to be on
        // screen by then.
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    // The screen is built on `state`, so it has to go first. Members are destroyed in reverse
    // order, so `state` must stay declared above `screen` as well.
    ~ScreenFixture() { screen.reset(); }
    AppState state;
    std::unique_ptr<EditorScreen> screen;
};

// A separator has no text and gives an empty string, so the positions in the list match those in
// menu->actions().
QStringList rowTexts(QMenu* menu) {
    QStringList out;
    for (QAction* action : menu->actions()) {
        out.append(action->text());
    }
    return out;
}

// Every row of a menu, laid out as it opens, is 48 pixels high.
bool rowsAre48High(QMenu* menu) {
    // The menu is never popped up here. Polishing applies the style first, and adjustSize() then
    // lays the rows out, so that actionGeometry() has real heights to report.
    menu->ensurePolished();
    menu->adjustSize();
    for (QAction* action : menu->actions()) {
        if (!action->isSeparator() && menu->actionGeometry(action).height() != 48) {
            return false;
        }
    }
    return true;
}

} // namespace

class TstEditorScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    // Runs after each test and each data row. The tests that save a contract expect to find
    // exactly one, so nothing may be left over from an earlier save.
    void cleanup() { clearStore(); }

    // Stays first: Qt Test runs the slots in the order they are declared, and this one needs the
    // catalogue before any start-up. languageMenuSwitchesAndKeepsTheDraft() also calls startUp(),
    // and after that the state checked here cannot be had again in this process.
    void languageMenuTakesNoSpaceUntilAvailable();
    void widthChoosesTheLayout_data();
    void widthChoosesTheLayout();
    void resizingAcrossTheBreakpointSwitches();
    void moreMenuRowsRunTheirActions();
    void headerMirrorsInRightToLeft();
    void narrowHeaderCutsTheProductNameFirst();
    void keyboardShortcutsSaveAndStartNew();
    void tabFollowsTheReadingOrder();
    void previewButtonOpensThePreviewPage();
    void languageMenuSwitchesAndKeepsTheDraft();
};

void TstEditorScreen::languageMenuTakesNoSpaceUntilAvailable() {
    if (LanguageCatalogue::instance().languageMenuAvailable()) {
        QSKIP("language start-up already ran in this process");
    }
    ScreenFixture f(1280);
    QVERIFY(!f.screen->header()->languageMenu()->isVisibleTo(f.screen.get()));
    // Fixes the preferred language before start-up, so the result does not depend on the language
    // of the machine.
    LanguageCatalogue::instance().setPreferredLanguagesForTesting(QStringList{u"en"_s});
    QVERIFY(settle(LanguageCatalogue::instance().startUp(nullptr)));
    // The same screen is asked again: the menu must appear in a header that was built before
    // start-up finished.
    QVERIFY(f.screen->header()->languageMenu()->isVisibleTo(f.screen.get()));
}

// One width on each side of the breakpoint: 979 is the widest narrow layout and 980 the narrowest
// wide one.
void TstEditorScreen::widthChoosesTheLayout_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<bool>("wide");
    QTest::newRow("979") << 979 << false;
    QTest::newRow("980") << 980 << true;
}

void TstEditorScreen::widthChoosesTheLayout() {
    QFETCH(int, width);
    QFETCH(bool, wide);
    ScreenFixture f(width);
    EditorScreen& screen = *f.screen;
    HeaderBar* header = screen.header();
    QCOMPARE(screen.isWide(), wide);

    // The header: four buttons or the "More" menu.
    const QList<QAbstractButton*>& buttons = header->actionButtons();
    // Checked before the indexing below, which reads buttons[0] to buttons[3].
    QCOMPARE(buttons.size(), 4);
    for (QAbstractButton* button : buttons) {
        // isVisibleTo() tells whether the button would show within the screen, so it reflects the
        // header's own choice and not the state of the window.
        QCOMPARE(button->isVisibleTo(&screen), wide);
    }
    QCOMPARE(header->moreButton()->isVisibleTo(&screen), !wide);
    if (wide) {
        QVERIFY(qobject_cast<Button*>(buttons[0]));
        QCOMPARE(buttons[0]->text(), u"Sample"_s);
        QStringList tips;
        // The first button carries text; the other three are icons, so their tooltips are what a
        // user can read.
        for (int i = 1; i < 4; ++i) {
            QVERIFY(qobject_cast<IconButton*>(buttons[i]));
            tips.append(buttons[i]->toolTip());
        }
        // Each tooltip names the action's keys; the accessible name stays the label.
        QCOMPARE(tips, (QStringList{u"New (Ctrl+N)"_s, u"Save (Ctrl+S)"_s, u"Saved (Ctrl+O)"_s}));
        QCOMPARE(buttons[2]->accessibleName(), u"Save"_s);
        QVERIFY(header->helpButton()->isVisibleTo(&screen));
        QCOMPARE(header->helpButton()->toolTip(), u"Help (F1)"_s);
        // The last control ends 8 pixels before the bar's end.
        QCOMPARE(header->width() - (buttons[3]->geometry().right() + 1), 8);
    } else {
        QCOMPARE(header->moreButton()->toolTip(), u"More"_s);
        QVERIFY(!header->helpButton()->isVisibleTo(&screen));
        // QRect::right() is the last pixel inside the rectangle, hence the + 1. In a bar 979 wide,
        // a button whose right() is 970 ends at 971 and leaves 979 - 971 = 8.
        QCOMPARE(header->width() - (header->moreButton()->geometry().right() + 1), 8);
    }

    // The body: the 520-wide form, the divider and the preview; or the form alone with "Preview".
    EditorForm* form = screen.form();
    if (wide) {
        QCOMPARE(form->width(), 520);
        QCOMPARE(screen.divider()->width(), 1);
        QVERIFY(screen.divider()->isVisibleTo(&screen));
        QVERIFY(screen.previewPane());
        // The preview starts after the form and the divider, 520 + 1 = 521, and takes the rest: at
        // 980 that is 459 pixels.
        QCOMPARE(screen.previewPane()->x(), 521);
        QCOMPARE(screen.previewPane()->width(), width - 521);
        // The preview button and the preview pane exclude each other: in each layout one exists
        // and the other is null.
        QVERIFY(!form->actionArea()->previewButton());
    } else {
        QCOMPARE(form->width(), width);
        QVERIFY(!screen.divider()->isVisibleTo(&screen));
        QVERIFY(!screen.previewPane());
        QVERIFY(form->actionArea()->previewButton());
    }
}

void TstEditorScreen::resizingAcrossTheBreakpointSwitches() {
    ScreenFixture f(1280);
    OutlinedTextField* title = find<OutlinedTextField>(f.screen.get(), ident(u"Agreement title"_s, f.state));
    // The title is typed before the switch, so the checks below can tell a form that was kept from
    // one that was rebuilt.
    title->lineEdit()->setFocus();
    QTest::keyClicks(title->lineEdit(), u"Kept"_s);
    f.screen->resize(979, 720);
    // The switch is waited for, since it need not be complete when resize() returns.
    QTRY_VERIFY(!f.screen->isWide());
    QVERIFY(!f.screen->previewPane());
    QVERIFY(f.screen->header()->moreButton()->isVisibleTo(f.screen.get()));
    // The form and its inputs stay as they were.
    QCOMPARE(find<OutlinedTextField>(f.screen.get(), ident(u"Agreement title"_s, f.state)), title);
    QCOMPARE(title->text(), u"Kept"_s);
    f.screen->resize(980, 720);
    QTRY_VERIFY(f.screen->isWide());
    QVERIFY(f.screen->previewPane());
    // The form was 979 wide a moment ago; its width returns to 520 only when the layout has run.
    QTRY_COMPARE(f.screen->form()->width(), 520);
}

void TstEditorScreen::moreMenuRowsRunTheirActions() {
    ScreenFixture f(700);
    // At 700 the header is narrow, so these rows are the way to the actions.
    QMenu* menu = f.screen->header()->moreMenu();
    // The four actions, then help below a separator.
    QCOMPARE(rowTexts(menu), (QStringList{u"Load sample"_s, u"New contract"_s, u"Save on this device"_s,
                                          u"Saved contracts"_s, QString(), u"Help"_s}));
    // The separator takes index 4, which is why help is triggered as row 5 below.
    QVERIFY(menu->actions()[4]->isSeparator());
    QVERIFY(rowsAre48High(menu));
    for (QAction* action : menu->actions()) {
        QVERIFY(action->isEnabled());
    }

    // trigger() runs the row's action without opening the menu.
    menu->actions()[0]->trigger();
    QCOMPARE(f.state.statusMessage(), u"Sample contract loaded. Replace it with your own details."_s);
    QVERIFY(!f.state.contract().clauses.isEmpty());
    menu->actions()[1]->trigger();
    QCOMPARE(f.state.statusMessage(), u"New contract ready. Business details were kept."_s);
    menu->actions()[2]->trigger();
    // The saved list is waited for, while the status messages above are compared at once.
    QTRY_COMPARE(f.state.savedContracts().size(), 1);
    menu->actions()[3]->trigger();
    QVERIFY(f.screen->savedContractsSheet());
    QVERIFY(f.screen->savedContractsSheet()->isOpen());
    // The sheet is closed, and its pointer seen to be null, before help opens, so the two are
    // tested apart.
    f.screen->savedContractsSheet()->dismiss();
    QTRY_VERIFY(!f.screen->savedContractsSheet());
    menu->actions()[5]->trigger();
    QVERIFY(f.screen->helpWindow());
    QVERIFY(f.screen->helpWindow()->isVisible());
    f.screen->helpWindow()->close();
}

void TstEditorScreen::headerMirrorsInRightToLeft() {
    ScreenFixture f(1280);
    f.screen->setLayoutDirection(Qt::RightToLeft);
    // The brand mark counts as 32 pixels wide. In a header of 1280 its left edge must come to
    // 1232, since 1280 - (1232 + 32) = 16.
    HeaderBar* header = f.screen->header();
    // The brand block at the right after 16 pixels, the last action 8 pixels from the left edge, once the
    // layouts have run again.
    QTRY_COMPARE(header->width() - (header->brand()->mark()->mapTo(header, QPoint(0, 0)).x() + 32), 16);
    QTRY_COMPARE(header->actionButtons().last()->x(), 8);
    // The body mirrors too: the form stands to the right of the preview.
    QVERIFY(f.screen->form()->x() > f.screen->previewPane()->x());
}

void TstEditorScreen::narrowHeaderCutsTheProductNameFirst() {
    ScreenFixture f(200);
    HeaderBar* header = f.screen->header();
    // shownText() is what is painted, with its ellipsis when cut; text() keeps the full name. Both
    // are checked, so cutting must not change the stored text.
    const QString shown = header->brand()->productName()->shownText();
    QVERIFY2(shown != u"Covenly"_s && shown.endsWith(u"…"_s), qPrintable(shown));
    QCOMPARE(header->brand()->productName()->text(), u"Covenly"_s);
    // right() is the last pixel inside, so being less than the width means that the button ends
    // within the bar.
    QVERIFY(header->moreButton()->geometry().right() < header->width());
    QVERIFY(header->languageMenu()->geometry().left() >= header->brand()->geometry().right());

    // With room again the full name must come back, which shows that the cut is worked out anew
    // for each width.
    f.screen->resize(1280, 720);
    QTRY_COMPARE(header->brand()->productName()->shownText(), u"Covenly"_s);
    QCOMPARE(header->brand()->makerLine()->shownText(), u"by Brindle"_s);
}

void TstEditorScreen::keyboardShortcutsSaveAndStartNew() {
    ScreenFixture f(1280);
    // Shortcuts act for the active window, so the screen has to be active before the keys are
    // sent.
    f.screen->activateWindow();
    // Written straight into the contract, without the form, so the saved record can be recognised
    // and the cleared name noticed later.
    StateAccess::contract(f.state).partyBName = u"Acme Ltd"_s;
    QTest::keyClick(f.screen.get(), Qt::Key_S, Qt::ControlModifier);
    QTRY_COMPARE(f.state.savedContracts().size(), 1);
    QCOMPARE(f.state.savedContracts()[0].data.partyBName, u"Acme Ltd"_s);
    // The confirmation also reaches the bottom of the window, away from the status line at the top.
    QTRY_VERIFY(Snackbar::current(f.screen.get()));
    QCOMPARE(Snackbar::current(f.screen.get())->text(), u"Contract saved on this device."_s);

    // A copy taken before Ctrl+N replaces the contract, to compare with the new number.
    const QString number = f.state.contract().contractNumber;
    QTest::keyClick(f.screen.get(), Qt::Key_N, Qt::ControlModifier);
    QCOMPARE(f.state.statusMessage(), u"New contract ready. Business details were kept."_s);
    QVERIFY(f.state.contract().contractNumber != number);
    // The other party's name goes, although the message says that the business details were kept.
    QCOMPARE(f.state.contract().partyBName, QString());
}

void TstEditorScreen::tabFollowsTheReadingOrder() {
    ScreenFixture f(1280);
    // The draft gets exactly one section here and a second one in the next edit, so rows 0 and 1
    // exist for the walk below.
    f.state.editStructure([&](ContractRecord& draft) { draft.clauses = {{u"One"_s, u"1"_s}}; });
    // Twice: the second build of the rows comes after the later cards in creation order.
    f.state.editStructure([&](ContractRecord& draft) { draft.clauses.append({u"Two"_s, u"2"_s}); });
    f.screen->activateWindow();

    // Focus rests on the editor inside a text field, not on the field itself, so the helpers
    // return that editor.
    auto field = [&](const QString& name) {
        return find<OutlinedTextField>(f.screen.get(), ident(name, f.state))->editor();
    };
    auto row = [&](const QString& prefix, int i) {
        return f.screen->findChild<QWidget*>(rowIdent(prefix, f.state, i));
    };
    auto rowField = [](QWidget* w) { return qobject_cast<OutlinedTextField*>(w)->editor(); };
    const QList<QWidget*> expected{
        field(u"Jurisdiction (optional)"_s),
        field(u"a-name"_s),
        field(u"a-rep"_s),
        field(u"a-email"_s),
        field(u"a-address"_s),
    };
    // Follows the focus chain from field to field without sending keys, so a wrong order fails at
    // the first field out of place.
    QWidget* w = expected[0];
    for (qsizetype i = 1; i < expected.size(); ++i) {
        w = w->nextInFocusChain();
        // The chain holds every widget of the window. Those that Tab does not stop at are passed
        // over, and so are those that hand their focus to another widget.
        while (!(w->focusPolicy() & Qt::TabFocus) || w->focusProxy()) {
            w = w->nextInFocusChain();
        }
        QCOMPARE(w, expected[i]);
    }

    // Through a section row: heading, its three buttons (up is disabled on the first row), text.
    QWidget* heading = rowField(row(u"cl-t"_s, 0));
    heading->setFocus();
    QVERIFY(heading->hasFocus());
    QList<QWidget*> order;
    // Four presses cover the rest of the first row and the step into the second. Each key goes to
    // whatever has the focus by then, as it would for a user.
    for (int i = 0; i < 4; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        order.append(QApplication::focusWidget());
    }
    QCOMPARE(order, (QList<QWidget*>{row(u"cl-down"_s, 0), row(u"cl-rm"_s, 0), rowField(row(u"cl-b"_s, 0)),
                                     rowField(row(u"cl-t"_s, 1))}));
}

void TstEditorScreen::previewButtonOpensThePreviewPage() {
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<QWidget> home(createEditorHome(state, nullptr));
    // 900 is below the breakpoint, so the form has its preview button.
    home->resize(900, 720);
    home->show();
    QVERIFY(QTest::qWaitForWindowExposed(home.get()));
    auto* stack = qobject_cast<PreviewPageStack*>(home.get());
    QVERIFY(stack);
    auto* editor = qobject_cast<EditorScreen*>(stack->editor());
    QPushButton* preview = editor->form()->actionArea()->previewButton();
    QVERIFY(preview);
    preview->click();
    QVERIFY(stack->isPreviewOpen());
    // The page stays open across the breakpoint, both ways, until the user goes back.
    QPointer<PreviewPage> page = stack->previewPage();
    // The loop ends on 1280, so going back must find the editor in its wide layout.
    for (const int width : {1280, 900, 1280}) {
        home->resize(width, 720);
        QTRY_COMPARE(page->width(), width);
        QVERIFY(stack->isPreviewOpen());
        QCOMPARE(stack->currentWidget(), page.data());
    }
    // Back in the wide editor, the preview stands beside the form.
    page->backButton()->click();
    QTRY_VERIFY(!stack->isPreviewOpen());
    QCOMPARE(stack->currentWidget(), stack->editor());
    // The width changed while the page covered the editor, so its switch to the wide layout is
    // waited for.
    QTRY_VERIFY(editor->isWide());
    QVERIFY(editor->previewPane());
}

void TstEditorScreen::languageMenuSwitchesAndKeepsTheDraft() {
    ManualClock clock; // the state's pauses wait for the test
    QTemporaryDir catalogues;
    QFile german(catalogues.filePath(u"de.json"_s));
    QVERIFY(german.open(QIODevice::WriteOnly));
    // Only "Agreement" and "Language" are read back below, from the card's title and from the
    // menu's tooltip.
    german.write(R"({"Agreement": "Vereinbarung", "Language": "Sprache", "More": "Mehr"})");
    // Closing writes out what is buffered, so the file is complete before the catalogue reads it.
    german.close();
    LanguageCatalogue& catalogue = LanguageCatalogue::instance();
    // Source and preferred language are both set before startUp(), which then must choose English
    // although a German file is there.
    catalogue.setCatalogueSourceForTesting(catalogues.path());
    catalogue.setPreferredLanguagesForTesting(QStringList{u"en"_s});
    QVERIFY(settle(catalogue.startUp(nullptr)));
    QCOMPARE(catalogue.current(), u"en"_s);

    // The root takes over the state. The reference below stays the same through the switch, which
    // is how the draft can be compared before and after.
    AppRoot root(std::make_unique<AppState>());
    AppState& state = root.state();
    root.resize(1280, 720);
    root.show();
    QVERIFY(QTest::qWaitForWindowExposed(&root));
    EditorScreen* screen = root.findChild<EditorScreen*>();
    QVERIFY(screen);

    // The menu: the 17 languages by their own names, 48 pixels each, English checked.
    LanguageMenu* menuButton = screen->header()->languageMenu();
    QVERIFY(menuButton->isVisibleTo(screen));
    QCOMPARE(menuButton->toolTip(), u"Language"_s);
    QMenu* menu = menuButton->languages();
    QStringList names;
    for (const SupportedLanguage& language : supportedLanguages()) {
        names.append(language.nativeName);
    }
    QCOMPARE(rowTexts(menu), names);
    QCOMPARE(names.size(), 17);
    QVERIFY(rowsAre48High(menu));
    // Sends the signal that a menu gives before it opens, so the check marks are brought up to
    // date without a popup.
    Q_EMIT menu->aboutToShow();
    for (QAction* row : menu->actions()) {
        QCOMPARE(row->isChecked(), row->data().toString() == u"en"_s);
    }

    // A draft being typed and a status shown.
    OutlinedTextField* title = find<OutlinedTextField>(screen, ident(u"Agreement title"_s, state));
    title->lineEdit()->setFocus();
    QTest::keyClicks(title->lineEdit(), u"Website redesign"_s);
    StateAccess::setStatus(state, u"Draft saved on this device"_s);
    state.notify();

    menu->actions()[3]->trigger(); // Deutsch
    QTRY_COMPARE(catalogue.current(), u"de"_s);
    // home() is tested for null before it is searched. The old `screen` may be gone by now, so its
    // pointer is only compared and never followed.
    QTRY_VERIFY(root.home() && root.home()->findChild<EditorScreen*>() != screen);
    EditorScreen* rebuilt = root.home()->findChild<EditorScreen*>();
    QVERIFY(rebuilt);
    QCOMPARE(rebuilt->form()->agreementCard()->titleLabel()->text(), u"Vereinbarung"_s);
    QCOMPARE(rebuilt->header()->languageMenu()->toolTip(), u"Sprache"_s);
    QCOMPARE(state.contract().agreementTitle, u"Website redesign"_s);
    QCOMPARE(find<OutlinedTextField>(rebuilt, ident(u"Agreement title"_s, state))->text(),
             u"Website redesign"_s);
    QCOMPARE(rebuilt->form()->statusLine()->text(), u"Draft saved on this device"_s);
    Q_EMIT rebuilt->header()->languageMenu()->languages()->aboutToShow();
    QVERIFY(rebuilt->header()->languageMenu()->languages()->actions()[3]->isChecked());
    // The action descriptions stay English.
    QCOMPARE(rebuilt->header()->moreMenu()->actions()[0]->text(), u"Load sample"_s);

    // The catalogue outlives this test and the temporary folder does not, so both the language and
    // the source are put back.
    QVERIFY(settle(catalogue.set(u"en"_s)));
    catalogue.setCatalogueSourceForTesting({});
}

// The test class is defined in a .cpp file, so the moc output is included after it; without that
// include its meta-object would be missing at link time.
QTEST_MAIN(TstEditorScreen)
#include "tst_editor_screen.moc"
