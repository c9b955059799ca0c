/*
 * Drives the snackbar and the bottom sheet inside a real, shown window and checks what a user
 * would see: position, height, focus, and when and how each goes away. Every test builds its own
 * Window, puts an overlay on it, sends synthetic mouse, key or wheel input, and reads the result
 * from the overlay's public state. Snackbar timing runs on a ManualClock that the test advances by
 * hand, while slides, resizes and deletions need the event loop and are polled with the QTRY
 * macros. Both overlays delete themselves after closing, so the tests hold them in QPointer and
 * accept a null pointer as gone.
 */
#include "WidgetTestSupport.h"

#include "support/ManualClock.h"
#include "widgets/BottomSheet.h"
#include "widgets/Snackbar.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>
#include <QWheelEvent>

using namespace Qt::StringLiterals;
using namespace std::chrono_literals;
using namespace covenly;

namespace {

// A window with something behind the sheet to click and focus.
struct Window {
    QWidget window;
    QLineEdit* behind;
    // Shown, exposed and activated before any test goes on, because keyboard focus only settles in
    // an active window. The fixed 800 by 600 size is what the pixel figures in the tests are
    // worked out from.
    Window() {
        auto* layout = new QVBoxLayout(&window);
        behind = new QLineEdit(&window);
        layout->addWidget(behind);
        layout->addStretch();
        window.resize(800, 600);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QApplication::setActiveWindow(&window);
    }
};

// The returned widget has no parent, so the caller must hand it to a sheet. The row count decides
// whether it overflows: 80 rows need scrolling in a 600 pixel window.
QWidget* longContent(int rows) {
    auto* content = new QWidget;
    auto* layout = new QVBoxLayout(content);
    for (int i = 0; i < rows; ++i)
        layout->addWidget(new QLabel(u"Saved contract %1"_s.arg(i + 1)));
    return content;
}

// The time on a clock at which a widget was first hidden, -1 until then.
class HideClock : public QObject {
public:
    // Keeps a reference to the clock, so the clock must be declared before this object and outlive
    // it.
    HideClock(QWidget* widget, const covenly::Clock& clock)
        : clock_(clock) {
        widget->installEventFilter(this);
    }
    qint64 hiddenAt = -1;

protected:
    // Only the first hide is recorded, so a later one cannot overwrite the time. Returning false
    // lets the event carry on to the widget, which behaves as if unwatched.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Hide && hiddenAt < 0) {
            hiddenAt = clock_.now().count();
        }
        return false;
    }

private:
    const covenly::Clock& clock_;
};

// The window is the sheet's parent. Callers store the result in a QPointer, since the sheet is
// destroyed some time after it closes.
BottomSheet* openSheet(QWidget* window, QWidget* content) {
    auto* sheet = new BottomSheet(window);
    sheet->setContent(content);
    sheet->open();
    return sheet;
}

// Sends one wheel event to the middle of the target and returns once it is handled. The pixel
// delta is left null, so only the angle counts: 120 is one notch, positive turns up and negative
// turns down.
void wheel(QWidget* target, int angleY) {
    const QPoint pos = target->rect().center();
    QWheelEvent event(QPointF(pos), QPointF(target->mapToGlobal(pos)), QPoint(), QPoint(0, angleY),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(target, &event);
}

} // namespace

class TestOverlays : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs this once before the first test.
    void initTestCase() { test::useLightTheme(); }

    void snackbarShowsAtTheBottomAndHidesAfterFourSeconds();
    void snackbarShowsOneAtATime();
    void snackbarStaysWhileInUse_data();
    void snackbarStaysWhileInUse();
    void snackbarActionsReachedFromTheKeyboard();
    void sheetOpensAtSixtyPercent();
    void sheetDragIsClampedAndSettles_data();
    void sheetDragIsClampedAndSettles();
    void sheetFollowsWindowResize();
    void sheetCloses_data();
    void sheetCloses();
    void sheetContentScrollsWithTheSheet();
    void sheetKeepsTheKeyboard();
};

