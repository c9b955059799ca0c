/*
 * Tests the form fields (text, drop-down and date) inside a real window, with focus, keys,
 * clipboard, drops and dialogs simulated. Most tests put the field into a Host, which owns it and
 * offers a second widget for the focus to go to. A recurring rule is that changes made by the user
 * are reported by a signal, while values set from code are not. Where time matters, a manual clock
 * is advanced instead of waiting. Focus, layout and popups may settle through the event loop, so
 * those checks poll with the QTRY macros.
 */
#include "WidgetTestSupport.h"

#include "support/ManualClock.h"
#include "widgets/Buttons.h"
#include "widgets/DateField.h"
#include "widgets/FieldOutline.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"

#include <QAbstractItemView>
#include <QCalendarWidget>
#include <QClipboard>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextDocument>
#include <QTextLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace covenly;

namespace {

// Sends one key event for each UTF-16 unit, so a field that reports each edit emits as many
// signals as the text has units. A character outside the basic plane would arrive in two halves;
// typeUnit is for those.
void typeText(QWidget* target, const QString& text) {
    // QTest::keyClicks asserts on characters outside Latin-1; send each one as its own text.
    for (const QChar ch : text)
        QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, QString(ch), Qt::NoModifier);
}

// Delivers the whole string as the text of a single key event, so an emoji made of two UTF-16
// units arrives in one piece.
void typeUnit(QWidget* target, const QString& text) {
    QTest::sendKeyEvent(QTest::Click, target, Qt::Key_unknown, text, Qt::NoModifier);
}

// A window with a second focusable widget, so focus can leave a field.
struct Host {
    // Owns the field passed to the constructor, since the layout makes it a child. Tests create
    // fields with new and never delete them; the field goes when the Host goes out of scope.
    QWidget window;
    QLineEdit* other;
    explicit Host(QWidget* field, int width = 360) {
        auto* layout = new QVBoxLayout(&window);
        layout->addWidget(field);
        other = new QLineEdit(&window);
        layout->addWidget(other);
        // Takes up spare height below the two widgets, so there is room for a field that grows
        // with its text.
        layout->addStretch();
        window.resize(width, 400);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        // Start with the focus elsewhere: a window gives it to its first field by itself.
        other->setFocus();
        // Focus arrives only once the window is active, which the window system may report late.
        // Tests can count on the field being unfocused when the constructor is done.
        QTRY_VERIFY(other->hasFocus());
    }
};

} // namespace

class TestFields : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test, so the colours looked up with currentThemeColors are those
    // of the light theme.
    void initTestCase() { test::useLightTheme(); }

    void labelFloatsWhileFocusedOrFilled_data();
    void labelFloatsWhileFocusedOrFilled();
    void restingLabelIsVisibleInAnEmptyField_data();
    void restingLabelIsVisibleInAnEmptyField();
    void hintShowsOnlyWhenFocused();
    void textEditedReportsUserEditsOnly_data();
    void textEditedReportsUserEditsOnly();
    void maxLengthRefusesTypingAndPasting_data();
    void maxLengthRefusesTypingAndPasting();
    void countShowsQuietlyAtTheLimit_data();
    void countShowsQuietlyAtTheLimit();
    void multiLineKeepsSurrogatePairsWhole();
    void storedTextLongerThanTheLimitIsShownWhole();
    void multiLineGrowsFromItsMinimum();
    void multiLineNeverScrollsSideways_data();
    void multiLineNeverScrollsSideways();
    void droppedFilesAreNotTypedIn_data();
    void droppedFilesAreNotTypedIn();
    void caretAndSelectionSurviveTyping();
    void dropDownChoices();
    void dateFieldOpensOnParsedDateOrToday_data();
    void dateFieldOpensOnParsedDateOrToday();
    void dateFieldPickAndDismiss();
    void dateFieldClear();
    void dateFieldFollowsTheDefaultLocale();
    void rightToLeftMirrors();
};

