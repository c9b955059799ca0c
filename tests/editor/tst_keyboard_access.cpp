#include "../export/FakeFileDialogs.h"
#include "EditorTestSupport.h"

#include "editor/ActionArea.h"
#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "editor/HelpWindow.h"
#include "editor/PreviewPage.h"
#include "editor/StyleCard.h"
#include "header/HeaderBar.h"
#include "header/LanguageMenu.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewPane.h"
#include "shell/AppRoot.h"
#include "state/ContractKind.h"
#include "widgets/BottomSheet.h"
#include "widgets/Buttons.h"
#include "widgets/OutlinedTextField.h"

#include <QAccessible>
#include <QDesktopServices>
#include <QFile>
#include <QLabel>
#include <QMenu>
#include <QMetaEnum>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>
#include <QUrl>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

// A contract with one of each kind of row, so every kind of control of the form is there once.
ContractRecord oneOfEach() {
    // The fields left unset, such as the jurisdiction and the e-mail addresses, appear with an
    // empty value in the expected list. The line break in the second address and the capitals in
    // the accent colour are there to be checked too, so changing a value here means changing the
    // expectations below.
    ContractRecord r;
    r.agreementType = u"Consulting Agreement"_s;
    r.agreementTitle = u"Website rebuild"_s;
    r.contractNumber = u"CTR-2026-007"_s;
    r.effectiveDate = u"2026-03-05"_s;
    r.endDate = u"2026-12-31"_s;
    r.partyAName = u"Brindle Studio"_s;
    r.partyBName = u"Acme Ltd"_s;
    r.partyBAddress = u"1 Main St\nSpringfield"_s;
    r.clauses = {{u"Services & Scope"_s, u"Design and build."_s}};
    r.feedback = {{u"2026-04-01"_s, u"Fees & Payment"_s, u"Lower the deposit"_s, u"In review"_s, QString()}};
    r.templateName = u"modern"_s;
    r.accentColor = u"#7C3AED"_s;
    return r;
}

struct Screen {
    explicit Screen(int width = 1280) {
        state.replaceContract(oneOfEach(), std::nullopt);
        screen = std::make_unique<EditorScreen>(state);
        screen->resize(width, 800);
        screen->show();
        screen->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(screen.get()));
    }
    ~Screen() { screen.reset(); }
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<EditorScreen> screen;
};

// The home screen as the root shows it: the editor, and the pages it pushes over itself.
struct Home {
    explicit Home(int width = 900) {
        state.replaceContract(oneOfEach(), std::nullopt);
        widget.reset(createEditorHome(state, nullptr));
        stack = qobject_cast<PreviewPageStack*>(widget.get());
        editor = qobject_cast<EditorScreen*>(stack->editor());
        widget->resize(width, 800);
        widget->show();
        widget->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(widget.get()));
    }
    ~Home() { widget.reset(); }
    // Pushes the named page ("preview", "compare"; anything else stays on the editor) and returns it.
    QWidget* push(const QString& page) {
        if (page == u"preview"_s) {
            stack->openPreview();
            return stack->previewPage();
        }
        if (page == u"compare"_s) {
            if (!settle(state.saveVersion()) || state.contract().versions.isEmpty()) {
                return nullptr;
            }
            stack->openCompare(0);
            return stack->comparePage();
        }
        return editor;
    }
    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<QWidget> widget;
    PreviewPageStack* stack = nullptr;
    EditorScreen* editor = nullptr;
};

QString roleName(QAccessible::Role role) {
    // Gives the enumerator's own spelling, so QAccessible::ComboBox becomes "ComboBox". A role
    // without a key gives an empty string.
    return QString::fromLatin1(QMetaEnum::fromType<QAccessible::Role>().valueToKey(role));
}

// The control a Tab stop stands for: a text field for its inner editor.
QWidget* controlOf(QWidget* stop) {
    // Only the field's own editor is swapped for the field. Another child of a field, or a widget
    // without a parent, stands for itself.
    auto* field = qobject_cast<OutlinedTextField*>(stop->parentWidget());
    return field && field->editor() == stop ? field : stop;
}

