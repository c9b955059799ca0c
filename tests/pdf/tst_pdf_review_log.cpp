/*
 * Builds contract records by hand, renders each as a review log PDF and reads the bytes back as
 * text, document info, a page count or pixels. No record outlives its test, so the tests don't
 * depend on each other's order. Most row checks run on text with its whitespace removed, because a
 * row's cells and wrapped words then form one string. Colours and template differences can't be
 * seen in text, so those tests compare page images.
 */
#include "PdfReadBack.h"

#include "pdf/ReviewLogPdf.h"

#include <QRegularExpression>
#include <QTest>

#include <chrono>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// Works on its own copy, so a caller can still search the spaced text. "Deposit too high" becomes
// "Deposittoohigh", wherever the column made it wrap.
QString squeeze(QString s) {
    return s.remove(QRegularExpression(u"\\s+"_s));
}

// Sets the wall clock with no zone conversion. The callers' hours 23 and 0 sit at the edges of a
// day, so a shift of one hour forward or back would print another date.
Timestamp at(int y, unsigned m, unsigned d, int hour) {
    using namespace std::chrono;
    Timestamp t;
    t.wallClock = sys_days{year{y} / month{m} / day{d}} + hours{hour};
    return t;
}

// The initialisers follow the member order of FeedbackItem. The fixed date is why the rows built
// here are expected to read "Mar 07, 2025".
FeedbackItem item(QString area, QString text, QString status, QString resolution = {}) {
    return {u"2025-03-07"_s, std::move(area), std::move(text), std::move(status), std::move(resolution)};
}

} // namespace

class TestReviewLogPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void headerTableAndVersions() {
        ContractRecord r;
        r.agreementTitle = u"Website Redesign"_s;
        r.contractNumber = u"CTR-0007"_s;
        r.partyAName = u"Northstar"_s;
        // One complete row, one with a blank area and text, and one whose date has month 13. The
        // expected rows below show "General" for the blank area and "-" for the blank text, the
        // bad date and an empty resolution.
        r.feedback = {item(u"Fees"_s, u"Deposit too high"_s, u"Resolved"_s, u"Lowered to 40%"_s),
                      item(u"  "_s, u"   "_s, u"resolved"_s),
                      {u"2025-13-01"_s, u"Scope"_s, u"More pages"_s, u" Resolved"_s, u""_s}};
        r.versions = {{u"Version 1"_s, u"First draft"_s, at(2025, 3, 7, 23), {}},
                      {u"Version 2"_s, u"  "_s, at(2025, 3, 9, 0), {}},
                      {u""_s, u"Unnamed"_s, at(2024, 12, 31, 12), {}}};
        const QByteArray pdf = renderReviewLogPdf(r, testPdfFonts());
        QCOMPARE(pdfPageCount(pdf), 1);
        const QString text = pdfText(pdf);
        QVERIFY(text.startsWith(u"REVIEW LOG"_s));
        QVERIFY(text.contains(u"Website Redesign"_s));
        QVERIFY(text.contains(u"CTR-0007 \u00b7 Northstar \u00b7 Working draft"_s));
        QVERIFY(text.contains(u"CTR-0007 \u00b7 Review log"_s));
        // A log that fits on one page carries no page number; the long table below expects "Page 1
        // of N" in its footers.
        QVERIFY(!text.contains(u"Page 1"_s));

        const QString s = squeeze(text);
        QVERIFY(s.contains(u"#DATEAREAFEEDBACKSTATUSRESOLUTION"_s));
        QVERIFY(s.contains(u"1Mar07,2025FeesDeposittoohighResolvedLoweredto40%"_s));
        QVERIFY(s.contains(u"2Mar07,2025General-resolved-"_s));
        QVERIFY(s.contains(u"3-ScopeMorepagesResolved-"_s)); // " Resolved" as stored
        // Newest version first; the date is the recorded calendar day.
        const qsizetype v3 = s.indexOf(u"Dec31,2024Unnamed"_s);
        // The order is the list's, reversed: the last entry comes first although its date, in
        // December 2024, is the earliest.
        const qsizetype v2 = s.indexOf(u"Version2Mar09,2025Noversionnote."_s);
        const qsizetype v1 = s.indexOf(u"Version1Mar07,2025Firstdraft"_s);
        // indexOf gives -1 for a missing row, so v3 > 0 proves the first was found and the chained
        // comparisons prove the other two.
        QVERIFY(v3 > 0 && v2 > v3 && v1 > v2);