void TestFields::labelFloatsWhileFocusedOrFilled_data() {
    // The number of lines selects the inner editor: 1 gives a line edit, more than 1 a plain text
    // edit. Both have to behave alike, so many tests here run once for each.
    QTest::addColumn<int>("lines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 3;
}

void TestFields::labelFloatsWhileFocusedOrFilled() {
    QFETCH(int, lines);
    auto* field = new OutlinedTextField({.label = u"Agreement title"_s, .hint = u"Hint"_s, .lines = lines});
    Host host(field);
    // The label floats when the field has focus or holds text. The steps go through empty and
    // unfocused, empty and focused, then filled and unfocused, and finally set the text from code
    // both ways.
    QVERIFY(!field->isLabelFloating());
    field->editor()->setFocus();
    QTRY_VERIFY(field->editor()->hasFocus());
    QVERIFY(field->isLabelFloating());
    typeText(field->editor(), u"Ab"_s);
    host.other->setFocus();
    QTRY_VERIFY(!field->editor()->hasFocus());
    QVERIFY2(field->isLabelFloating(), "a filled field keeps its label floating");
    // Clearing from code without any focus change must bring the label down again, so the state
    // has to follow the text and not just focus events.
    field->setText(QString());
    QVERIFY(!field->isLabelFloating());
    field->setText(u"Stored"_s);
    QVERIFY(field->isLabelFloating());
}

void TestFields::restingLabelIsVisibleInAnEmptyField_data() {
    // Borrows the rows of the label test, which cover both kinds of inner editor.
    labelFloatsWhileFocusedOrFilled_data();
}

// The inner editor covers the place where the label rests; it must not paint over it.
void TestFields::restingLabelIsVisibleInAnEmptyField() {
    QFETCH(int, lines);
    auto* field = new OutlinedTextField({.label = u"Agreement title"_s, .lines = lines});
    Host host(field);
    host.other->setFocus();
    QTRY_VERIFY(!field->editor()->hasFocus());
    const QImage image = field->grab().toImage();
    // Only the area covered by the inner editor is searched, as this is where an opaque editor
    // background would hide the label.
    const QRect inner = field->editor()->geometry();
    const QColor label = currentThemeColors().onSurfaceVariant;
    int labelPixels = 0;
    // Compares lightness with some slack, because thin antialiased strokes rarely reach the full
    // label colour. For a label lightness of 80, pixels from 41 to 119 count.
    for (int y = inner.top(); y <= inner.bottom(); ++y)
        for (int x = inner.left(); x <= inner.right(); ++x)
            if (qAbs(QColor(image.pixel(x, y)).lightness() - label.lightness()) < 40)
                ++labelPixels;
    QVERIFY2(labelPixels > 20, "the resting label is hidden behind the editor");
}

void TestFields::hintShowsOnlyWhenFocused() {
    auto* field = new OutlinedTextField(
        {.label = u"Jurisdiction (optional)"_s, .hint = u"California, United States"_s});
    Host host(field);
    // Without focus the label rests in the place of the text, so a hint shown at the same time
    // would be drawn over it.
    QCOMPARE(field->lineEdit()->placeholderText(), QString());
    field->editor()->setFocus();
    QTRY_COMPARE(field->lineEdit()->placeholderText(), u"California, United States"_s);
    host.other->setFocus();
    QTRY_COMPARE(field->lineEdit()->placeholderText(), QString());
}

void TestFields::textEditedReportsUserEditsOnly_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 3;
}

void TestFields::textEditedReportsUserEditsOnly() {
    QFETCH(int, lines);
    auto* field = new OutlinedTextField({.label = u"Text"_s, .text = u"start"_s, .lines = lines});
    Host host(field);
    QSignalSpy edits(field, &OutlinedTextField::textEdited);
    field->setText(u"from the record"_s);
    // Filling a field from stored data must not look like an edit, or loading a record would
    // report it as changed.
    QCOMPARE(edits.size(), 0);
    field->editor()->setFocus();
    // In a multi-line editor End stops at the end of the current line; Ctrl+End goes to the end of
    // the text. The characters have to be appended for the comparison below to hold.
    QTest::keyClick(field->editor(), Qt::Key_End, lines > 1 ? Qt::ControlModifier : Qt::NoModifier);
    typeText(field->editor(), u" ü€ش"_s);
    // A space, ü, € and an Arabic letter: four keys and four signals, each carrying the full text
    // so far.
    QCOMPARE(edits.size(), 4);
    QCOMPARE(edits.last().at(0).toString(), u"from the record ü€ش"_s);
    QCOMPARE(field->text(), u"from the record ü€ش"_s);
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    // Deleting is an edit like typing and gets its own signal.
    QCOMPARE(edits.size(), 5);
    QCOMPARE(field->text(), u"from the record ü€"_s);
}

void TestFields::maxLengthRefusesTypingAndPasting_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 2;
}