// The widgets Tab stops at, in the window's chain, from `first` up to (not including) its return.
QList<QWidget*> tabStops(QWidget* first) {
    QList<QWidget*> stops;
    QWidget* w = first;
    do {
        // Tests the Tab bit alone, so a policy such as StrongFocus, which includes it, counts too.
        // A widget with a focus proxy is passed over because the focus would land on the proxy,
        // which is in the chain in its own right.
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy()) {
            stops.append(w);
        }
        // The step comes before the comparison, so `first` itself is examined once and the walk
        // ends on coming back to it. The limit of 500 counts stops collected, not widgets passed.
        w = w->nextInFocusChain();
    } while (w != first && stops.size() < 500);
    return stops;
}

// One line per control: role, name, value, and the states a listener needs.
QString describe(QWidget* control) {
    // Asks Qt for the same interface an assistive tool would get, so the line shows what is
    // exposed and not what the widget paints.
    QAccessibleInterface* iface = QAccessible::queryAccessibleInterface(control);
    if (!iface) {
        return u"(no interface)"_s;
    }
    const QAccessible::State state = iface->state();
    // The flags are added in a fixed order, joined by commas, and left out altogether when there
    // are none. A plain enabled text field therefore ends after its value.
    QStringList flags;
    if (state.checkable) {
        flags << (state.checked ? u"checked"_s : u"unchecked"_s);
    }
    if (state.disabled) {
        flags << u"disabled"_s;
    }
    if (state.multiLine) {
        flags << u"multi-line"_s;
    }
    if (state.hasPopup) {
        flags << u"popup"_s;
    }
    // The value's separator is written even when the value is empty, so a button reads "Button |
    // Add logo | ". A line break in a value becomes a backslash and an n, which keeps each control
    // on one line.
    QString line = roleName(iface->role()) + u" | "_s + iface->text(QAccessible::Name) + u" | "_s +
                   iface->text(QAccessible::Value).replace(u'\n', u"\\n"_s);
    if (!flags.isEmpty()) {
        line += u" | "_s + flags.join(u',');
    }
    // Children are listed inside their parent's line. A child that is also a Tab stop, like the
    // button that clears the end date, therefore appears twice: in the brackets and on a line of
    // its own.
    if (iface->childCount() > 0) {
        QStringList children;
        for (int i = 0; i < iface->childCount(); ++i) {
            QAccessibleInterface* child = iface->child(i);
            children << roleName(child->role()) + u' ' + child->text(QAccessible::Name) +
                            (child->state().checked ? u" (checked)"_s : QString());
        }
        line += u" | ["_s + children.join(u", "_s) + u']';
    }
    return line;
}

} // namespace

// Stands in for the desktop's file manager: takes the addresses handed to it.
class UrlCatcher : public QObject {
    Q_OBJECT

public:
    QList<QUrl> urls;

public Q_SLOTS:
    // Qt calls this by its name, given as the string "open", so it must stay a slot with that name
    // and a single QUrl parameter.
    void open(const QUrl& url) { urls.append(url); }
};

class TstKeyboardAccess : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // QTest runs this once before the tests, but runs cleanup after each test function and after
    // each data row, so the store is cleared between two shortcuts as well.
    void initTestCase() { prepare(); }
    void cleanup() { clearStore(); }

    void everyFormControlIsNamedWithItsValue();
    void segmentsAndSwatchesAreRadioItems();
    void tabGoesOnceRoundTheWindow();
    void shortcutsRunTheirActions_data();
    void shortcutsRunTheirActions();
    void enterPressesTheFocusedButton_data();
    void enterPressesTheFocusedButton();
    void arrowKeysStayInTheirGroup_data();
    void arrowKeysStayInTheirGroup();
    void escapeClosesEveryPushedPage_data();
    void escapeClosesEveryPushedPage();
    void quitKeyClosesTheWindowAndTheDraftIsWritten();
    void helpWindowShowsVersionDataFolderAndLicences();
};