void TestOverlays::snackbarShowsAtTheBottomAndHidesAfterFourSeconds() {
    Window w;
    testing::ManualClock clock;
    // The clock exists before the message is shown, so its display time is counted from the
    // clock's start. A child widget is passed here, and the message must still attach itself to
    // the top-level window.
    QPointer<Snackbar> bar = Snackbar::show(w.behind, u"PDF saved."_s);
    QVERIFY(bar);
    HideClock hide(bar, clock);
    QCOMPARE(bar->parentWidget(), &w.window);
    QCOMPARE(bar->text(), u"PDF saved."_s);
    QVERIFY(bar->isVisible());
    QCOMPARE(Snackbar::current(&w.window), bar.data());
    // QRect::bottom() is the last row inside the rectangle, hence the extra 1: with a 16 pixel
    // margin in a 600 pixel window it is 583.
    QCOMPARE(bar->geometry().bottom(), w.window.height() - 16 - 1);
    QVERIFY(qAbs(bar->geometry().center().x() - w.window.width() / 2) <= 1);
    // It stays at the bottom when the window changes size.
    w.window.resize(1000, 700);
    QTRY_COMPARE(bar->geometry().bottom(), 700 - 16 - 1);

    // Hidden when its time is up, and not before.
    clock.advance(3999ms);
    QVERIFY(bar->isVisible());
    clock.advance(1ms);
    // The hide may need the event loop to run after the clock has moved, so it is awaited in real
    // time, while the recorded value is the manual clock's.
    QTRY_VERIFY_WITH_TIMEOUT(hide.hiddenAt >= 0, 30000);
    QVERIFY2(hide.hiddenAt >= 4000, qPrintable(QString::number(hide.hiddenAt)));
    QVERIFY(!Snackbar::current(&w.window));
    QTRY_VERIFY(!bar); // deletes itself
}

void TestOverlays::snackbarShowsOneAtATime() {
    Window w;
    QPointer<Snackbar> first = Snackbar::show(&w.window, u"Logo must be 150 KB or smaller."_s);
    QPointer<Snackbar> second = Snackbar::show(&w.window, u"PDF saved."_s);
    // The replaced message may be hidden and still awaiting deletion, or already deleted; both
    // count as gone.
    QVERIFY(!first || !first->isVisible());
    QVERIFY(second->isVisible());
    QCOMPARE(Snackbar::current(&w.window), second.data());
    QCOMPARE(Snackbar::show(nullptr, u"nowhere"_s), nullptr);
}

// A message with actions the user has taken up, by pointer or keyboard, does not go from under them.
void TestOverlays::snackbarStaysWhileInUse_data() {
    // Each row runs the test once, so pointer and keyboard use must hold the message in the same
    // way.
    QTest::addColumn<bool>("byPointer");
    QTest::newRow("pointer over it") << true;
    QTest::newRow("focus in it") << false;
}
void TestOverlays::snackbarStaysWhileInUse() {
    QFETCH(bool, byPointer);
    Window w;
    testing::ManualClock clock;
    w.behind->setFocus();
    int opened = 0;
    QPointer<Snackbar> bar =
        Snackbar::show(&w.window, u"PDF saved as CTR-0001.pdf."_s,
                       {{u"Open"_s, {}, [&] { ++opened; }}, {u"Show in folder"_s, {}, {}}}, 10000);
    HideClock hide(bar, clock);
    // Leaves 1000 of the 10000 milliseconds before the message is put to use.
    clock.advance(9000ms);
    QVERIFY(bar->isVisible());
    if (byPointer) {
        QTest::mouseMove(bar->actionButtons()[1]);
        QTRY_VERIFY(bar->underMouse());
    } else {
        QTest::keyClick(w.behind, Qt::Key_F6);
        QCOMPARE(QApplication::focusWidget(), bar->actionButtons()[0]);
    }
    // Far longer than the time left, so the message survives only if its countdown is held while
    // in use.
    clock.advance(60000ms);
    QVERIFY(bar->isVisible());

    // Let go with a second left, it still shows long enough to read once more.
    if (byPointer) {
        QTest::mouseMove(w.behind);
        QTRY_VERIFY(!bar->underMouse());
    } else {
        w.behind->setFocus();
    }
    // The remaining second is raised to four: still visible at 3999 milliseconds after release,
    // hidden at 4000.
    clock.advance(3999ms);
    QVERIFY(bar->isVisible());
    clock.advance(1ms);
    QVERIFY(hide.hiddenAt >= 0);
    // Hovering, focusing and timing out must not run an action.
    QCOMPARE(opened, 0);
}

