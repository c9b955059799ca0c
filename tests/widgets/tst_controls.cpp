/*
 * Tests the small painted controls (icons, buttons, chips, segmented control, cards) by driving
 * them with simulated mouse and keyboard input and by reading pixels back from grabbed images.
 * Expected colours come from the theme tables, so the light theme set once at the start has to
 * stay in force for the tests that follow. Sample points are given in widget coordinates and
 * multiplied by the image's device pixel ratio, because a grab holds device pixels. Tests named
 * with a _data partner run once for each row that partner adds.
 */
#include "WidgetTestSupport.h"

#include "theme/FocusRing.h"
#include "theme/TextRole.h"
#include "widgets/Buttons.h"
#include "widgets/Cards.h"
#include "widgets/Chip.h"
#include "widgets/Icons.h"
#include "widgets/SegmentedControl.h"

#include <QLabel>
#include <QLineEdit>
#include <QSignalSpy>
#include <QTest>
#include <QVBoxLayout>

using namespace Qt::StringLiterals;
using namespace covenly;

// QTest runs the private slots in the order they are declared here. A slot ending in _data is not
// a test itself; it fills the table that the slot of the same name reads with QFETCH.
class TestControls : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. The font weights and colours compared below depend on it.
    void initTestCase() { test::useLightTheme(); }

    void iconsAreTintedAndCached();
    void segmentedControlChoosesByMouseAndKeys_data();
    void segmentedControlChoosesByMouseAndKeys();
    void segmentedControlPaintsTheCheckOnTheSelectedSegment();
    void chipClicksAndChecks();
    void buttonsCarryTheirKindAndFollowTheTheme();
    void formCardShowsTitleSubtitleAndContent();
    void cardsPaintSurfaceAndOutline();
    void focusRingsFollowTheKeyboardOnly_data();
    void focusRingsFollowTheKeyboardOnly();
};

void TestControls::iconsAreTintedAndCached() {
    const QColor red(0xB4, 0x38, 0x2A);
    // The requested 24 is a logical size. At a device pixel ratio of 1.5 the image behind it is 36
    // pixels wide.
    const QPixmap pm = themedPixmap(u"info"_s, red, 24);
    QVERIFY(!pm.isNull());
    const QImage img = pm.toImage();
    QCOMPARE(img.width(), qCeil(24 * pm.devicePixelRatio()));
    // Every drawn pixel has the tint; the corners stay transparent.
    int drawn = 0;
    // Pixels that are partly transparent are skipped: at antialiased edges the stored colour is
    // rounded by its alpha and need not equal the tint exactly.
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            const QColor c = img.pixelColor(x, y);
            if (c.alpha() == 255) {
                ++drawn;
                QCOMPARE(c.rgb(), red.rgb());
            }
        }
    // Guards the loop above, which would also pass on an empty image because it would have
    // compared nothing.
    QVERIFY(drawn > 50);
    QCOMPARE(img.pixelColor(0, 0).alpha(), 0);
    // Copies of a pixmap share their data and so their cache key. An equal key means the second
    // request got the same pixmap back, and the blue request shows that the tint is part of the
    // lookup.
    QCOMPARE(themedPixmap(u"info"_s, red, 24).cacheKey(), pm.cacheKey());
    QVERIFY(themedPixmap(u"info"_s, Qt::blue, 24).cacheKey() != pm.cacheKey());
    QVERIFY(hasThemedIcon(u"handshake"_s, IconStyle::Outlined));
    QVERIFY(!hasThemedIcon(u"no-such-icon"_s));
    // Has to come before the call that warns. QTest also fails the test if the announced warning
    // never arrives.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression(u"missing icon"_s));
    QVERIFY(themedPixmap(u"no-such-icon"_s, red, 24).isNull());
    const QIcon icon = themedIcon(u"save"_s, red, 24);
    QVERIFY(!icon.isNull());
    const QImage disabled = icon.pixmap(24, QIcon::Disabled).toImage();
    // The strongest pixel decides. A limit of 110 out of 255 keeps the whole disabled icon below
    // about 43 % opacity.
    int maxAlpha = 0;
    for (int y = 0; y < disabled.height(); ++y)
        for (int x = 0; x < disabled.width(); ++x)
            maxAlpha = qMax(maxAlpha, disabled.pixelColor(x, y).alpha());
    QVERIFY2(maxAlpha < 110, "the disabled state is dimmed");
}

void TestControls::segmentedControlChoosesByMouseAndKeys_data() {
    QTest::addColumn<Qt::LayoutDirection>("direction");
    QTest::newRow("left to right") << Qt::LeftToRight;
    QTest::newRow("right to left") << Qt::RightToLeft;
}