void TstKeyboardAccess::everyFormControlIsNamedWithItsValue() {
    Screen s;
    QList<QWidget*> controls;
    // The walk covers the whole window from the header, and only stops inside the form are kept.
    // The test for the form is made on the stop itself, before controlOf swaps an editor for its
    // field.
    for (QWidget* stop : tabStops(s.screen->header())) {
        if (s.screen->form()->isAncestorOf(stop)) {
            controls.append(controlOf(stop));
        }
    }
    QStringList actual;
    for (QWidget* control : controls) {
        actual << describe(control);
    }
    // Every control of the form, in reading order, as a screen reader meets it.
    const QStringList expected{
        u"ComboBox | Agreement type | Consulting Agreement | popup"_s,
        u"EditableText | Agreement title | Website rebuild"_s,
        u"EditableText | Contract number | CTR-2026-007"_s,
        u"ComboBox | Effective date | Mar 05, 2026 | popup"_s,
        u"ComboBox | End date (optional) | Dec 31, 2026 | popup | [Button Clear End date (optional)]"_s,
        u"Button | Clear End date (optional) | "_s,
        u"EditableText | Jurisdiction (optional) | "_s,
        u"EditableText | Business name | Brindle Studio"_s,
        u"EditableText | Representative | "_s,
        u"EditableText | Email | "_s,
        u"EditableText | Address |  | multi-line"_s,
        u"Button | Add logo | "_s,
        u"EditableText | Name or company | Acme Ltd"_s,
        u"EditableText | Representative | "_s,
        u"EditableText | Email | "_s,
        u"EditableText | Address | 1 Main St\\nSpringfield | multi-line"_s,
        u"Button | + Services | "_s,
        u"Button | + Payment | "_s,
        u"Button | + Timeline | "_s,
        u"Button | + Confidentiality | "_s,
        u"Button | + IP | "_s,
        u"Button | + Changes | "_s,
        u"Button | + Termination | "_s,
        u"Button | + Governing law | "_s,
        u"EditableText | Section 1 heading | Services & Scope"_s,
        u"Button | Remove section 1 | "_s,
        u"EditableText | Text | Design and build. | multi-line"_s,
        u"Button | Add section | "_s,
        u"EditableText | Party A signatory | "_s,
        u"EditableText | Party A title | "_s,
        u"EditableText | Party B signatory | "_s,
        u"EditableText | Party B title | "_s,
        u"ComboBox | Date | Apr 01, 2026 | popup"_s,
        u"ComboBox | Status | In review | popup"_s,
        u"Button | Remove feedback 1 | "_s,
        u"EditableText | Area | Fees & Payment"_s,
        u"EditableText | Feedback | Lower the deposit | multi-line"_s,
        u"EditableText | Resolution |  | multi-line"_s,
        u"Button | Add feedback | "_s,
        u"EditableText | Note for the next version (optional) | "_s,
        u"Button | Save as new version | "_s,
        u"Grouping | Template | Modern | [RadioButton Classic, RadioButton Modern (checked), RadioButton Minimal]"_s,
        u"RadioButton | Accent colour #036efc |  | unchecked"_s,
        u"RadioButton | Accent colour #0f766e |  | unchecked"_s,
        u"RadioButton | Accent colour #7c3aed |  | checked"_s,
        u"RadioButton | Accent colour #be123c |  | unchecked"_s,
        u"RadioButton | Accent colour #b45309 |  | unchecked"_s,
        u"RadioButton | Accent colour #111827 |  | unchecked"_s,
        u"EditableText | Accent colour (hex) | #7C3AED"_s,
        u"Button | Export contract PDF | "_s,
        u"Button | Export review log | "_s,
    };
    // Order and number count as well as text: the two "Representative" lines, one for each party,
    // differ only by their place. The list also fixes how values are shown: 2026-03-05 reads "Mar
    // 05, 2026", and the stored #7C3AED keeps its capitals in the hex field yet checks the swatch
    // named #7c3aed.
    QCOMPARE(actual, expected);

    // The inner editors, where the focus lands, carry the same names; the disabled move buttons, which
    // Tab passes over, keep theirs.
    auto* title = find<OutlinedTextField>(s.screen.get(), ident(u"Agreement title"_s, s.state));
    QCOMPARE(QAccessible::queryAccessibleInterface(title->editor())->text(QAccessible::Name),
             u"Agreement title"_s);
    // With a single clause there is nothing above row 0, so this button is disabled. It is looked
    // up by its identifier because tabStops leaves disabled widgets out.
    QWidget* up = s.screen->findChild<QWidget*>(rowIdent(u"cl-up"_s, s.state, 0));
    QVERIFY(up);
    QCOMPARE(describe(up), u"Button | Move section 1 up |  | disabled"_s);
}