void TestFields::maxLengthRefusesTypingAndPasting() {
    QFETCH(int, lines);
    // Declared before the host, so it is destroyed after the field that is timed by it.
    testing::ManualClock clock;
    auto* field = new OutlinedTextField({.label = u"Accent colour (hex)"_s, .maxLength = 7, .lines = lines});
    Host host(field);
    QSignalSpy edits(field, &OutlinedTextField::textEdited);
    field->editor()->setFocus();
    typeText(field->editor(), u"#036efc"_s);
    QVERIFY(!field->isShowingLimitReached());
    const auto dangerPixels = [field] {
        // RGB32 makes each pixel opaque, in the same form as QColor::rgb(), so the two values can
        // be compared directly.
        const QImage image = field->grab().toImage().convertToFormat(QImage::Format_RGB32);
        const QRgb danger = currentThemeColors().danger.rgb();
        int count = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                count += image.pixel(x, y) == danger;
        return count;
    };
    // Seven characters fill the limit exactly, which is still valid, so nothing is drawn in the
    // error colour yet.
    QCOMPARE(dangerPixels(), 0);

    // A key past the limit changes nothing stored, but the field says why it was refused.
    edits.clear();
    typeText(field->editor(), u"9"_s);
    QCOMPARE(field->text(), u"#036efc"_s);
    QCOMPARE(field->maxLength(), 7);
    // A refused key must not emit textEdited, as the text has not changed.
    QVERIFY(edits.isEmpty());
    QVERIFY(field->isShowingLimitReached());
    QVERIFY2(dangerPixels() > 40, "the outline and the count 7/7 are drawn in the error colour");
    // Shown for two seconds.
    clock.advance(1999ms);
    // Tests both sides of the limit: still shown at 1999 ms, gone once the clock reaches 2000 ms.
    QVERIFY(field->isShowingLimitReached());
    clock.advance(1ms);
    QTRY_VERIFY(!field->isShowingLimitReached());
    QCOMPARE(dangerPixels(), 0);
    // Replacing a selection within the limit is no refusal.
    QTest::keyClick(field->editor(), Qt::Key_Left, Qt::ShiftModifier);
    // The last character is selected, so the new length is 7 - 1 + 1 = 7. A check that ignored the
    // selection would count 8 and refuse the key.
    typeText(field->editor(), u"d"_s);
    QCOMPARE(field->text(), u"#036efd"_s);
    QVERIFY(!field->isShowingLimitReached());

    // A paste is cut to what still fits, where it is inserted.
    field->setText(u"abc"_s);
    // Puts the caret in front of the text, so the result shows that the paste goes in at the caret
    // and is not added at the end.
    QTest::keyClick(field->editor(), Qt::Key_Home, lines > 1 ? Qt::ControlModifier : Qt::NoModifier);
    QApplication::clipboard()->setText(u"123456789"_s);
    edits.clear();
    QTest::keyClick(field->editor(), Qt::Key_V, Qt::ControlModifier);
    // Three of seven characters are taken, so four of the nine pasted ones fit. 1234 is inserted,
    // 56789 is dropped and abc stays untouched.
    QCOMPARE(field->text(), u"1234abc"_s);
    QVERIFY(!edits.isEmpty());
    QCOMPARE(edits.last().at(0).toString(), u"1234abc"_s);
    // A shortened paste counts as a refusal too, although part of it was accepted and reported as
    // an edit.
    QVERIFY(field->isShowingLimitReached());
}

void TestFields::countShowsQuietlyAtTheLimit_data() {
    // Same rows as the refusal test: both kinds of editor.
    maxLengthRefusesTypingAndPasting_data();
}

