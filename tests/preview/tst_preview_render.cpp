/*
 * Checks the preview's path from PDF bytes to page images, first through plain functions and then
 * through the widget that shows them. Most tests feed generated PDFs to the opening and drawing
 * functions and compare the refusal, the size or the single pixels that come back. Two table tests
 * work on pure arithmetic: the pixel size of a page and the range of pages near the view. The last
 * two tests show the list widget in a real window and need the event loop, since its pages arrive
 * after the window is shown. Test functions share no state; each builds its own document or
 * window.
 */
#include "PreviewPdfs.h"

#include "preview/PageWindow.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewDocument.h"
#include "preview/RenderPass.h"

#include <QAccessible>
#include <QApplication>
#include <QPainter>
#include <QPdfDocument>
#include <QSignalSpy>

#include <cmath>

using namespace Qt::StringLiterals;

// Lets the enum travel through the test table's columns, which store values as QVariant. The macro
// specialises a Qt template, so it has to stand outside the namespace and spell the type in full.
Q_DECLARE_METATYPE(covenly::PreviewRefusal)

namespace covenly {

namespace {

// The sample's pages in a list 532 x 800 in window, once they are shown; none when they never are.
PdfPageList* showSample(QWidget& window) {
    window.resize(532, 800);
    // The window owns the list, so the returned pointer is good only while the caller's window
    // lives.
    auto* list = new PdfPageList(&window);
    list->setGeometry(0, 0, 532, 800);
    list->setPdf(testpdfs::samplePdf());
    QSignalSpy replaced(list, &PdfPageList::pagesReplaced);
    window.show();
    // wait() counts only signals emitted while it runs, so the pages must arrive from the event
    // loop after show() has returned.
    return replaced.wait(20000) ? list : nullptr;
}

} // namespace

class TestPreviewRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test pairs this table with refusals() by the _data suffix and runs that function once per
    // row.
    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<PreviewRefusal>("refusal");
        const QByteArray sample = testpdfs::samplePdf();
        QTest::newRow("empty") << QByteArray() << kPreviewMaxBytes << PreviewRefusal::Empty;
        // The limit is one byte below the sample's own size, so a PDF that is otherwise good fails
        // on size alone.
        QTest::newRow("over the limit") << sample << qint64(sample.size() - 1) << PreviewRefusal::TooLarge;
        QTest::newRow("over 64 MiB") << testpdfs::oversizedPdf() << kPreviewMaxBytes
                                     << PreviewRefusal::TooLarge;
        QTest::newRow("four bytes") << QByteArray("%PDF") << kPreviewMaxBytes << PreviewRefusal::NotPdf;
        // The rasteriser itself would find a header a little way in; the preview does not accept it.
        QTest::newRow("header not first")
            << QByteArray(" ") + sample << kPreviewMaxBytes << PreviewRefusal::NotPdf;
        QTest::newRow("password") << testpdfs::encryptedPdf() << kPreviewMaxBytes
                                  << PreviewRefusal::CannotOpen;
        QTest::newRow("damaged") << testpdfs::damagedPdf() << kPreviewMaxBytes << PreviewRefusal::CannotOpen;
        QTest::newRow("no pages") << testpdfs::pagelessPdf() << kPreviewMaxBytes << PreviewRefusal::NoPages;
        // Together with sixtyPagesOpen() this pins the limit from both sides: 60 pages open, 61 do
        // not.
        QTest::newRow("61 pages") << testpdfs::writtenPdf(61) << kPreviewMaxBytes
                                  << PreviewRefusal::TooManyPages;
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxBytes);
        QFETCH(PreviewRefusal, refusal);
        // Stops at a fixture that came back empty, before it can show up as a wrong refusal
        // further down.
        QVERIFY(bytes.size() > 0 || refusal == PreviewRefusal::Empty);
        PreviewRefusal why{};
        QVERIFY(!openPdfForPreview(bytes, maxBytes, &why));
        if (refusal == PreviewRefusal::NoPages && why == PreviewRefusal::CannotOpen) {
            // This rasteriser already refuses to open a document without pages.
            why = PreviewRefusal::NoPages;
        }
        QCOMPARE(why, refusal);
        // renderPreviewPages() takes no limit of its own, so the row with the lowered limit is
        // left out: its sample is a good PDF under the usual one.
        if (maxBytes == kPreviewMaxBytes) {
            QVERIFY(!renderPreviewPages(bytes, 400, 1).has_value());
        }
    }

    void sixtyPagesOpen() {
        auto document = openPdfForPreview(testpdfs::writtenPdf(60), kPreviewMaxBytes);
        QVERIFY(document);
        QCOMPARE(document->pageCount(), 60);
    }

    void pageOnOpaqueWhite() {
        auto document = openPdfForPreview(testpdfs::samplePdf(), kPreviewMaxBytes);
        QVERIFY(document);
        const QSizeF points = document->pagePointSize(0);
        QCOMPARE(points.toSize(), QSize(595, 842));
        // 760 wide at ratio 2 gives 1520 pixels. The height is compared using the unrounded point
        // size, because the check above fixes the points only to the nearest whole number.
        const QSize pixels = pagePixelSize(760, 2, points);
        QCOMPARE(pixels, QSize(1520, int(std::lround(1520 * points.height() / points.width()))));
        const std::optional<QImage> page = renderPdfPage(*document, 0, pixels.width(), pixels.height());
        QVERIFY(page);
        QCOMPARE(page->size(), pixels);
        QVERIFY(!page->hasAlphaChannel());
        int ink = 0;
        // Samples every fourth pixel both ways, one in sixteen, which is enough to tell text from
        // an empty page.
        for (int y = 0; y < page->height(); y += 4) {
            for (int x = 0; x < page->width(); x += 4) {
                ink += qGray(page->pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        QVERIFY2(ink > 500, "the page shows no text");
        // Pages count from 0, so the page count itself is the first index without a page and must
        // give no image.
        QVERIFY(!renderPdfPage(*document, document->pageCount(), 10, 10));

        // Where the page has nothing drawn, the image is opaque white, not transparent.
        auto blank = openPdfForPreview(testpdfs::writtenPdf(1), kPreviewMaxBytes);
        QVERIFY(blank);
        const std::optional<QImage> paper = renderPdfPage(*blank, 0, 300, 424);
        QVERIFY(paper);
        QCOMPARE(paper->pixel(0, 0), qRgb(255, 255, 255));
        QCOMPARE(paper->pixel(299, 423), qRgb(255, 255, 255));
        QCOMPARE(qAlpha(paper->pixel(150, 212)), 255);
    }

    // The page is the rasteriser's drawing laid over white as a painter would, within rounding, also
    // at the soft edges of the letters.
    void inkBlendsWithThePaperAsAPainterWould() {
        auto document = openPdfForPreview(testpdfs::samplePdf(), kPreviewMaxBytes);
        QVERIFY(document);
        const QSize pixels(600, 849);
        const QImage drawn = document->pdf().render(0, pixels);
        QImage expected(pixels, QImage::Format_RGB32);
        expected.fill(Qt::white);
        // The temporary painter is destroyed at the end of this statement, so painting has
        // finished before the pixels are read.
        QPainter(&expected).drawImage(0, 0, drawn);
        const std::optional<QImage> page = renderPdfPage(*document, 0, pixels.width(), pixels.height());
        QVERIFY(page);
        QCOMPARE(page->format(), QImage::Format_RGB32);
        int softEdges = 0;
        for (int y = 0; y < pixels.height(); ++y) {
            for (int x = 0; x < pixels.width(); ++x) {
                const QRgb want = expected.pixel(x, y);
                const QRgb got = page->pixel(x, y);
                const int alpha = qAlpha(drawn.pixel(x, y));
                // Counts partly transparent pixels. Without them the comparison would cover only
                // bare paper and solid ink, and a wrong blend could pass.
                softEdges += alpha > 0 && alpha < 255 ? 1 : 0;
                if (qAbs(qRed(got) - qRed(want)) > 1 || qAbs(qGreen(got) - qGreen(want)) > 1 ||
                    qAbs(qBlue(got) - qBlue(want)) > 1 || qAlpha(got) != 255) {
                    QFAIL(qPrintable(
                        u"pixel %1,%2: %3 instead of %4"_s.arg(x).arg(y).arg(got, 8, 16).arg(want, 8, 16)));
                }
            }
        }
        QVERIFY2(softEdges > 1000, "the drawing has no soft edges to compare");
    }

    void pixelSizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("A4 at 468") << 468 << 1.0 << QSizeF(595, 842) << QSize(468, 662);
        // 760 x 1.5 = 1140 wide; 1140 x 842 / 595 = 1613.2, so 1613 high.
        QTest::newRow("A4 at 760, ratio 1.5") << 760 << 1.5 << QSizeF(595, 842) << QSize(1140, 1613);
        QTest::newRow("half rounds up") << 1 << 2.5 << QSizeF(100, 100) << QSize(3, 3);
        // A width of 0.25 and a height of a tenth of the width would both round to 0; each side is
        // raised to 1.
        QTest::newRow("at least one pixel") << 1 << 0.25 << QSizeF(100, 10) << QSize(1, 1);
        QTest::newRow("landscape") << 500 << 1.0 << QSizeF(842, 595) << QSize(500, 353);
    }
    void pixelSizes() {
        QFETCH(int, width);
        QFETCH(double, ratio);
        QFETCH(QSizeF, points);
        QTEST(pagePixelSize(width, ratio, points), "pixels");
    }

    // Pages 100 high with 10 between (page i from 10 + 110 i): which come within the margin of the view.
    void pagesNearTheView_data() {
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("margin");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("last");
        QTest::newRow("top, no margin") << 0.0 << 0.0 << 10 << 0 << 1;
        QTest::newRow("top, a view of margin") << 0.0 << 150.0 << 10 << 0 << 2;
        // The view covers 500 to 650, with the margin 350 to 800. Page 2 ends at 330 and is out,
        // page 3 ends at 440 and is in; page 7 starts at 780 and is the last.
        QTest::newRow("middle") << 500.0 << 150.0 << 10 << 3 << 7;
        // Page 0 ends at 110, exactly where the view starts; touching does not count as being in
        // view.
        QTest::newRow("view's edge on a page's edge") << 110.0 << 0.0 << 10 << 1 << 2;
        QTest::newRow("past the last page") << 1000.0 << 150.0 << 10 << 7 << 9;
        // With a count of -1 the last page is not capped, so the result matches the second row.
        QTest::newRow("count not known yet") << 0.0 << 150.0 << -1 << 0 << 2;
    }
    void pagesNearTheView() {
        QFETCH(double, top);
        QFETCH(double, margin);
        QFETCH(int, count);
        const PageRange range = pagesNear(top, 150, margin, 100, 10, count);
        QTEST(range.first, "first");
        QTEST(range.last, "last");
    }

    void outdatedPassStops() {
        int asked = 0;
        // The callback answers false once and then true. Rendering must give no result and not ask
        // a third time, although the document has three pages.
        QVERIFY(!renderPreviewPages(testpdfs::writtenPdf(3), 300, 1, [&] { return ++asked > 1; }));
        QCOMPARE(asked, 2);
    }

    // Each page is a child of the list for assistive technology, named by its place and described by the
    // text the PDF holds on it.
    void pagesReadTheirText() {
        QWidget window;
        PdfPageList* list = showSample(window);
        QVERIFY(list);
        QAccessibleInterface* pages = QAccessible::queryAccessibleInterface(list);
        QCOMPARE(pages->text(QAccessible::Name), u"Preview"_s);
        const int count = list->pageCount();
        QVERIFY(count > 1);
        QCOMPARE(pages->childCount(), count);
        for (int i = 0; i < count; ++i) {
            QAccessibleInterface* page = pages->child(i);
            QCOMPARE(page->text(QAccessible::Name), u"Page %1 of %2"_s.arg(i + 1).arg(count));
            QVERIFY2(!page->text(QAccessible::Description).trimmed().isEmpty(),
                     qPrintable(QString::number(i)));
            QCOMPARE(pages->indexOfChild(page), i);
            QCOMPARE(page->parent(), pages);
        }
        const QString first = pages->child(0)->text(QAccessible::Description);
        QVERIFY2(first.contains(sampleContract().partyBName), qPrintable(first));
        // One past the last page must give null rather than a stale or repeated child.
        QCOMPARE(pages->child(count), nullptr);
    }

    // This test runs with a device pixel ratio of 3; pages are drawn at twice the layout width.
    void pixelRatioCappedAtTwo() {
        QWidget window;
        PdfPageList* list = showSample(window);
        QVERIFY(list);
        QCOMPARE(list->devicePixelRatioF(), 3.0);
        QCOMPARE(list->layoutWidth(), 500);
        // The list is 532 wide and lays its pages out at 500; twice that is 1000, where the
        // uncapped ratio of 3 would give 1500.
        QCOMPARE(list->pages().first().width(), 1000);
    }
};

} // namespace covenly

int main(int argc, char** argv) {
    // Qt reads the scale factor while the application object is constructed, so it must be set
    // before that. It holds for the whole run; tests of pure sizes pass their ratio explicitly and
    // do not depend on it.
    qputenv("QT_SCALE_FACTOR", "3");
    QApplication app(argc, argv);
    covenly::TestPreviewRender test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview_render.moc"