// Both directions run the same steps. Positions come from segmentRect, so a click on segment 2
// lands at the right end in one row and at the left end in the other.
void TestControls::segmentedControlChoosesByMouseAndKeys() {
    QFETCH(Qt::LayoutDirection, direction);
    SegmentedControl control({u"Classic"_s, u"Modern"_s, u"Minimal"_s}, 0);
    control.setLayoutDirection(direction);
    control.resize(360, 40);
    control.show();
    QVERIFY(QTest::qWaitForWindowExposed(&control));
    const bool rtl = direction == Qt::RightToLeft;
    // The first segment starts at the reading side.
    QCOMPARE(control.segmentRect(0).left() == 0, !rtl);
    // Together with the check above this pins both ends: segment 0 touches x = 0 in left-to-right,
    // segment 2 does so in right-to-left.
    QCOMPARE(control.segmentRect(2).left() == 0, rtl);

    QSignalSpy chosen(&control, &SegmentedControl::activated);
    // Selecting from code must stay silent; activated stands for a choice made by the user.
    control.setCurrentIndex(1);
    QCOMPARE(chosen.size(), 0);
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center());
    QCOMPARE(control.currentIndex(), 2);
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toInt(), 2);
    // Clicking the selected segment keeps it: the control is never empty.
    QTest::mouseClick(&control, Qt::LeftButton, {}, control.segmentRect(2).center());
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(control.currentIndex(), 2);

    // The arrow pointing back along the reading direction goes to the previous segment.
    control.setFocus();
    QTest::keyClick(&control, rtl ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(control.currentIndex(), 1);
    QTest::keyClick(&control, Qt::Key_Home);
    QCOMPARE(control.currentIndex(), 0);
    // Already at the first segment: the key must neither wrap round to the last one nor report a
    // choice.
    QTest::keyClick(&control, rtl ? Qt::Key_Right : Qt::Key_Left);
    QCOMPARE(control.currentIndex(), 0);
    // One signal from the first click, one from the arrow and one from Home. The repeated click
    // and the arrow at the end add nothing.
    QCOMPARE(chosen.size(), 3);
}

void TestControls::segmentedControlPaintsTheCheckOnTheSelectedSegment() {
    SegmentedControl control({u"Classic"_s, u"Modern"_s, u"Minimal"_s}, 1);
    control.resize(360, 40);
    const QImage img = control.grab().toImage();
    const ThemeColors& c = currentThemeColors();
    // Samples 8 px inside the segment's left edge at half height, where the fill is expected to
    // show without the label over it.
    const auto fillOf = [&](int index) {
        const QRect r = control.segmentRect(index);
        return img.pixelColor(qRound((r.left() + 8) * img.devicePixelRatio()),
                              qRound(r.center().y() * img.devicePixelRatio()));
    };
    QCOMPARE(fillOf(1).rgb(), c.secondaryContainer.rgb());
    QVERIFY(fillOf(0).rgb() != c.secondaryContainer.rgb());
    QVERIFY(fillOf(2).rgb() != c.secondaryContainer.rgb());
    // The check mark: pixels in the text colour of the selection, left of the label in segment 1 only.
    const auto hasCheckColour = [&](int index) {
        // Looks through the left half of the segment, rows 8 to 31 of the 40 px height. The match
        // is exact, so one pixel drawn at full strength is enough, while blended edge pixels don't
        // count.
        const QRect r = control.segmentRect(index);
        for (int x = r.left() + 4; x < r.center().x(); ++x)
            for (int y = 8; y < 32; ++y)
                if (img.pixelColor(qRound(x * img.devicePixelRatio()), qRound(y * img.devicePixelRatio()))
                        .rgb() == c.onSecondaryContainer.rgb())
                    return true;
        return false;
    };
    QVERIFY(hasCheckColour(1));
}

void TestControls::chipClicksAndChecks() {
    Chip chip(u"+ Services"_s);
    chip.show();
    QVERIFY(QTest::qWaitForWindowExposed(&chip));
    QCOMPARE(chip.sizeHint().height(), 32);
    QSignalSpy clicks(&chip, &QAbstractButton::clicked);
    QTest::mouseClick(&chip, Qt::LeftButton);
    QCOMPARE(clicks.size(), 1);
    chip.setFocus();
    // The keyboard has to reach the same clicked signal as the mouse, so the count goes from 1 to
    // 2.
    QTest::keyClick(&chip, Qt::Key_Space);
    QCOMPARE(clicks.size(), 2);
    // Measured while the chip is still unchecked, as the reference for the wider hint below.
    const int plainWidth = chip.sizeHint().width();
    // Must come before setChecked, which does nothing on a button that is not checkable.
    chip.setCheckable(true);
    chip.setChecked(true);
    QVERIFY2(chip.sizeHint().width() > plainWidth, "a checked chip makes room for its check mark");
}