// A text at the limit is valid: its count shows in the muted colour. Red is for a refused key only.
void TestFields::countShowsQuietlyAtTheLimit() {
    QFETCH(int, lines);
    testing::ManualClock clock;
    auto* field = new OutlinedTextField({.label = u"Accent colour (hex)"_s, .maxLength = 7, .lines = lines});
    Host host(field);
    field->editor()->setFocus();
    const auto image = [field] { return field->grab().toImage().convertToFormat(QImage::Format_RGB32); };
    // The counter's place: the top edge at the trailing end, above the text.
    const QRect counterBand(field->width() - 80, 0, 80, FieldOutline::kLabelBand + 6);
    // Compares a grab with one taken while no count was shown; pixels that differ belong to the
    // count. With no difference the result is 0 pixels and white.
    const auto counterInk = [&](const QImage& now, const QImage& without) {
        // The darkest pixel the counter adds, and how many it adds.
        QColor darkest = Qt::white;
        int added = 0;
        for (int y = counterBand.top(); y <= counterBand.bottom(); ++y)
            for (int x = counterBand.left(); x <= counterBand.right(); ++x)
                if (now.pixel(x, y) != without.pixel(x, y)) {
                    ++added;
                    if (now.pixelColor(x, y).lightness() < darkest.lightness())
                        darkest = now.pixelColor(x, y);
                }
        return std::pair{added, darkest};
    };
    // Sum of the three channel differences: (10, 20, 30) against (20, 20, 50) gives 30.
    const auto distance = [](const QColor& a, const QColor& b) {
        return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
    };
    const ThemeColors& colours = currentThemeColors();

    typeText(field->editor(), u"#036ef"_s);
    // Six of seven characters, so no count is drawn yet. This image is the reference for the
    // comparisons that follow.
    const QImage below = image();
    typeText(field->editor(), u"c"_s);
    QVERIFY(!field->isShowingLimitReached());
    // The seventh character brings up the count. Both values are kept for comparison with the
    // state after a refusal.
    const auto [added, darkest] = counterInk(image(), below);
    QVERIFY2(added >= 20, "the count 7/7 shows at the limit");
    // Asks which colour is nearer instead of demanding equality, because small antialiased digits
    // may never reach the full text colour.
    QVERIFY(distance(darkest, colours.onSurfaceVariant) < distance(darkest, colours.danger));

    // A refused key turns it red for a moment, then it is quiet again.
    typeText(field->editor(), u"9"_s);
    QVERIFY(field->isShowingLimitReached());
    QVERIFY(distance(counterInk(image(), below).second, colours.danger) <
            distance(counterInk(image(), below).second, colours.onSurfaceVariant));
    clock.advance(2000ms);
    QTRY_VERIFY(!field->isShowingLimitReached());
    // The same number of pixels and the same darkest colour as before the refusal, so no trace of
    // red is left.
    QCOMPARE(counterInk(image(), below), std::pair(added, darkest));

    // One character fewer: no count.
    QTest::keyClick(field->editor(), Qt::Key_Backspace);
    // Back at six characters the band must match the reference image pixel for pixel.
    QCOMPARE(counterInk(image(), below).first, 0);
}

void TestFields::multiLineKeepsSurrogatePairsWhole() {
    // The limit counts UTF-16 units. After ab one unit is free, and an emoji needs two. Cutting it
    // to fit would store half a pair, which is not a valid character, so it is refused as a whole.
    auto* field = new OutlinedTextField({.label = u"Feedback"_s, .maxLength = 3, .lines = 2});
    Host host(field);
    field->editor()->setFocus();
    typeText(field->editor(), u"ab"_s);
    typeUnit(field->editor(), u"😀"_s); // two UTF-16 units: one too many
    QCOMPARE(field->text(), u"ab"_s);
    // The refused emoji must not have used up the free unit: c still fits and fills the limit of
    // 3.
    typeUnit(field->editor(), u"c"_s);
    QCOMPARE(field->text(), u"abc"_s);
}

void TestFields::storedTextLongerThanTheLimitIsShownWhole() {
    // A value that came from elsewhere is never cut behind the user's back.
    const QString stored = u"A much longer title than allowed"_s;
    // The stored text has 32 characters against a limit of 10. QLineEdit's own maximum length
    // truncates text that is too long, so simply passing the limit on to it would break this.
    OutlinedTextField single({.label = u"Title"_s, .text = stored, .maxLength = 10});
    QCOMPARE(single.text(), stored);
    OutlinedTextField multi({.label = u"Text"_s, .text = stored, .maxLength = 10, .lines = 3});
    QCOMPARE(multi.text(), stored);
}

void TestFields::multiLineGrowsFromItsMinimum() {
    auto* field = new OutlinedTextField({.label = u"Address"_s, .maxLength = 300, .lines = 3});
    auto* single = new OutlinedTextField({.label = u"Name"_s, .maxLength = 120});
    Host host(field);
    // Gives the second field to the window for ownership only. It is not in the layout; just its
    // size hint is used.
    single->setParent(&host.window);
    // Rounded up to whole pixels, so that line heights add up to whole numbers when multiplied.
    const int lineHeight = qCeil(QFontMetricsF(field->editor()->font()).height());
    QCOMPARE(field->sizeHint().height(), FieldOutline::heightFor(3 * lineHeight));
    QVERIFY(field->sizeHint().height() > single->sizeHint().height());
    // The laid-out height while the field is empty, to prove below that the widget itself grows
    // and not only its size hint.
    const int minimum = field->height();

    field->editor()->setFocus();
    typeText(field->editor(), u"1"_s);
    // Four times Return and a digit after the first 1 give five lines, two more than the minimum
    // of three.
    for (const char* line : {"2", "3", "4", "5"}) {
        QTest::keyClick(field->editor(), Qt::Key_Return);
        typeText(field->editor(), QString::fromLatin1(line));
    }
    QTRY_COMPARE(field->sizeHint().height(), FieldOutline::heightFor(5 * lineHeight + 2));
    QTRY_VERIFY(field->height() > minimum);
    // The caret is on the last line, yet nothing is scrolled away at the top, so the field has
    // grown enough to show all lines.
    QCOMPARE(field->plainTextEdit()->verticalScrollBar()->value(), 0);

    // Long text wraps and grows the field too, never a scroll bar.
    field->setText(QString(300, u'w'));
    // 300 letters without a space or line break: the extra height can only come from wrapping,
    // even within a single word.
    QTRY_VERIFY(field->sizeHint().height() > FieldOutline::heightFor(3 * lineHeight + 2));
    field->setText(QString());
    // The field must shrink again when the text is gone, but not below its three lines.
    QTRY_COMPARE(field->sizeHint().height(), FieldOutline::heightFor(3 * lineHeight));
}

