/*
 * Checks that the form scrolls so that the place being worked on stays in view: the caret in a
 * long text, a section being moved, and the notice that refuses one section too many. The texts
 * are taller than the view, so it is the form that has to scroll. Each step sends a key, lets the
 * pending layouts and scrolling run with runPending(), and then compares rectangles in the
 * coordinates of the form's viewport. The first three tests use a form alone in Form; the last
 * needs a whole EditorScreen, because it also watches the preview.
 */
#include "EditorTestSupport.h"

#include "editor/EditorForm.h"
#include "editor/EditorScreen.h"
#include "editor/SectionsCard.h"
#include "model/Limits.h"
#include "preview/PreviewPane.h"
#include "widgets/Buttons.h"
#include "widgets/Cards.h"
#include "widgets/Chip.h"
#include "widgets/NoticeBox.h"
#include "widgets/OutlinedTextField.h"

#include <QApplication>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QTest>

using namespace covenly;
using namespace covenly::editortest;
using namespace Qt::StringLiterals;

namespace {

// Forty sections whose texts are each taller than the form's view.
ContractRecord longSections() {
    QStringList lines;
    for (int i = 1; i <= 60; ++i) {
        lines << u"Line %1 of the section text."_s.arg(i);
    }
    ContractRecord r;
    // Filled to the limit, so that one more section is refused in
    // sectionLimitShowsBesideThePress().
    for (int i = 0; i < kMaxSections; ++i) {
        r.clauses.append({u"Heading %1"_s.arg(i + 1), lines.join(u'\n')});
    }
    return r;
}

// Runs what the event loop holds: the layouts a change asked for and the scrolling that waits for them.
void runPending() {
    // Handling one event can post another, such as a layout that asks for scrolling, so several
    // rounds are run. This delivers posted events only and does not wait for timers.
    for (int i = 0; i < 6; ++i) {
        QCoreApplication::sendPostedEvents();
    }
}

// `rect` of `widget` in the coordinates of the form's view.
QRect inView(const EditorForm* form, const QWidget* widget, const QRect& rect) {
    // Only the position is translated. A negative top means that the rectangle starts above what
    // the view shows.
    return QRect(widget->mapTo(form->viewport(), rect.topLeft()), rect.size());
}

bool showsWhole(const EditorForm* form, const QWidget* widget, const QRect& rect) {
    // True only if the rectangle lies wholly inside, so a caret cut by a single pixel row counts
    // as out of view.
    return form->viewport()->rect().contains(inView(form, widget, rect));
}

QRect caretOf(const QWidget* editor) {
    // Asks the editor as an input method would. The answer is in the editor's own coordinates,
    // which is what inView() expects.
    return editor->inputMethodQuery(Qt::ImCursorRectangle).toRect();
}

QString where(const EditorForm* form, const QWidget* widget, const QRect& rect) {
    const QRect r = inView(form, widget, rect);
    return u"at %1..%2 of a view %3 high"_s.arg(r.top()).arg(r.bottom()).arg(form->viewport()->height());
}

struct Form {
    explicit Form(ContractRecord record = longSections()) {
        // The record goes in before the form is built, so the form starts with all its rows.
        StateAccess::contract(state) = std::move(record);
        form = std::make_unique<EditorForm>(state, true);
        form->resize(520, 720);
        form->show();
        // Without an active window there is no focus widget, and the tests read
        // QApplication::focusWidget().
        form->activateWindow();
        QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    }
    ~Form() { form.reset(); }
    template <typename T> T* row(const QString& prefix, int index) {
        return find<T>(form.get(), rowIdent(prefix, state, index));
    }
    QPlainTextEdit* sectionText(int index) {
        return row<OutlinedTextField>(u"cl-b"_s, index)->plainTextEdit();
    }

    ManualClock clock; // the state's pauses wait for the test
    AppState state;
    std::unique_ptr<EditorForm> form;
};

} // namespace

class TstFormFollowsCaret : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { prepare(); }
    void cleanup() { clearStore(); }

    void caretStaysInViewWhileTyping_data();
    void caretStaysInViewWhileTyping();
    void pageDownMovesByWhatShows();
    void movedSectionStaysInView();
    void sectionLimitShowsBesideThePress();
};

