// Text of every size is shaped at one size and scaled to its own: what a text measures (its width, its
// wrapping, its letter and line spacing) and what it paints both grow with its size.
#include "PdfReadBack.h"
#include "fonts/FallbackFonts.h"
#include "pdf/layout/Document.h"
#include "pdf/layout/FontFiles.h"
#include "pdf/layout/LayoutContext.h"
#include "pdf/layout/RichText.h"
#include "pdf/layout/Text.h"

#include <QTest>

using namespace covenly;
using namespace covenly::layout;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

const QString kParagraph =
    u"Each deliverable is reviewed against the written scope, and changes are confirmed "
    u"in writing before work starts. Invoices follow the agreed schedule."_s;

const QString kLine = u"Scope & Schedule"_s;

TextStyle spacedStyle(double size) {
    TextStyle style;
    style.size = size;
    style.weight = FontWeight::SemiBold;
    style.letterSpacing = 0.04 * size;
    style.lineSpacing = 0.3 * size;
    return style;
}

NodePtr paragraph(bool rich, double size, const QString& words = kParagraph) {
    if (!rich)
        return text(words, spacedStyle(size));
    const qsizetype half = words.size() / 2;
    return richText({{words.left(half), Color::rgb(0x204060), FontWeight::Bold, TextDecoration::Underline},
                     {words.mid(half), Color::rgb(0x802020)}},
                    spacedStyle(size));
}

// The ink's bounding box on a page image, in pixels.
QRect inkBox(const QImage& page) {
    QRect box;
    for (int y = 0; y < page.height(); ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 200)
                box |= QRect(x, y, 1, 1);
    return box;
}

} // namespace

class PdfTextSizesTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void initTestCase() {
        const PdfFontSet& fonts = testPdfFonts();
        registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
    }

    void measuresInProportionToItsSize_data() {
        QTest::addColumn<bool>("rich");
        QTest::addColumn<double>("size");
        for (const bool rich : {false, true})
            for (const double size : {6.0, 7.8, 11.5, 24.0})
                QTest::addRow("%s %g pt", rich ? "rich text" : "text", size) << rich << size;
    }
    // Against the same paragraph at 10 pt, wrapped at a width that grows with the size: the same lines,
    // every length in the same proportion.
    void measuresInProportionToItsSize() {
        QFETCH(bool, rich);
        QFETCH(double, size);
        LayoutContext ctx(pdfFamilyList());
        const NodePtr reference = paragraph(rich, 10);
        const NodePtr scaled = paragraph(rich, size);
        const double ratio = size / 10;

        // The size is rounded to the shaper's unit, 1/1024 pt.
        auto same = [](double a, double b) { return qAbs(a - b) < 1e-4 * b; };
        QVERIFY(same(scaled->intrinsicWidth(ctx) / ratio, reference->intrinsicWidth(ctx)));
        const Size wrapped = scaled->layout(ctx, 180 * ratio);
        const Size referenceWrapped = reference->layout(ctx, 180);
        QVERIFY2(referenceWrapped.height > 40, "the paragraph takes several lines");
        QVERIFY(same(wrapped.width / ratio, referenceWrapped.width));
        QVERIFY(same(wrapped.height / ratio, referenceWrapped.height));
    }

    // One line of each kind at 10 and 20 pt, each on a page of its own: the larger one's ink is twice the
    // size, and each lies inside the box it measured, at the page's top left margin.
    void paintsAtItsSizeInsideItsBox() {
        constexpr double kPixelsPerPoint = 4;
        constexpr double kMargin = 36;
        for (const bool rich : {false, true}) {
            QList<QRect> inks;
            for (const double size : {10.0, 20.0}) {
                PageSection section;
                section.format.margins = Edges::all(kMargin);
                section.blocks = {paragraph(rich, size, kLine)};
                LayoutContext ctx(pdfFamilyList());
                const Size box =
                    paragraph(rich, size, kLine)->layout(ctx, section.format.width - 2 * kMargin);
                const QRect ink = inkBox(renderPage(renderPdf(section, pdfFamilyList()), 0, kPixelsPerPoint));
                const QRectF boxPixels(kMargin * kPixelsPerPoint, kMargin * kPixelsPerPoint,
                                       box.width * kPixelsPerPoint, box.height * kPixelsPerPoint);
                // Glyphs may reach a little beyond the line's logical extent, in proportion to the size.
                const double overhang = 0.1 * size * kPixelsPerPoint;
                QVERIFY2(boxPixels.adjusted(-overhang, -overhang, overhang, overhang).contains(ink),
                         qPrintable(u"%1 pt"_s.arg(size)));
                QVERIFY(qAbs(ink.left() - boxPixels.left()) < overhang);
                QVERIFY(qAbs(ink.top() - boxPixels.top()) < 0.4 * size * kPixelsPerPoint);
                inks.append(ink);
            }
            QVERIFY2(qAbs(double(inks[1].width()) / inks[0].width() - 2) < 0.02, rich ? "rich" : "plain");
            QVERIFY2(qAbs(double(inks[1].height()) / inks[0].height() - 2) < 0.05, rich ? "rich" : "plain");
        }
    }
};

QTEST_GUILESS_MAIN(PdfTextSizesTest)
#include "tst_pdf_text_sizes.moc"