void TestFields::multiLineNeverScrollsSideways_data() {
    QTest::addColumn<int>("width");
    QTest::addColumn<Qt::LayoutDirection>("direction");
    // Different widths move the point where lines wrap, so the caret meets the end of a full line
    // at different letters.
    for (const int width : {360, 431, 520})
        QTest::addRow("%d px", width) << width << Qt::LeftToRight;
    QTest::newRow("right to left") << 431 << Qt::RightToLeft;
}

// Typing at the end of a wrapped text puts the caret at the very end of a full line; the text must not
// move sideways to show it, or the first letters of every line are cut at the field's edge.
void TestFields::multiLineNeverScrollsSideways() {
    QFETCH(int, width);
    QFETCH(Qt::LayoutDirection, direction);
    auto* field =
        new OutlinedTextField({.label = u"Text"_s, .text = u"Start."_s, .maxLength = 4000, .lines = 3});
    field->setLayoutDirection(direction);
    Host host(field, width);
    QPlainTextEdit* editor = field->plainTextEdit();
    editor->setFocus();
    // The caret starts behind the existing text, so the keys below append to it.
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    const QString words = u"The client pays each invoice within thirty days of receipt, and all of the "
                          u"work stays confidential unless both parties agree otherwise in writing. "_s;
    QScrollBar* sideways = editor->horizontalScrollBar();
    // Once the first line is full it never changes: its leading edge, where the cut would show, is
    // compared pixel by pixel after every key.
    const int lineHeight = qCeil(QFontMetricsF(editor->font()).height());
    const int edge = 12;
    // The leading edge is the left in left-to-right and the right in right-to-left.
    const QRect firstLineEdge = direction == Qt::LeftToRight
                                    ? QRect(0, 0, edge, lineHeight)
                                    : QRect(editor->viewport()->width() - edge, 0, edge, lineHeight);
    QImage firstLine;
    // The sample text has 147 characters, so the 200 keys run past its end and the index starts
    // over from the beginning.
    for (int i = 0; i < 200; ++i) {
        typeUnit(editor, words.at(i % words.size()));
        QCOMPARE(sideways->value(), 0);
        // Three lines in the first block mean the first line is complete and later keys no longer
        // rewrap it. The reference is grabbed once, and from then on it is compared after each
        // key.
        if (firstLine.isNull() && editor->document()->firstBlock().layout()->lineCount() >= 3)
            firstLine = editor->viewport()->grab(firstLineEdge).toImage();
        else if (!firstLine.isNull())
            QCOMPARE(editor->viewport()->grab(firstLineEdge).toImage(), firstLine);
    }
    // Without this the test could pass with no picture ever compared, for example if the text
    // never reached three lines.
    QVERIFY(!firstLine.isNull());
    // A range of zero means there is nothing to scroll to sideways, not just that the bar stands
    // at its start.
    QCOMPARE(sideways->maximum(), 0);
}

void TestFields::droppedFilesAreNotTypedIn_data() {
    QTest::addColumn<int>("lines");
    QTest::newRow("single line") << 1;
    QTest::newRow("multi-line") << 3;
}