void TstFormFollowsCaret::caretStaysInViewWhileTyping_data() {
    QTest::addColumn<QList<QKeySequence>>("keys");
    QTest::addColumn<QString>("typed"); // typed after the keys
    // Round brackets with a count give that many copies, here ten; the braces in the rows below
    // list single keys.
    const QList<QKeySequence> tenDown(10, QKeySequence(Qt::Key_Down));
    QTest::newRow("Down ten times") << tenDown << u"Z"_s;
    QTest::newRow("Ctrl+End") << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_End)} << u"Z"_s;
    QTest::newRow("Page Down twice") << QList<QKeySequence>(2, QKeySequence(Qt::Key_PageDown)) << u"Z"_s;
    QTest::newRow("new lines at the end")
        << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_End)} << u"\n\n\n\n\nZ"_s;
    // Goes to the end first, so the form must also scroll back up to the start of the text.
    QTest::newRow("back up with Ctrl+Home")
        << QList<QKeySequence>{QKeySequence(Qt::CTRL | Qt::Key_End), QKeySequence(Qt::CTRL | Qt::Key_Home)}
        << u"Z"_s;
}

void TstFormFollowsCaret::caretStaysInViewWhileTyping() {
    QFETCH(QList<QKeySequence>, keys);
    QFETCH(QString, typed);
    Form f;
    // Tab into the second section's text from the button before it.
    QWidget* before = f.row<IconButton>(u"cl-rm"_s, 1);
    // Index 1 is the second section. Its text lies below a section taller than the view, so focus
    // alone must already bring the caret into view.
    before->setFocus(Qt::TabFocusReason);
    QTest::keyClick(before, Qt::Key_Tab);
    QPlainTextEdit* text = f.sectionText(1);
    QCOMPARE(QApplication::focusWidget(), text);
    runPending();
    QVERIFY2(showsWhole(f.form.get(), text, caretOf(text)),
             qPrintable(where(f.form.get(), text, caretOf(text))));

    for (const QKeySequence& key : keys) {
        QTest::keySequence(text, key);
        // The scrolling follows the key by way of posted events, so it has to run before the caret
        // is measured.
        runPending();
        QVERIFY2(showsWhole(f.form.get(), text, caretOf(text)),
                 qPrintable(key.toString() + u": caret "_s + where(f.form.get(), text, caretOf(text))));
    }
    for (QChar c : typed) {
        if (c == u'\n') {
            QTest::keyClick(text, Qt::Key_Return);
        } else {
            QTest::keyClick(text, c.toLatin1());
        }
        runPending();
        QVERIFY2(showsWhole(f.form.get(), text, caretOf(text)),
                 qPrintable(u"typing: caret "_s + where(f.form.get(), text, caretOf(text))));
    }
    // What was typed went where the caret showed it.
    const QString body = f.state.contract().clauses.at(1).body;
    const int caret = text->textCursor().position();
    // The caret stands right after the typed text. For five new lines and a Z that is the 6
    // characters before it; after Ctrl+Home it is position 1, and mid(0, 1) gives the Z.
    QCOMPARE(body.mid(caret - typed.size(), typed.size()), typed);
}

void TstFormFollowsCaret::pageDownMovesByWhatShows() {
    Form f;
    QPlainTextEdit* text = f.sectionText(1);
    text->setFocus(Qt::TabFocusReason);
    runPending();
    // The visible region is clipped by the form's view, so this is the height that shows and not
    // the height of the whole text.
    const int shown = text->viewport()->visibleRegion().boundingRect().height();
    QVERIFY(shown < text->height()); // the text is taller than the view
    const int top = caretOf(text).top();

    QTest::keyClick(text, Qt::Key_PageDown);
    runPending();
    // About the part of the text that showed, not the whole text.
    const int moved = caretOf(text).top() - top;
    // Both tops are in the editor's own coordinates, so the form's scrolling does not count. With
    // 600 pixels showing, a move of 301 to 600 passes.
    QVERIFY2(moved > shown / 2 && moved <= shown, qPrintable(u"%1 px for %2 shown"_s.arg(moved).arg(shown)));
    QVERIFY(showsWhole(f.form.get(), text, caretOf(text)));

    QTest::keyClick(text, Qt::Key_PageDown, Qt::ShiftModifier);
    QVERIFY(text->textCursor().hasSelection());
    // Page Up is pressed three times against two Page Downs, so the caret must reach the start and
    // stop there.
    QTest::keyClick(text, Qt::Key_PageUp);
    QTest::keyClick(text, Qt::Key_PageUp);
    QTest::keyClick(text, Qt::Key_PageUp);
    QCOMPARE(text->textCursor().position(), 0);
}