// The actions are the last stops of the window's Tab order; F6 goes there at once and Escape comes back.
void TestOverlays::snackbarActionsReachedFromTheKeyboard() {
    Window w;
    testing::ManualClock clock;
    auto* after = new QLineEdit(&w.window);
    w.window.layout()->addWidget(after);
    // A child added to a window that is already visible starts hidden, and a hidden widget cannot
    // take focus.
    after->show();
    w.behind->setFocus();
    QStringList ran;
    const auto show = [&] {
        return QPointer<Snackbar>(Snackbar::show(&w.window, u"PDF saved as CTR-0001.pdf."_s,
                                                 {{u"Open"_s, {}, [&] { ran << u"open"_s; }},
                                                  {u"Show in folder"_s, {}, [&] { ran << u"show"_s; }}},
                                                 10000));
    };
    QPointer<Snackbar> bar = show();
    QTest::keyClick(w.behind, Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), after); // Tab alone passes the rest of the window first

    QTest::keyClick(after, Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), bar->actionButtons()[0]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QCOMPARE(QApplication::focusWidget(), bar->actionButtons()[1]);
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape);
    QVERIFY(!bar || bar->isHidden());
    // Escape returns focus to the widget that had it when F6 was pressed, not to the first field
    // of the window.
    QCOMPARE(QApplication::focusWidget(), after);
    QVERIFY(ran.isEmpty());

    // Return and Space press the focused action; the focus goes back once the message has gone.
    for (Qt::Key key : {Qt::Key_Return, Qt::Key_Space}) {
        bar = show();
        QTest::keyClick(after, Qt::Key_F6);
        QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
        QTest::keyClick(QApplication::focusWidget(), key);
        QVERIFY(!bar || bar->isHidden());
        QCOMPARE(QApplication::focusWidget(), after);
    }
    // Two entries, both from the second button, show that each key ran its action exactly once and
    // never the first one.
    QCOMPARE(ran, (QStringList{u"show"_s, u"show"_s}));

    // A message without actions leaves F6 alone.
    bar = Snackbar::show(&w.window, u"Saved."_s);
    QTest::keyClick(after, Qt::Key_F6);
    QCOMPARE(QApplication::focusWidget(), after);
}

void TestOverlays::sheetOpensAtSixtyPercent() {
    Window w;
    QPointer<BottomSheet> sheet = openSheet(&w.window, longContent(3));
    QVERIFY(sheet->isOpen());
    // The sheet itself covers the whole window; the visible part is its panel, here 0.6 of 600, or
    // 360 pixels high.
    QCOMPARE(sheet->geometry(), w.window.rect());
    QCOMPARE(sheet->heightFraction(), 0.6);
    QCOMPARE(sheet->panel()->height(), 360);
    QTRY_COMPARE(sheet->panel()->geometry().bottom(), 599); // risen fully after its slide
    QCOMPARE(sheet->panel()->width(), BottomSheet::kMaxWidth);
    QCOMPARE(sheet->panel()->geometry().center().x(), 400 - 1);
    sheet->dismiss();
}