// A file dragged from the file manager carries its address as text too, line break included.
void TestFields::droppedFilesAreNotTypedIn() {
    QFETCH(int, lines);
    auto* field =
        new OutlinedTextField({.label = u"Agreement title"_s, .text = u"Services"_s, .lines = lines});
    Host host(field);
    QSignalSpy edits(field, &OutlinedTextField::textEdited);
    // A plain text edit is a scroll area and receives drops on its viewport; the line edit takes
    // them itself.
    QWidget* target = lines > 1 ? field->plainTextEdit()->viewport() : field->editor();
    const QPoint at = target->rect().center();
    // Sends the enter event first, as a real drag does, and counts the drag as welcome if either
    // step is accepted.
    const auto drag = [&](QMimeData& mime) {
        QDragEnterEvent enter(at, Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &enter);
        QDropEvent drop(QPointF(at), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
        QApplication::sendEvent(target, &drop);
        return enter.isAccepted() || drop.isAccepted();
    };
    QMimeData file;
    file.setUrls({QUrl::fromLocalFile(u"/home/user/logo.png"_s)});
    file.setText(u"file:///home/user/logo.png\r\n"_s);
    // The data offers text as well, so testing for text alone would let the address in. The
    // presence of file addresses has to win.
    QVERIFY(!drag(file));
    QCOMPARE(field->text(), u"Services"_s);
    QVERIFY(edits.isEmpty());

    // Dragged words are still welcome.
    QMimeData words;
    words.setText(u"Design "_s);
    QVERIFY(drag(words));
    // The words land wherever the drop point falls in the text, so only their presence is checked.
    QTRY_VERIFY(field->text().contains(u"Design"_s));
}

void TestFields::caretAndSelectionSurviveTyping() {
    auto* field = new OutlinedTextField({.label = u"Agreement title"_s, .text = u"Service Agreement"_s});
    Host host(field);
    connect(field, &OutlinedTextField::textEdited, field, [](const QString&) {});
    field->editor()->setFocus();
    field->lineEdit()->setCursorPosition(8);
    typeText(field->editor(), u"X"_s);
    // Position 8 is just behind the space after Service. The new letter goes in there and the
    // caret moves on to 9. Writing the whole text back after an edit would send the caret to the
    // end, position 18.
    QCOMPARE(field->text(), u"Service XAgreement"_s);
    QCOMPARE(field->lineEdit()->cursorPosition(), 9);
}

void TestFields::dropDownChoices() {
    const QStringList types{u"Service Agreement"_s, u"Consulting Agreement"_s, u"Other Agreement"_s};
    auto* dropDown = new OutlinedDropDown(u"Agreement type"_s, types, 2);
    Host host(dropDown);
    QCOMPARE(dropDown->currentText(), u"Other Agreement"_s);
    QCOMPARE(dropDown->label(), u"Agreement type"_s);
    QCOMPARE(dropDown->sizeHint().height(),
             FieldOutline::heightFor(qCeil(QFontMetricsF(dropDown->font()).height())));
    QSignalSpy chosen(dropDown, &QComboBox::activated);
    // As with the other controls, a selection made from code does not count as the user's choice.
    dropDown->setCurrentIndex(0);
    QCOMPARE(chosen.size(), 0);

    // Choosing from the open list.
    dropDown->setFocus();
    dropDown->showPopup();
    QAbstractItemView* list = dropDown->view();
    QTRY_VERIFY(list->isVisible());
    // Row 1 is the second entry. Making it current and pressing Return on the list confirms it, as
    // a keyboard user would.
    const QModelIndex second = list->model()->index(1, 0);
    list->setCurrentIndex(second);
    QTest::keyClick(list, Qt::Key_Return);
    QTRY_COMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 1);
    QCOMPARE(dropDown->currentText(), u"Consulting Agreement"_s);
    QTRY_VERIFY(!list->isVisible());

    // The wheel over the closed list belongs to the scrolling form around it, focused or not.
    for (int delta : {-120, 120, -120}) {
        // A delta of 120 is one notch of the wheel. The second of three entries is selected, so a
        // notch in either direction would find a neighbour to change to.
        QWheelEvent wheel(QPointF(10, 10), dropDown->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, delta),
                          Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
        QCoreApplication::sendEvent(dropDown, &wheel);
        // An ignored wheel event is passed on to the parent widget, which is how the surrounding
        // form gets to scroll.
        QVERIFY(!wheel.isAccepted());
    }
    QCOMPARE(dropDown->currentText(), u"Consulting Agreement"_s);
    QCOMPARE(chosen.size(), 1);
}

void TestFields::dateFieldOpensOnParsedDateOrToday_data() {
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QDate>("expected");
    QTest::newRow("empty: today") << QString() << QDate::currentDate();
    // Rows cover an empty value, a readable one, one the parser shifts, one it rejects, and one on
    // either side of the allowed range. Dates outside the range open on its nearest end.
    QTest::newRow("a date") << u"2026-03-05"_s << QDate(2026, 3, 5);
    // February 2026 has 28 days, so the first of the month plus 29 days is 2 March.
    QTest::newRow("rolled over by the parser") << u"2026-02-30"_s << QDate(2026, 3, 2);
    QTest::newRow("not a date: today") << u"soon"_s << QDate::currentDate();
    QTest::newRow("before the range") << u"1990-06-01"_s << QDate(2000, 1, 1);
    QTest::newRow("after the range") << u"2150-06-01"_s << QDate(2100, 1, 1);
}