        const QMap<QString, QString> info = pdfInfo(pdf);
        QCOMPARE(info.value(u"Title"_s), u"Review log - Website Redesign"_s);
        QCOMPARE(info.value(u"Author"_s), u"Northstar"_s);
        QCOMPARE(info.value(u"Creator"_s), u"Brindle Covenly"_s);
    }

    void emptyListsPrintTheirPlaceholders() {
        const QString text = pdfText(renderReviewLogPdf(ContractRecord{}, testPdfFonts()));
        QVERIFY(text.contains(u"Business Agreement"_s));
        QVERIFY(text.contains(u"CTR-0001 \u00b7 Party A \u00b7 Working draft"_s));
        QVERIFY(text.contains(u"No feedback items recorded."_s));
        QVERIFY(text.contains(u"No saved versions yet."_s));
        QCOMPARE(pdfInfo(renderReviewLogPdf(ContractRecord{}, testPdfFonts())).value(u"Title"_s),
                 u"Review log - Business Agreement"_s);
    }

    void longTableRepeatsItsHeadingOnEveryPage() {
        ContractRecord r;
        for (int i = 0; i < 60; ++i)
            r.feedback.append(
                item(u"Area "_s + QString::number(i + 1),
                     u"Please look again at the wording of this part of the agreement. "_s.repeated(3),
                     u"Open"_s, u"Agreed."_s));
        for (int i = 0; i < 20; ++i)
            r.versions.append({u"Version "_s + QString::number(i + 1), u"Note"_s, at(2025, 1, 1, 0), {}});
        const QByteArray pdf = renderReviewLogPdf(r, testPdfFonts());
        const int pages = pdfPageCount(pdf);
        QVERIFY(pages >= 3);
        QList<int> areas;
        // pdfText counts pages from 1, while renderPage is given 0 for the first page.
        for (int p = 1; p <= pages; ++p) {
            const QString page = squeeze(pdfText(pdf, p));
            QVERIFY2(page.contains(u"CTR-0001\u00b7Reviewlog\u00b7Page%1of%2"_s.arg(p).arg(pages)),
                     qPrintable(page.right(80)));
            bool here = false;
            // The match is case sensitive, so the heading's "AREA" is not counted. In
            // "Area7Pleaselook" the digits end at the P, which gives 7.
            for (const QRegularExpressionMatch& m : QRegularExpression(u"Area(\\d+)"_s).globalMatch(page)) {
                areas << m.captured(1).toInt();
                here = true;
            }
            // A page holding only version rows needs no feedback heading.
            if (here) {
                // The heading comes before the page's first row.
                const qsizetype heading = page.indexOf(u"#DATEAREAFEEDBACKSTATUSRESOLUTION"_s);
                QVERIFY2(heading >= 0 && heading < page.indexOf(u"Pleaselookagain"_s),
                         qPrintable(page.left(120)));
            }
        }
        // Divided only between rows: each item once, in order.
        QList<int> expected;
        for (int i = 1; i <= 60; ++i)
            expected << i;
        // A dropped row would leave a gap in this list, and a row split with its area repeated
        // would add a duplicate.
        QCOMPARE(areas, expected);
    }

    void rowTallerThanAPageIsDividedNotCut() {
        // Far beyond what the editor lets anyone type, but a record file may hold it.
        QStringList words;
        // Numbered words show exactly where one is lost, repeated or out of order.
        for (int i = 1; i <= 1500; ++i)
            words << u"w%1"_s.arg(i);
        ContractRecord r;
        r.feedback = {item(u"Scope"_s, words.join(u' '), u"Open"_s, u"Short."_s),
                      item(u"Fees"_s, u"After."_s, u"Open"_s)};
        const QByteArray pdf = renderReviewLogPdf(r, testPdfFonts());
        QVERIFY(pdfPageCount(pdf) >= 2);
        QString all;
        for (int p = 1; p <= pdfPageCount(pdf); ++p)
            all += pdfText(pdf, p);
        int next = 1;
        // Needs the unsqueezed text: in "w1w2" there is no word boundary before the second w, so
        // it would not match.
        for (const QRegularExpressionMatch& m : QRegularExpression(u"\\bw(\\d+)\\b"_s).globalMatch(all)) {
            QCOMPARE(m.captured(1).toInt(), next);
            ++next;
        }
        // Without this check, text with no matches would pass, since the loop would never run and
        // next would stay 1.
        QCOMPARE(next, 1501);
        QVERIFY(squeeze(pdfText(pdf, 2)).contains(u"#DATEAREAFEEDBACKSTATUSRESOLUTION"_s));
        QVERIFY(all.contains(u"After."_s));
    }

    void statusColourMatchesTheStoredTextExactly_data() {
        QTest::addColumn<QString>("status");
        QTest::addColumn<QColor>("colour");
        // The last two rows expect the same colour as "Open": a different case or a leading space
        // is enough to lose the green of "Resolved".
        QTest::newRow("Resolved") << u"Resolved"_s << QColor(0x15, 0x80, 0x3d);
        QTest::newRow("Declined") << u"Declined"_s << QColor(0xb4, 0x23, 0x18);
        QTest::newRow("In review") << u"In review"_s << QColor(0x8a, 0x5a, 0x00);
        QTest::newRow("Open") << u"Open"_s << QColor(0x29, 0x36, 0x4a);
        QTest::newRow("lower case") << u"resolved"_s << QColor(0x29, 0x36, 0x4a);
        QTest::newRow("leading space") << u" Resolved"_s << QColor(0x29, 0x36, 0x4a);
    }

    void statusColourMatchesTheStoredTextExactly() {
        QFETCH(QString, status);
        QFETCH(QColor, colour);
        ContractRecord r;
        r.feedback = {item(u"Fees"_s, u"Deposit"_s, status)};
        const double scale = 4;
        const QImage page = renderPage(renderReviewLogPdf(r, testPdfFonts()), 0, scale);
        // The darkest pixel of the STATUS column (379 to 435 pt) is the glyphs' own colour.
        QColor darkest(Qt::white);
        // At 4 pixels per point the scan covers x from 1540 to 1735, just inside the column's
        // edges, so ink from neighbouring columns stays out.
        for (int y = int(120 * scale); y < int(260 * scale); ++y)
            for (int x = int(385 * scale); x < int(434 * scale); ++x) {
                const QColor c = page.pixelColor(x, y);
                // Smoothed glyph edges blend with the white page and are lighter than the full
                // colour. If nothing is printed, darkest stays white and no expected colour
                // matches.
                if (c.lightness() < darkest.lightness())
                    darkest = c;
            }
        // Each channel may differ by 6, so an expected red of 21 accepts 15 to 27.
        QVERIFY2(qAbs(darkest.red() - colour.red()) <= 6 && qAbs(darkest.green() - colour.green()) <= 6 &&
                     qAbs(darkest.blue() - colour.blue()) <= 6,
                 qPrintable(darkest.name()));
    }

    void templatesDifferOnlyInTheAccentBar() {
        ContractRecord r;
        r.feedback = {item(u"Fees"_s, u"Deposit"_s, u"Open"_s)};
        QImage pages[3];
        int i = 0;
        for (const QString& templ : {u"classic"_s, u"modern"_s, u"minimal"_s}) {
            // Only the template name changes between renders, so any difference in the images
            // comes from it.
            r.templateName = templ;
            pages[i++] = renderPage(renderReviewLogPdf(r, testPdfFonts()), 0, 1);
        }
        // Cuts the top 13 pixel rows, 13 pt at scale 1, where the accent bar is. The loop variable
        // is a reference, so the cropped image replaces the one in the array.
        for (QImage& page : pages)
            page = page.copy(0, 13, page.width(), page.height() - 13);
        // Image equality is exact to the pixel, so even a slight shift of the text below the bar
        // fails.
        QCOMPARE(pages[0], pages[1]);
        QCOMPARE(pages[0], pages[2]);
    }
};

QTEST_MAIN(TestReviewLogPdf)
#include "tst_pdf_review_log.moc"