void TstFormFollowsCaret::movedSectionStaysInView() {
    // The moved section is longer than the others: the rows it passes change their heights.
    ContractRecord record = longSections();
    // Thirty more line breaks turn its 60 lines into 90.
    record.clauses[1].body += QString(30, u'\n');
    Form f(record);
    auto* down = f.row<IconButton>(u"cl-down"_s, 1);
    down->setFocus(Qt::TabFocusReason);
    runPending();
    // The section starts at index 1, so two presses take it to 2 and then 3. Its title stays
    // "Heading 2", which identifies it at each place.
    for (int target : {2, 3}) {
        // The second press goes to whatever has the focus after the first move, so it works only
        // if the focus went along with the section.
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Space);
        runPending();
        QCOMPARE(f.state.contract().clauses.at(target).title, u"Heading 2"_s);
        // The moved section's heading and its arrow show; the focus stays on the arrow.
        auto* heading = f.row<OutlinedTextField>(u"cl-t"_s, target);
        QVERIFY2(showsWhole(f.form.get(), heading, heading->rect()),
                 qPrintable(u"heading "_s + where(f.form.get(), heading, heading->rect())));
        QWidget* focus = QApplication::focusWidget();
        QCOMPARE(focus, f.row<IconButton>(u"cl-down"_s, target));
        QVERIFY(showsWhole(f.form.get(), focus, focus->rect()));
    }
}

void TstFormFollowsCaret::sectionLimitShowsBesideThePress() {
    AppState state;
    ManualClock clock;
    // All forty places are taken, so both ways of adding a section must be refused.
    StateAccess::contract(state) = longSections();
    EditorScreen screen(state);
    screen.resize(1280, 800);
    screen.show();
    QVERIFY(QTest::qWaitForWindowExposed(&screen));
    EditorForm* form = screen.form();
    SectionsCard* card = form->sectionsCard();
    NoticeBox* notice = card->limitNotice();
    QWidget* chips = card->findChild<QWidget*>(u"sectionPresets"_s);
    auto* add = card->findChild<Button*>(u"addSection"_s);
    QVERIFY(notice && chips && add);
    QWidget* pages = screen.previewPane()->findChild<QWidget*>(u"PreviewPageArea"_s);
    QVERIFY(pages);

    struct Press {
        QWidget* pressed;
        QWidget* above; // the notice shows right below this
    };
    for (const Press& press : {Press{chips->findChild<Chip*>(), chips}, Press{add, add}}) {
        press.pressed->setFocus(Qt::TabFocusReason);
        runPending();
        // Taken before the press, to show afterwards that the notice did not shift the preview.
        const QPoint pagesAt = pages->mapTo(&screen, QPoint());
        QTest::keyClick(press.pressed, Qt::Key_Space);
        runPending();
        QCOMPARE(state.contract().clauses.size(), kMaxSections);
        QVERIFY(notice->isVisible());
        QCOMPARE(notice->text(), u"Maximum 40 agreement sections."_s);
        QVERIFY2(showsWhole(form, notice, notice->rect()), qPrintable(where(form, notice, notice->rect())));
        // geometry() is relative to the parent, so this is a distance only if both widgets have
        // the same parent. bottom() is the last pixel inside: a notice that touches the widget
        // above gives 1, and 39 is the most that passes.
        const int gap = notice->geometry().top() - press.above->geometry().bottom();
        QVERIFY2(gap > 0 && gap < 40, qPrintable(u"notice %1 px below the press"_s.arg(gap)));
        // What was pressed still shows, and the preview kept its place.
        QVERIFY(showsWhole(form, press.pressed, press.pressed->rect()));
        QCOMPARE(pages->mapTo(&screen, QPoint()), pagesAt);

        // The next edit clears the refusal.
        QLineEdit* heading = find<OutlinedTextField>(form, rowIdent(u"cl-t"_s, state, 0))->lineEdit();
        // An edit to the first heading must hide the notice. This also lets the second press start
        // without one, so its own notice is what gets checked.
        heading->setFocus(Qt::MouseFocusReason);
        QTest::keyClick(heading, Qt::Key_A);
        QVERIFY(!notice->isVisible());
    }
}

QTEST_MAIN(TstFormFollowsCaret)
#include "tst_form_follows_caret.moc"