void TestFields::dateFieldOpensOnParsedDateOrToday() {
    QFETCH(QString, stored);
    QFETCH(QDate, expected);
    DateField::Options o;
    o.label = u"End date (optional)"_s;
    o.value = stored;
    // The product's reader rolls impossible days over into the next month.
    o.parser = [](const QString& text) -> std::optional<QDate> {
        // Text such as soon has no dashes and gives a single part, so the parser returns nothing
        // and the field falls back to today.
        const QStringList parts = text.split(u'-');
        if (parts.size() != 3)
            return std::nullopt;
        // Only year and month have to be valid here; the day is added afterwards and may run past
        // the month's end.
        const QDate first(parts[0].toInt(), parts[1].toInt(), 1);
        if (!first.isValid())
            return std::nullopt;
        return first.addDays(parts[2].toInt() - 1);
    };
    auto* field = new DateField(o);
    Host host(field);
    QCOMPARE(field->initialDate(), expected);
    field->openCalendar();
    CalendarDialog* dialog = field->openDialog();
    // openCalendar returns while the dialog is still open, so the test can look into it and close
    // it.
    QVERIFY(dialog);
    QTRY_VERIFY(dialog->isVisible());
    QCOMPARE(dialog->calendar()->selectedDate(), expected);
    QCOMPARE(dialog->calendar()->minimumDate(), QDate(2000, 1, 1));
    QCOMPARE(dialog->calendar()->maximumDate(), QDate(2100, 1, 1));
    dialog->reject();
}

void TestFields::dateFieldPickAndDismiss() {
    DateField::Options o;
    o.label = u"Effective date"_s;
    o.value = u"2026-01-10"_s;
    // The formatter changes only what is displayed. value() and the signal carry the ISO text
    // without the added word.
    o.formatter = [](const QString& t) { return t.isEmpty() ? u"None"_s : u"shown "_s + t; };
    auto* field = new DateField(o);
    Host host(field);
    QCOMPARE(field->displayText(), u"shown 2026-01-10"_s);
    // Without the clearable option the button is not created at all, so the pointer is null.
    QVERIFY(!field->clearButton());
    QSignalSpy edits(field, &DateField::valueEdited);

    // A click on the box opens the calendar; dismissing it changes nothing.
    QTest::mouseClick(field, Qt::LeftButton, {}, field->rect().center());
    QTRY_VERIFY(field->openDialog() && field->openDialog()->isVisible());
    QTest::keyClick(field->openDialog(), Qt::Key_Escape);
    // Once the dialog is closed openDialog() returns null again, though perhaps only after the
    // event loop has run.
    QTRY_VERIFY(!field->openDialog());
    QCOMPARE(edits.size(), 0);
    QCOMPARE(field->value(), u"2026-01-10"_s);

    // Confirming a date stores it as ISO text.
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Space);
    QTRY_VERIFY(field->openDialog());
    // Selecting a day in the calendar is not yet a choice; accepting the dialog is what stores it.
    field->openDialog()->calendar()->setSelectedDate(QDate(2026, 3, 5));
    field->openDialog()->accept();
    // Read without waiting, so the signal has to be emitted before accept() returns. One entry in
    // all also shows that the dismissed dialog reported nothing.
    QCOMPARE(edits.size(), 1);
    QCOMPARE(edits.at(0).at(0).toString(), u"2026-03-05"_s);
    QCOMPARE(field->displayText(), u"shown 2026-03-05"_s);
}