void TstKeyboardAccess::segmentsAndSwatchesAreRadioItems() {
    Screen s;
    auto* templates = s.screen->findChild<QWidget*>(ident(u"tpl"_s, s.state));
    QVERIFY(templates);
    QAccessibleInterface* group = QAccessible::queryAccessibleInterface(templates);
    QCOMPARE(group->childCount(), 3);
    QAccessibleInterface* minimal = group->child(2);
    QCOMPARE(minimal->parent(), group);
    QCOMPARE(group->indexOfChild(minimal), 2);
    QVERIFY(templates->rect().translated(templates->mapToGlobal(QPoint())).contains(minimal->rect()));
    QCOMPARE(group->childAt(minimal->rect().center().x(), minimal->rect().center().y()), minimal);

    // Pressing a radio item is the user's choice: the record follows, and so do the checked states.
    minimal->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(s.state.contract().templateName, u"minimal"_s);
    QVERIFY(minimal->state().checked);
    QVERIFY(!group->child(1)->state().checked);
    QCOMPARE(group->text(QAccessible::Value), u"Minimal"_s);
    // The arrow keys move the choice; the focused item is the chosen one.
    templates->setFocus();
    QTest::keyClick(templates, Qt::Key_Home);
    QCOMPARE(s.state.contract().templateName, u"classic"_s);
    QCOMPARE(group->focusChild(), group->child(0));
    QVERIFY(group->child(0)->state().focused);

    QWidget* swatch = s.screen->findChild<QWidget*>(u"accentSwatches"_s)->findChildren<AccentSwatch*>()[3];
    QAccessibleInterface* item = QAccessible::queryAccessibleInterface(swatch);
    item->actionInterface()->doAction(QAccessibleActionInterface::pressAction());
    QCOMPARE(s.state.contract().accentColor, u"#be123c"_s);
    // The swatches are built anew with the record; the fourth one is now the checked one, and only it.
    auto checkedSwatches = [&] {
        QStringList names;
        for (AccentSwatch* other : s.screen->findChildren<AccentSwatch*>()) {
            if (other->isVisibleTo(s.screen.get()) &&
                QAccessible::queryAccessibleInterface(other)->state().checked) {
                names << other->accessibleName();
            }
        }
        return names;
    };
    QTRY_COMPARE(checkedSwatches(), QStringList{u"Accent colour #be123c"_s});
}

void TstKeyboardAccess::tabGoesOnceRoundTheWindow() {
    Screen s;
    HeaderBar* header = s.screen->header();
    // Wait for the preview's pages, which join the chain when they first show.
    s.clock.advance(std::chrono::milliseconds(AppState::kPreviewPauseMs));
    QTRY_VERIFY_WITH_TIMEOUT(s.screen->previewPane()->pageList(), 30000);
    QTRY_VERIFY(s.screen->previewPane()->pageList()->isVisible());

    QWidget* first = header->helpButton();
    first->setFocus(Qt::TabFocusReason);
    QVERIFY(first->hasFocus());
    QList<QWidget*> visited{first};
    for (int i = 0; i < 200; ++i) {
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QWidget* now = QApplication::focusWidget();
        if (now == first) {
            break;
        }
        QVERIFY2(!visited.contains(now), qPrintable(u"reached twice: "_s + describe(controlOf(now))));
        visited.append(now);
    }
    QCOMPARE(QApplication::focusWidget(), first);

    // The header's controls first, in the order they read.
    QList<QWidget*> headerStops;
    for (QWidget* w : visited) {
        if (header->isAncestorOf(w)) {
            headerStops.append(w);
        }
    }
    // (The language menu takes no place until its languages are known.)
    QList<QWidget*> expectedHeader{header->helpButton()};
    if (header->languageMenu()->isVisible()) {
        expectedHeader.append(header->languageMenu());
    }
    for (QAbstractButton* b : header->actionButtons()) {
        expectedHeader.append(b);
    }
    QCOMPARE(headerStops, expectedHeader);
    QCOMPARE(visited.mid(0, headerStops.size()), headerStops);

    // Then the form from its first control, the agreement type, to the exports; then the preview.
    const qsizetype formStart = headerStops.size();
    QCOMPARE(visited.value(formStart)->objectName(), ident(u"type"_s, s.state));
    QCOMPARE(visited, tabStops(first));
    QWidget* pages = s.screen->previewPane()->pageList();
    QVERIFY(visited.contains(pages));
    QVERIFY(visited.indexOf(pages) >
            visited.indexOf(s.screen->form()->actionArea()->exportReviewLogButton()));

    // The pages scroll with the keys once they have the focus.
    pages->setFocus(Qt::TabFocusReason);
    auto* list = s.screen->previewPane()->pageList();
    if (list->scrollBar()->maximum() > 0) {
        QTest::keyClick(pages, Qt::Key_PageDown);
        QVERIFY(list->scrollBar()->value() > 0);
    }
}