void TestControls::buttonsCarryTheirKindAndFollowTheTheme() {
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* filled = new Button(u"Export contract PDF"_s, ButtonKind::Filled, u"picture_as_pdf"_s);
    auto* outlined = new Button(u"Export review log"_s, ButtonKind::Outlined, u"checklist"_s);
    auto* danger = new Button(u"Delete"_s, ButtonKind::Text);
    danger->setDanger(true);
    auto* icon = new IconButton(u"arrow_upward"_s, u"Move section 1 up"_s);
    // The casts give the braced list one element type; a range-for cannot deduce it from three
    // different pointer types. Adding the buttons to the layout also hands them to the window,
    // which deletes them.
    for (QWidget* w : {static_cast<QWidget*>(filled), static_cast<QWidget*>(outlined),
                       static_cast<QWidget*>(danger), static_cast<QWidget*>(icon)})
        layout->addWidget(w);
    window.resize(480, 320);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(filled->property("variant").toString(), u"filled"_s);
    QCOMPARE(outlined->property("variant").toString(), u"outlined"_s);
    QVERIFY(danger->property("danger").toBool());
    for (QWidget* w :
         {static_cast<QWidget*>(filled), static_cast<QWidget*>(outlined), static_cast<QWidget*>(icon)}) {
        // 48 px is the smallest size accepted in either direction. The text button is not part of
        // this loop.
        QVERIFY(w->height() >= 48);
        QVERIFY(w->width() >= 48);
    }
    QCOMPARE(icon->toolTip(), u"Move section 1 up"_s);
    QCOMPARE(filled->font().weight(), QFont::DemiBold);

    // The filled button is painted in the primary colour, and follows a theme switch.
    const auto centreLeft = [](QWidget* w) {
        // Grabs afresh on each call, so a later call sees the colours of the theme in force by
        // then. The point lies 6 px from the left edge at half height, clear of icon and text.
        const QImage img = w->grab().toImage();
        return img.pixelColor(qRound(6 * img.devicePixelRatio()),
                              qRound(w->height() / 2 * img.devicePixelRatio()));
    };
    QCOMPARE(centreLeft(filled).rgb(), lightThemeColors().primary.rgb());
    // Taken before the theme switch. A pixmap drawn again has a new key, which tells a new tint
    // from the old pixmap handed out once more.
    const qint64 lightIcon = filled->icon().pixmap(18).cacheKey();
    applyTheme(*qApp, true);
    QCOMPARE(centreLeft(filled).rgb(), darkThemeColors().primary.rgb());
    QVERIFY2(filled->icon().pixmap(18).cacheKey() != lightIcon, "the icon is tinted again");
    // The theme belongs to the application, not to this window, and the tests after this one
    // compare with light colours.
    applyTheme(*qApp, false);
}

void TestControls::formCardShowsTitleSubtitleAndContent() {
    FormCard card(u"Agreement sections"_s, u"Every section needs a heading and text."_s);
    auto* inside = new QLabel(u"content"_s);
    card.addWidget(inside);
    QCOMPARE(card.titleLabel()->text(), u"Agreement sections"_s);
    QCOMPARE(card.titleLabel()->property("textRole").toString(), u"title"_s);
    QVERIFY(card.subtitleLabel());
    QCOMPARE(card.subtitleLabel()->property("textRole").toString(), u"secondary"_s);
    // The card takes the widget over as its direct child, so the label is deleted with the card.
    QCOMPARE(inside->parentWidget(), &card);
    card.resize(400, card.sizeHint().height());
    card.show();
    QVERIFY(QTest::qWaitForWindowExposed(&card));
    QCOMPARE(card.titleLabel()->font().weight(), QFont::Bold);
    // Positions are compared after the card is shown, when its layout has placed the children.
    QVERIFY(inside->geometry().top() > card.subtitleLabel()->geometry().bottom());
    FormCard bare(u"Style"_s);
    // An absent subtitle means a null pointer, not an empty label, so callers have to check before
    // using it.
    QVERIFY(!bare.subtitleLabel());
}

void TestControls::cardsPaintSurfaceAndOutline() {
    // Shown on the page background so the 60 % outline blends as it does on screen.
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(300, 200);
    auto* card = new FormCard(u"Agreement"_s, {}, &page);
    // No layout is involved, so the sample points can be worked out: the card covers x 10 to 289
    // and y 10 to 129. (150, 125) is inside near the bottom, (5, 60) is on the page and (10, 60)
    // is in the card's first column.
    card->setGeometry(10, 10, 280, 120);
    const QImage img = page.grab().toImage();
    const qreal r = img.devicePixelRatio();
    const ThemeColors& c = currentThemeColors();
    QCOMPARE(img.pixelColor(qRound(150 * r), qRound(125 * r)).rgb(), c.surface.rgb());
    QCOMPARE(img.pixelColor(qRound(5 * r), qRound(60 * r)).rgb(), c.background.rgb());
    // The left edge, away from the corners: outline-variant over the page at 60 %.
    const QColor edge = img.pixelColor(qRound(10 * r), qRound(60 * r));
    // One colour channel of the outline at 60 % over the page: 200 over 240 gives 120 + 96 = 216.
    // The comparison below leaves 24 levels of room either way.
    const auto blend = [](int over, int under) { return qRound(over * 0.6 + under * 0.4); };
    QVERIFY(qAbs(edge.red() - blend(c.outlineVariant.red(), c.background.red())) <= 24);
    QVERIFY(edge.rgb() != c.surface.rgb());
}