void TestFields::dateFieldClear() {
    DateField::Options o;
    o.label = u"End date (optional)"_s;
    o.formatter = [](const QString& t) { return t.isEmpty() ? u"None"_s : t; };
    o.clearable = true;
    o.clearToolTip = u"Clear End date (optional)"_s;
    auto* field = new DateField(o);
    Host host(field);
    QVERIFY(field->clearButton());
    // The button exists because the field is clearable, but it stays hidden while there is nothing
    // to clear.
    QVERIFY(!field->showsClearButton());
    QCOMPARE(field->displayText(), u"None"_s);
    QSignalSpy edits(field, &DateField::valueEdited);

    field->openCalendar();
    QTRY_VERIFY(field->openDialog());
    field->openDialog()->calendar()->setSelectedDate(QDate(2026, 3, 5));
    field->openDialog()->accept();
    QTRY_VERIFY(!field->openDialog());
    QVERIFY(field->showsClearButton());
    QCOMPARE(field->clearButton()->toolTip(), u"Clear End date (optional)"_s);

    QTest::mouseClick(field->clearButton(), Qt::LeftButton);
    // The picked date was the first edit and clearing is the second, reported with an empty
    // string.
    QCOMPARE(edits.size(), 2);
    QCOMPARE(edits.at(1).at(0).toString(), QString());
    QCOMPARE(field->value(), QString());
    QCOMPARE(field->displayText(), u"None"_s);
    QVERIFY(!field->showsClearButton());
    // The button lies on the field, and a click on the field opens the calendar. The click on the
    // button must not get through to it.
    QVERIFY2(!field->openDialog(), "clearing does not open the calendar");

    // A field without trailing icon never offers clearing.
    o.value = u"2026-03-05"_s;
    // The options are still clearable and hold a value, so it is the missing trailing icon alone
    // that rules the button out.
    o.trailingIcon = false;
    DateField bare(o);
    QVERIFY(!bare.clearButton());
}

void TestFields::dateFieldFollowsTheDefaultLocale() {
    // A default-constructed QLocale takes on the current default, which keeps it for restoring at
    // the end.
    const QLocale before;
    // Set before the field and its calendar are created, so both start out under the new default.
    QLocale::setDefault(QLocale(QLocale::German, QLocale::Germany));
    DateField field({.label = u"Datum"_s});
    field.show();
    field.openCalendar();
    QTRY_VERIFY(field.openDialog());
    QCOMPARE(field.openDialog()->calendar()->locale().language(), QLocale::German);
    // The first day of the week must follow the locale too, not only the names of days and months.
    QCOMPARE(field.openDialog()->calendar()->firstDayOfWeek(), Qt::Monday);
    field.openDialog()->reject();
    // The default locale applies to the whole process, so the tests after this one would otherwise
    // run in German.
    QLocale::setDefault(before);
}

void TestFields::rightToLeftMirrors() {
    // Set on the application before any widget is created. Widgets without a direction of their
    // own take it over.
    QApplication::setLayoutDirection(Qt::RightToLeft);
    DateField::Options o;
    o.label = u"End date (optional)"_s;
    o.value = u"2026-03-05"_s;
    o.clearable = true;
    auto* date = new DateField(o);
    Host host(date);
    auto* text = new OutlinedTextField({.label = u"Name"_s, .text = u"x"_s});
    host.window.layout()->addWidget(text);
    // The text field joins a window that is already showing, so it becomes visible only when the
    // layout has handled it.
    QTRY_VERIFY(text->isVisible());
    QVERIFY2(date->clearButton()->geometry().center().x() < date->width() / 2,
             "the trailing clear button sits at the left in right-to-left");
    // Text starts at the interface's reading side, even text that itself reads left to right.
    QCOMPARE(text->editor()->layoutDirection(), Qt::RightToLeft);
    // Qt swaps left and right alignment in a right-to-left widget unless AlignAbsolute is set.
    // Without that flag AlignRight would put the text at the left.
    QCOMPARE(text->lineEdit()->alignment() & Qt::AlignHorizontal_Mask, Qt::AlignRight | Qt::AlignAbsolute);
    OutlinedTextField multi({.label = u"Address"_s, .text = u"Dubai"_s, .lines = 3});
    // The multi-line editor has no alignment property of its own to compare; it is held in the
    // document's default text option.
    QCOMPARE(multi.plainTextEdit()->document()->defaultTextOption().alignment(),
             Qt::AlignRight | Qt::AlignAbsolute);
    // Turning a finished field round must update the alignment as well, so it cannot be fixed at
    // construction.
    multi.setLayoutDirection(Qt::LeftToRight);
    QCOMPARE(multi.plainTextEdit()->document()->defaultTextOption().alignment(),
             Qt::AlignLeft | Qt::AlignAbsolute);
    // In a box 200 px wide with 40 px reserved at the trailing end, right-to-left puts the
    // reserved space at the left, so the text area begins beyond x = 40.
    const QRectF content = FieldOutline::contentRect(QRectF(0, 0, 200, 52), 0, 40, Qt::RightToLeft);
    QVERIFY2(content.left() > 40, "the space kept for a trailing icon is at the left");
    // The direction is application-wide as well and is set back for whatever runs next.
    QApplication::setLayoutDirection(Qt::LeftToRight);
}

// Supplies main() with an application object; the moc output is included here because the Q_OBJECT
// class is declared in this source file.
QTEST_MAIN(TestFields)
#include "tst_fields.moc"
