/*
 * Checks the colours, wrapping and mirroring of the notice box by comparing grabbed pixels and
 * label geometry with expected values. The colour test switches the application theme for each
 * data row, paints the box on a page and mixes the expected tint with the page background to
 * predict each sampled pixel. The remaining tests build boxes directly and compare two styles, two
 * widths or the two sides. The theme is shared by the whole application, so it is reset after
 * every test.
 */
#include "WidgetTestSupport.h"

#include "widgets/NoticeBox.h"

#include <QLabel>
#include <QLayout>
#include <QTest>

using namespace Qt::StringLiterals;
using namespace covenly;

namespace {

const QString kDisclaimer =
    u"Covenly helps you write and track agreements. It is not legal advice; have important "
    "contracts reviewed by a qualified lawyer."_s;

// Gives the opaque colour that results from painting over on under at the given alpha. For a red
// of 180 at 0.08 on 255 this is 14.4 + 234.6 = 249.
QColor blend(const QColor& over, qreal alpha, const QColor& under) {
    return QColor(qRound(over.red() * alpha + under.red() * (1 - alpha)),
                  qRound(over.green() * alpha + under.green() * (1 - alpha)),
                  qRound(over.blue() * alpha + under.blue() * (1 - alpha)));
}

// Compares channel by channel, because rounding while painting can shift a blended value slightly
// from the computed one.
bool near(const QColor& a, const QColor& b, int tolerance = 3) {
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance;
}

} // namespace

class TestNoticeBox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { test::useLightTheme(); }
    // Qt Test calls this after each test function and data row, even a failed one, so a dark row
    // cannot affect the next.
    void cleanup() { applyTheme(*qApp, false); }

    void colourPerStyleAndTheme_data();
    void colourPerStyleAndTheme();
    void errorAndInfoDifferInColourAndIconOnly();
    void longTextWraps();
    void iconLeadsInRightToLeft();
};

void TestNoticeBox::colourPerStyleAndTheme_data() {
    QTest::addColumn<bool>("dark");
    QTest::addColumn<bool>("isError");
    QTest::addColumn<QColor>("expected");
    QTest::newRow("light error") << false << true << QColor(0xB4, 0x38, 0x2A);
    QTest::newRow("light notice") << false << false << QColor(0x8A, 0x5A, 0x00);
    QTest::newRow("dark error") << true << true << QColor(0xFF, 0x8A, 0x7A);
    QTest::newRow("dark notice") << true << false << QColor(0xF2, 0xB8, 0x4B);
}

void TestNoticeBox::colourPerStyleAndTheme() {
    QFETCH(bool, dark);
    QFETCH(bool, isError);
    QFETCH(QColor, expected);
    applyTheme(*qApp, dark);
    QWidget page;
    page.setAutoFillBackground(true);
    page.resize(420, 120);
    auto* box = new NoticeBox(u"Maximum 40 agreement sections."_s, isError, &page);
    // The page has no layout, so the box is placed by hand, with the height it asks for at that
    // width.
    box->setGeometry(10, 10, 400, box->heightForWidth(400));
    QCOMPARE(box->boxColor(), expected);

    const QImage img = page.grab().toImage();
    // The grab is in device pixels, so the logical sampling points below are scaled by this ratio.
    const qreal r = img.devicePixelRatio();
    const QColor background = currentThemeColors().background;
    // Fill at 8 % over the page, a 1-px border at 40 %.
    const QColor fill = img.pixelColor(qRound(200 * r), qRound((10 + 4) * r));
    QVERIFY2(near(fill, blend(expected, 0.08, background)), qPrintable(fill.name()));
    const QColor border = img.pixelColor(qRound(10 * r), qRound((10 + box->height() / 2) * r));
    QVERIFY2(near(border, blend(expected, 0.40, background), 12), qPrintable(border.name()));

    // The icon is drawn in the box colour, 12 px in from the edge.
    const QImage icon = box->iconLabel()->pixmap().toImage();
    bool tinted = false;
    for (int y = 0; y < icon.height() && !tinted; ++y)
        for (int x = 0; x < icon.width() && !tinted; ++x)
            tinted = icon.pixelColor(x, y).alpha() == 255 && icon.pixelColor(x, y).rgb() == expected.rgb();
    QVERIFY(tinted);
    QCOMPARE(box->iconLabel()->geometry().left(), 12);
    // QRect::right() is the last pixel inside the rectangle, hence the extra 1: an icon ending at
    // 31 and text starting at 42 are 10 pixels apart.
    QCOMPARE(box->textLabel()->geometry().left() - box->iconLabel()->geometry().right() - 1, 10);
}

void TestNoticeBox::errorAndInfoDifferInColourAndIconOnly() {
    NoticeBox info(kDisclaimer, false);
    NoticeBox error(kDisclaimer, true);
    QCOMPARE(info.text(), error.text());
    QVERIFY(info.boxColor() != error.boxColor());
    QVERIFY(info.iconLabel()->pixmap().toImage() != error.iconLabel()->pixmap().toImage());
    QCOMPARE(info.layout()->contentsMargins(), QMargins(12, 12, 12, 12));
    QCOMPARE(info.layout()->contentsMargins(), error.layout()->contentsMargins());
    QCOMPARE(info.textLabel()->font(), error.textLabel()->font());
    // Switching an existing box must refresh both its colour and its icon, leaving no trace of the
    // error style.
    error.setError(false);
    QCOMPARE(error.boxColor(), info.boxColor());
    QCOMPARE(error.iconLabel()->pixmap().toImage(), info.iconLabel()->pixmap().toImage());
}

void TestNoticeBox::longTextWraps() {
    NoticeBox box(kDisclaimer, false);
    QVERIFY(box.textLabel()->wordWrap());
    const int narrow = box.heightForWidth(260);
    const int wide = box.heightForWidth(1200);
    QVERIFY2(narrow > wide, "a narrow box takes more lines");
    // Uses the height computed for 260 pixels, so the label check below also shows that this
    // height holds the wrapped lines.
    box.resize(260, narrow);
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    QVERIFY(box.textLabel()->height() > 2 * box.textLabel()->fontMetrics().height());
    // The icon stays centred on the text block.
    QVERIFY(qAbs(box.iconLabel()->geometry().center().y() - box.textLabel()->geometry().center().y()) <= 1);
}

void TestNoticeBox::iconLeadsInRightToLeft() {
    NoticeBox box(u"الحد الأقصى 40 قسمًا."_s, true);
    box.setLayoutDirection(Qt::RightToLeft);
    box.resize(400, box.heightForWidth(400));
    box.show();
    QVERIFY(QTest::qWaitForWindowExposed(&box));
    // With a 12-pixel margin in a 400-pixel box, the last icon pixel is at 387.
    QCOMPARE(box.iconLabel()->geometry().right(), 400 - 12 - 1);
    QVERIFY(box.textLabel()->geometry().right() < box.iconLabel()->geometry().left());
}

QTEST_MAIN(TestNoticeBox)
#include "tst_noticebox.moc"