void TstKeyboardAccess::shortcutsRunTheirActions_data() {
    QTest::addColumn<QString>("page");
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("expected");
    // Every window shortcut on every page: on the editor pressed in a one-line field, where the user types
    // (and where a line edit would keep some keys for itself), on a pushed page from its focused control.
    for (const QString& page : {u"editor"_s, u"preview"_s, u"compare"_s}) {
        const auto row = [&](const char* name) -> QTestData& {
            return QTest::newRow(qPrintable(page + u' ' + QLatin1String(name)));
        };
        row("Ctrl+O saved contracts") << page << QKeySequence(u"Ctrl+O"_s) << u"saved"_s;
        row("Ctrl+E contract PDF") << page << QKeySequence(u"Ctrl+E"_s) << u"CTR-2026-007.pdf"_s;
        row("Ctrl+Shift+E review log")
            << page << QKeySequence(u"Ctrl+Shift+E"_s) << u"CTR-2026-007-review-log.pdf"_s;
        row("F1 help") << page << QKeySequence(u"F1"_s) << u"help"_s;
        row("Ctrl+S save") << page << QKeySequence(u"Ctrl+S"_s) << u"saved entry"_s;
    }
}

void TstKeyboardAccess::shortcutsRunTheirActions() {
    QFETCH(QString, page);
    QFETCH(QKeySequence, keys);
    QFETCH(QString, expected);
    FakeFileDialogs dialogs;
    dialogs.holdAnswer = true;
    InstalledFileDialogs installed(dialogs);
    Home s;
    QWidget* shown = s.push(page);
    QVERIFY(shown);
    QCOMPARE(s.stack->currentWidget(), shown);
    auto* title = find<OutlinedTextField>(s.editor, ident(u"Agreement title"_s, s.state));
    QVERIFY(title);
    if (page == u"editor"_s) {
        // Pressed while typing in a field, as a user would.
        title->editor()->setFocus();
    }
    QWidget* focus = QApplication::focusWidget();
    QVERIFY(focus && shown->isAncestorOf(focus));
    QTest::keySequence(focus, keys);

    if (expected == u"saved"_s) {
        QVERIFY(s.editor->savedContractsSheet());
        QVERIFY(s.editor->savedContractsSheet()->isOpen());
        QVERIFY(s.editor->savedContractsSheet()->isVisible()); // over whichever page is up
    } else if (expected == u"help"_s) {
        QVERIFY(s.editor->helpWindow());
        QTRY_VERIFY(s.editor->helpWindow()->isVisible());
        // Asked again, the same window comes forward.
        HelpWindow* help = s.editor->helpWindow();
        s.widget->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(s.widget.get()));
        QTest::keySequence(QApplication::focusWidget(), keys);
        QCOMPARE(s.editor->helpWindow(), help);
        help->close();
    } else if (expected == u"saved entry"_s) {
        // One entry: the version saved for the compare page put the draft in the history already, and the
        // save replaces it.
        QTRY_COMPARE(s.state.statusMessage(), u"Contract saved on this device."_s);
        QCOMPARE(s.state.savedContracts().size(), 1);
    } else {
        // The export starts as from its button: the save dialog is asked for the document's file.
        QVERIFY(QTest::qWaitFor([&] { return !dialogs.calls.isEmpty(); }, 30000));
        QCOMPARE(dialogs.calls[0].options.fileName, std::optional(expected));
        dialogs.answer(std::nullopt);
        QCoreApplication::processEvents();
    }
    QCOMPARE(s.stack->currentWidget(), shown);                         // the page stays where it was
    QCOMPARE(s.state.contract().agreementTitle, u"Website rebuild"_s); // no key typed into it
}

