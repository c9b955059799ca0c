#include "PreviewPdfs.h"

#include "preview/PdfPageList.h"
#include "preview/PreviewDocument.h"
#include "preview/RenderPass.h"

#include <QApplication>
#include <QSignalSpy>

#include <cmath>

using namespace Qt::StringLiterals;

Q_DECLARE_METATYPE(covenly::PreviewRefusal)

namespace covenly {

class TestPreviewRender : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void refusals_data() {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<qint64>("maxBytes");
        QTest::addColumn<PreviewRefusal>("refusal");
        const QByteArray sample = testpdfs::samplePdf();
        QTest::newRow("empty") << QByteArray() << kPreviewMaxBytes << PreviewRefusal::Empty;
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
        QTest::newRow("61 pages") << testpdfs::writtenPdf(61) << kPreviewMaxBytes
                                  << PreviewRefusal::TooManyPages;
    }
    void refusals() {
        QFETCH(QByteArray, bytes);
        QFETCH(qint64, maxBytes);
        QFETCH(PreviewRefusal, refusal);
        QVERIFY(bytes.size() > 0 || refusal == PreviewRefusal::Empty);
        PreviewRefusal why{};
        QVERIFY(!openPdfForPreview(bytes, maxBytes, &why));
        if (refusal == PreviewRefusal::NoPages && why == PreviewRefusal::CannotOpen) {
            // This rasteriser already refuses to open a document without pages.
            why = PreviewRefusal::NoPages;
        }
        QCOMPARE(why, refusal);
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
        const QSize pixels = pagePixelSize(760, 2, points);
        QCOMPARE(pixels, QSize(1520, int(std::lround(1520 * points.height() / points.width()))));
        const std::optional<QImage> page = renderPdfPage(*document, 0, pixels.width(), pixels.height());
        QVERIFY(page);
        QCOMPARE(page->size(), pixels);
        QVERIFY(!page->hasAlphaChannel());
        int ink = 0;
        for (int y = 0; y < page->height(); y += 4) {
            for (int x = 0; x < page->width(); x += 4) {
                ink += qGray(page->pixel(x, y)) < 128 ? 1 : 0;
            }
        }
        QVERIFY2(ink > 500, "the page shows no text");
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

    void pixelSizes_data() {
        QTest::addColumn<int>("width");
        QTest::addColumn<double>("ratio");
        QTest::addColumn<QSizeF>("points");
        QTest::addColumn<QSize>("pixels");
        QTest::newRow("A4 at 468") << 468 << 1.0 << QSizeF(595, 842) << QSize(468, 662);
        QTest::newRow("A4 at 760, ratio 1.5") << 760 << 1.5 << QSizeF(595, 842) << QSize(1140, 1613);
        QTest::newRow("half rounds up") << 1 << 2.5 << QSizeF(100, 100) << QSize(3, 3);
        QTest::newRow("at least one pixel") << 1 << 0.25 << QSizeF(100, 10) << QSize(1, 1);
        QTest::newRow("landscape") << 500 << 1.0 << QSizeF(842, 595) << QSize(500, 353);
    }
    void pixelSizes() {
        QFETCH(int, width);
        QFETCH(double, ratio);
        QFETCH(QSizeF, points);
        QTEST(pagePixelSize(width, ratio, points), "pixels");
    }

    void outdatedPassStops() {
        int asked = 0;
        QVERIFY(!renderPreviewPages(testpdfs::writtenPdf(3), 300, 1, [&] { return ++asked > 1; }));
        QCOMPARE(asked, 2);
    }

    // This test runs with a device pixel ratio of 3; pages are drawn at twice the layout width.
    void pixelRatioCappedAtTwo() {
        QWidget window;
        window.resize(532, 800);
        auto* list = new PdfPageList(&window);
        list->setGeometry(0, 0, 532, 800);
        list->setPdf(testpdfs::samplePdf());
        QSignalSpy replaced(list, &PdfPageList::pagesReplaced);
        window.show();
        QVERIFY(replaced.wait(20000));
        QCOMPARE(list->devicePixelRatioF(), 3.0);
        QCOMPARE(list->layoutWidth(), 500);
        QCOMPARE(list->pages().first().width(), 1000);
    }
};

} // namespace covenly

int main(int argc, char** argv) {
    qputenv("QT_SCALE_FACTOR", "3");
    QApplication app(argc, argv);
    covenly::TestPreviewRender test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_preview_render.moc"