void TestOverlays::sheetDragIsClampedAndSettles_data() {
    QTest::addColumn<int>("dy");
    QTest::addColumn<double>("fraction");
    // A drag changes the fraction by dy / 600 from the opening 0.6: 60 pixels up adds 0.1, and 500
    // up would give about 1.43 and is held at 0.95. Dragging 250 down would give about 0.18, which
    // settles back at 0.25 instead of closing.
    QTest::newRow("up a little") << -60 << 0.7;
    QTest::newRow("up past the top") << -500 << 0.95;
    QTest::newRow("down a little") << 120 << 0.4;
    QTest::newRow("down past the lowest rest") << 250 << 0.25;
}

void TestOverlays::sheetDragIsClampedAndSettles() {
    QFETCH(int, dy);
    QFETCH(double, fraction);
    Window w;
    QPointer<BottomSheet> sheet = openSheet(&w.window, longContent(2));
    // Waits for the slide to end, so that the drag starts from a panel at rest.
    QTRY_COMPARE(sheet->panel()->geometry().bottom(), 599);
    QSignalSpy closed(sheet.data(), &BottomSheet::closed);
    // Drag by the handle at the top of the sheet.
    test::drag(sheet->panel(), QPoint(sheet->panel()->width() / 2, 10), QPoint(0, dy));
    QVERIFY(sheet);
    QCOMPARE(closed.size(), 0);
    // One pixel of a 600 pixel window is about 0.0017, so the tolerance allows for rounding to a
    // whole pixel.
    QVERIFY2(qAbs(sheet->heightFraction() - fraction) < 0.002,
             qPrintable(u"fraction %1"_s.arg(sheet->heightFraction())));
    QCOMPARE(sheet->panel()->height(), qRound(fraction * 600));
    sheet->setHeightFraction(2.0);
    QCOMPARE(sheet->heightFraction(), BottomSheet::kMaxFraction);
    sheet->setHeightFraction(0.0);
    QCOMPARE(sheet->heightFraction(), BottomSheet::kMinFraction);
    sheet->dismiss();
}

void TestOverlays::sheetFollowsWindowResize() {
    Window w;
    QPointer<BottomSheet> sheet = openSheet(&w.window, longContent(2));
    w.window.resize(900, 800);
    QTRY_COMPARE(sheet->geometry(), w.window.rect());
    // The fraction is kept and the height recomputed: 0.6 of 800 is 480.
    QTRY_COMPARE(sheet->panel()->height(), 480);
    sheet->dismiss();
}

void TestOverlays::sheetCloses_data() {
    QTest::addColumn<QString>("how");
    QTest::newRow("drag to the bottom") << u"drag"_s;
    QTest::newRow("click outside") << u"outside"_s;
    QTest::newRow("Escape") << u"escape"_s;
    QTest::newRow("back key") << u"back"_s;
    QTest::newRow("back mouse button") << u"back-button"_s;
}

void TestOverlays::sheetCloses() {
    QFETCH(QString, how);
    Window w;
    auto* content = longContent(2);
    auto* button = new QPushButton(u"Open"_s, content);
    content->layout()->addWidget(button);
    QPointer<BottomSheet> sheet = openSheet(&w.window, content);
    QTRY_COMPARE(sheet->panel()->geometry().bottom(), 599);
    QSignalSpy closed(sheet.data(), &BottomSheet::closed);
    // Focus starts inside the sheet, so the key rows send their key to a child of the content and
    // the sheet has to act on it from there.
    button->setFocus();
    // Dragging 340 down leaves 20 of the panel's 360 pixels, about 0.03 of the window, low enough
    // to close. The outside click at y 100 is above the panel, whose top edge is at 240.
    if (how == u"drag")
        test::drag(sheet->panel(), QPoint(100, 10), QPoint(0, 340));
    else if (how == u"outside")
        QTest::mouseClick(sheet, Qt::LeftButton, {}, QPoint(400, 100));
    else if (how == u"escape")
        QTest::keyClick(button, Qt::Key_Escape);
    else if (how == u"back")
        QTest::keyClick(button, Qt::Key_Back);
    else
        QTest::mouseClick(sheet->panel(), Qt::BackButton, {}, QPoint(100, 100));
    // The signal has come once by the time the input returns; deletion follows later and is
    // awaited separately.
    QCOMPARE(closed.size(), 1);
    QTRY_VERIFY(!sheet);
    QTRY_VERIFY2(w.behind->hasFocus() || !QApplication::focusWidget() ||
                     QApplication::focusWidget()->window() == &w.window,
                 "the keyboard goes back to the window");
}