void TstKeyboardAccess::enterPressesTheFocusedButton_data() {
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<Qt::KeyboardModifiers>("modifiers");
    for (const QString& button : {u"More"_s, u"Add feedback"_s, u"Back"_s}) {
        QTest::newRow(qPrintable(u"Return on "_s + button))
            << button << int(Qt::Key_Return) << Qt::KeyboardModifiers();
        QTest::newRow(qPrintable(u"keypad Enter on "_s + button))
            << button << int(Qt::Key_Enter) << Qt::KeyboardModifiers(Qt::KeypadModifier);
    }
}

void TstKeyboardAccess::enterPressesTheFocusedButton() {
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(Qt::KeyboardModifiers, modifiers);
    Home s(700); // narrow: the header's actions fold into More
    QAbstractButton* target = nullptr;
    if (button == u"More"_s) {
        target = s.editor->header()->moreButton();
    } else if (button == u"Back"_s) {
        s.push(u"preview"_s);
        target = s.stack->previewPage()->backButton();
    } else {
        for (auto* b : s.editor->findChildren<QAbstractButton*>()) {
            if (b->isVisibleTo(s.editor) && b->text() == button) {
                target = b;
            }
        }
    }
    QVERIFY(target);
    target->setFocus(Qt::TabFocusReason);
    QVERIFY(target->hasFocus());
    QTest::keyClick(target, Qt::Key(key), modifiers);

    if (button == u"More"_s) {
        QMenu* menu = s.editor->header()->moreMenu();
        QTRY_VERIFY(menu->isVisible());
        menu->close();
    } else if (button == u"Back"_s) {
        QTRY_VERIFY(!s.stack->isPreviewOpen());
    } else {
        QCOMPARE(s.state.contract().feedback.size(), 2);
    }
}

void TstKeyboardAccess::arrowKeysStayInTheirGroup_data() {
    QTest::addColumn<QString>("group");
    QTest::newRow("header actions") << u"header"_s;
    QTest::newRow("accent swatches") << u"swatches"_s;
    QTest::newRow("section chips") << u"chips"_s;
}

void TstKeyboardAccess::arrowKeysStayInTheirGroup() {
    QFETCH(QString, group);
    Screen s;
    QWidget* container = group == u"header"_s     ? static_cast<QWidget*>(s.screen->header())
                         : group == u"swatches"_s ? s.screen->findChild<QWidget*>(u"accentSwatches"_s)
                                                  : find<QWidget>(s.screen.get(), u"sectionPresets"_s);
    QVERIFY(container);
    QList<QWidget*> members;
    for (QWidget* stop : tabStops(s.screen->header())) {
        if (container->isAncestorOf(stop)) {
            members.append(stop);
        }
    }
    QVERIFY(members.size() >= 3);
    const ContractRecord before = s.state.contract();

    // Forward to the last member and no further, with either arrow; back to the first and no further.
    const auto walk = [&](Qt::Key forward, Qt::Key backward) {
        members.first()->setFocus(Qt::TabFocusReason);
        QList<QWidget*> reached{QApplication::focusWidget()};
        for (qsizetype i = 0; i < members.size() + 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), forward);
            if (QApplication::focusWidget() != reached.last()) {
                reached.append(QApplication::focusWidget());
            }
        }
        QCOMPARE(reached, members);
        for (qsizetype i = 0; i < members.size() + 3; ++i) {
            QTest::keyClick(QApplication::focusWidget(), backward);
        }
        QCOMPARE(QApplication::focusWidget(), members.first());
    };
    walk(Qt::Key_Right, Qt::Key_Left);
    walk(Qt::Key_Down, Qt::Key_Up);
    // The arrows only move the focus: no drop-down below and no choice in the group changed.
    QCOMPARE(s.state.contract().agreementType, before.agreementType);
    QCOMPARE(s.state.contract().accentColor, before.accentColor);
    QCOMPARE(s.state.contract().clauses.size(), before.clauses.size());

    // The segmented control is a group of its own: Left and Right choose, Up and Down leave it neither.
    auto* templates = s.screen->findChild<QWidget*>(ident(u"tpl"_s, s.state));
    templates->setFocus(Qt::TabFocusReason);
    for (const Qt::Key key : {Qt::Key_Down, Qt::Key_Up, Qt::Key_Right}) {
        QTest::keyClick(templates, key);
        QCOMPARE(QApplication::focusWidget(), templates);
    }
    QCOMPARE(s.state.contract().templateName, u"minimal"_s);
}