void TestControls::focusRingsFollowTheKeyboardOnly_data() {
    QTest::addColumn<QString>("kind");
    // The kind serves both as the row's name in the test output and as the value that selects the
    // control to build.
    for (const char* kind : {"outlined", "filled", "text", "chip", "segmented"})
        QTest::newRow(kind) << QString::fromLatin1(kind);
}

// A click leaves no ring behind; Tab and Shift+Tab show one. After a click the toolkit may pass the focus
// on "by Tab" (a menu closed, the focused button hidden): still no ring.
void TestControls::focusRingsFollowTheKeyboardOnly() {
    QFETCH(QString, kind);
    QWidget window;
    auto* layout = new QVBoxLayout(&window);
    auto* before = new QLineEdit(&window);
    layout->addWidget(before);
    QWidget* control = nullptr;
    if (kind == u"outlined")
        control = new Button(u"Add logo"_s, ButtonKind::Outlined, u"image"_s);
    else if (kind == u"filled")
        control = new Button(u"Export PDF"_s, ButtonKind::Filled);
    else if (kind == u"text")
        control = new Button(u"Add section"_s, ButtonKind::Text, u"add"_s);
    else if (kind == u"chip")
        control = new Chip(u"+ Payment"_s);
    else
        control = new SegmentedControl({u"Classic"_s, u"Modern"_s, u"Minimal"_s}, 0);
    layout->addWidget(control);
    // Created after the control has joined the window, because the Tab order follows the order in
    // which widgets enter it: before, control, after. The Tab and Shift+Tab steps below rely on
    // this.
    auto* after = new QLineEdit(&window);
    layout->addWidget(after);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QApplication::setActiveWindow(&window);
    before->setFocus(Qt::MouseFocusReason);
    QTRY_VERIFY(before->hasFocus());
    // The reference image: no focus on the control, and no key pressed yet. The later comparisons
    // expect exactly this picture whenever no ring is due.
    const QImage resting = control->grab().toImage();
    // Takes the pointer off the control, so that a hover effect is not mistaken for a leftover
    // ring.
    const auto away = [&] { QTest::mouseMove(after, after->rect().center()); };

    // The segmented control's click also chooses a segment; it is clicked on the one already chosen.
    const QPoint clickAt = kind == u"segmented" ? QPoint(8, control->height() / 2) : control->rect().center();
    QTest::mouseClick(control, Qt::LeftButton, {}, clickAt);
    QVERIFY(control->hasFocus());
    QVERIFY(!showsFocusRing(control));
    away();
    // Tries again until the images match, which gives the control time to repaint after the
    // pointer has left.
    QTRY_COMPARE(control->grab().toImage(), resting);

    QTest::mouseClick(after, Qt::LeftButton);
    // Shift+Tab from the field behind the control moves the focus back onto it, this time by a
    // real key press.
    QTest::keyClick(after, Qt::Key_Backtab);
    QVERIFY(control->hasFocus());
    QVERIFY(showsFocusRing(control));
    QVERIFY2(control->grab().toImage() != resting, "a ring is drawn");
    // A click on the focused control takes the ring away.
    QTest::mouseClick(control, Qt::LeftButton, {}, clickAt);
    QVERIFY(control->hasFocus());
    QVERIFY(!showsFocusRing(control));
    away();
    QTRY_COMPARE(control->grab().toImage(), resting);

    // The click before this hid the ring, yet the control still has the focus. Leaving by Tab and
    // coming back must show the ring again.
    QTest::keyClick(control, Qt::Key_Tab);
    QVERIFY(after->hasFocus());
    QTest::keyClick(after, Qt::Key_Backtab);
    QVERIFY(showsFocusRing(control));

    QTest::mouseClick(before, Qt::LeftButton);
    // The focus reason says Tab, but the last real input was a click. The ring therefore cannot be
    // decided from the reason alone.
    control->setFocus(Qt::TabFocusReason);
    QVERIFY(control->hasFocus());
    QVERIFY(!showsFocusRing(control));
    QTRY_COMPARE(control->grab().toImage(), resting);
}

// Supplies main() with an application object. The moc file is included after it because the
// Q_OBJECT class is declared in this source file and not in a header.
QTEST_MAIN(TestControls)
#include "tst_controls.moc"