void TestOverlays::sheetContentScrollsWithTheSheet() {
    Window w;
    QPointer<BottomSheet> sheet = openSheet(&w.window, longContent(80));
    QTRY_COMPARE(sheet->panel()->geometry().bottom(), 599);
    QScrollBar* bar = sheet->scrollArea()->verticalScrollBar();
    QVERIFY(bar->maximum() > 0);
    QWidget* viewport = sheet->scrollArea()->viewport();

    // Reading on first raises the sheet to its highest, then scrolls the content.
    for (int i = 0; i < 3; ++i)
        wheel(viewport, -120);
    // Three notches are too few to reach the top height, so the content must not have moved yet.
    QVERIFY(sheet->heightFraction() < 0.95 - 0.001);
    QCOMPARE(bar->value(), 0);
    for (int i = 0; i < 10; ++i)
        wheel(viewport, -120);
    QCOMPARE(sheet->heightFraction(), 0.95);
    QVERIFY(bar->value() > 0);

    // Back up: the content returns to its top before the sheet lowers, never below the lowest rest.
    const int scrolled = bar->value();
    wheel(viewport, 120);
    QCOMPARE(sheet->heightFraction(), 0.95);
    // One notch moves the content back by 48 pixels, or to its top if less remains, while the
    // sheet keeps its height.
    QCOMPARE(bar->value(), qMax(0, scrolled - 48));
    // More notches than are needed to use up the scrolled distance and then lower the sheet. The
    // wheel stops at the lowest height and does not close it.
    for (int i = 0; i < 60; ++i)
        wheel(viewport, 120);
    QCOMPARE(bar->value(), 0);
    QCOMPARE(sheet->heightFraction(), BottomSheet::kMinFraction);
    QVERIFY(sheet->isOpen());

    // A drag on the content (a label does not take the mouse) does the same.
    QWidget* label = sheet->content()->findChild<QLabel*>();
    test::drag(label, QPoint(5, 5), QPoint(0, -200));
    // From 0.25, a drag of 200 pixels adds about 0.33 and gives roughly 0.58, above the 0.55
    // required.
    QVERIFY(sheet->heightFraction() > 0.25 + 0.3);
    sheet->dismiss();
}

void TestOverlays::sheetKeepsTheKeyboard() {
    Window w;
    auto* content = longContent(1);
    auto* inside = new QLineEdit(content);
    content->layout()->addWidget(inside);
    QPointer<BottomSheet> sheet = openSheet(&w.window, content);
    // Focus may rest on the sheet itself or on anything inside it.
    QTRY_VERIFY(sheet->hasFocus() || sheet->isAncestorOf(QApplication::focusWidget()));
    // Something tries to focus a widget behind the sheet: the sheet takes the keyboard back.
    w.behind->setFocus();
    QTRY_VERIFY(QApplication::focusWidget() &&
                (QApplication::focusWidget() == sheet || sheet->isAncestorOf(QApplication::focusWidget())));
    // A click on the dimmed window behind closes the sheet instead of reaching the widget there.
    const QPoint behindPos = w.behind->geometry().center();
    QTest::mouseClick(sheet, Qt::LeftButton, {}, behindPos);
    QTRY_VERIFY(!sheet);
    QCOMPARE(w.behind->text(), QString());
}

// The moc include has to stay in this source file because the Q_OBJECT class is defined here and
// not in a header.
QTEST_MAIN(TestOverlays)
#include "tst_overlays.moc"