void TstKeyboardAccess::escapeClosesEveryPushedPage_data() {
    QTest::addColumn<QString>("page");
    QTest::newRow("preview") << u"preview"_s;
    QTest::newRow("compare") << u"compare"_s;
}

void TstKeyboardAccess::escapeClosesEveryPushedPage() {
    QFETCH(QString, page);
    Home s;
    QPointer<QWidget> shown = s.push(page);
    QVERIFY(shown);
    // With the saved contracts open over the page, Escape closes them first.
    QPointer<BottomSheet> sheet = s.editor->openSavedContracts();
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!sheet || !sheet->isOpen());
    QCOMPARE(s.stack->currentWidget(), shown.data());

    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QTRY_VERIFY(!shown);
    QCOMPARE(s.stack->currentWidget(), s.stack->editor());
}

void TstKeyboardAccess::quitKeyClosesTheWindowAndTheDraftIsWritten() {
    // The application root in a window of its own, as the host holds it.
    auto state = std::make_unique<AppState>();
    QVERIFY(settle(state->loadFromDevice()));
    AppState& st = *state;
    auto root = std::make_unique<AppRoot>(std::move(state));
    root->resize(1280, 800);
    root->show();
    root->activateWindow();
    QVERIFY(QTest::qWaitForWindowExposed(root.get()));
    auto* title = find<OutlinedTextField>(root.get(), ident(u"Agreement title"_s, st));
    QVERIFY(title);
    title->editor()->setFocus();
    QTest::keyClicks(title->editor(), u"Typed just before quitting"_s);
    QVERIFY(st.saveScheduled()); // the autosave still waits for a pause

    QTest::keySequence(title->editor(), QKeySequence(u"Ctrl+Q"_s));
    QVERIFY(!root->isVisible());
    // What the host does once the window has closed and the loop has ended.
    QVERIFY(savePendingDraft(root.get()));
    QFile draft(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation) + u"/covenly/draft.json"_s);
    QVERIFY(draft.open(QIODevice::ReadOnly));
    QVERIFY(draft.readAll().contains("Typed just before quitting"));
}

void TstKeyboardAccess::helpWindowShowsVersionDataFolderAndLicences() {
    Screen s;
    s.screen->header()->helpButton()->click();
    HelpWindow* help = s.screen->helpWindow();
    QVERIFY(help);
    QTRY_VERIFY(help->isVisible());
    QCOMPARE(help->windowTitle(), u"Help"_s);
    QCOMPARE(help->versionLabel()->text(), u"Version "_s + QStringLiteral(COVENLY_TEST_VERSION));
    const QString folder = dataFolderPath();
    QVERIFY(!folder.isEmpty());
    QCOMPARE(help->dataFolderLabel()->text(), QDir::toNativeSeparators(folder));
    // Every shortcut is listed with its keys.
    QStringList keys;
    for (QLabel* label : help->findChildren<QLabel*>(u"shortcutKeys"_s)) {
        keys << label->text();
    }
    QCOMPARE(keys, (QStringList{u"Ctrl+S"_s, u"Ctrl+N"_s, u"Ctrl+O"_s, u"Ctrl+E"_s, u"Ctrl+Shift+E"_s,
                                u"Ctrl+Q"_s, u"F1"_s, u"Esc"_s, u"F6"_s}));
    const QString licences = help->licenceTexts()->toPlainText();
    QVERIFY(licences.contains(u"SIL OPEN FONT LICENSE"_s, Qt::CaseInsensitive));
    QVERIFY(licences.contains(u"Apache License"_s));

    // The button hands the folder to the desktop's file manager.
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(u"file"_s, &catcher, "open");
    help->openDataFolderButton()->click();
    QDesktopServices::unsetUrlHandler(u"file"_s);
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(folder)});
    help->close();
}

// Supplies main() with a QApplication, which widgets need. The moc output is included below
// because the Q_OBJECT classes are defined in this source file and not in a header.
QTEST_MAIN(TstKeyboardAccess)
#include "tst_keyboard_access.moc"
