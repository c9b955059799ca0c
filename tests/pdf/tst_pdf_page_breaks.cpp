// Page breaks a reader accepts: headings and titles go with what follows them, paragraphs keep two lines
// on either side of a break, the signatures come with the end of the agreement; and where a rule cannot
// hold, the document is still built whole. Checked on the built PDFs, page by page.

#include "PdfReadBack.h"

#include "pdf/ChangesPdf.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfOutput.h"
#include "pdf/ReviewLogPdf.h"
#include "pdf/layout/Box.h"
#include "pdf/layout/Flex.h"
#include "pdf/layout/RichText.h"
#include "pdf/layout/Text.h"

#include <QRegularExpression>
#include <QTest>

#include <functional>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// Words tagged with their paragraph ("p3w17"), so a page's text tells which lines of which paragraph
// it holds.
QString taggedWords(const QString& tag, int count) {
    QStringList words;
    for (int i = 1; i <= count; ++i)
        words << tag + u'w' + QString::number(i);
    return words.join(u' ');
}

// The lines of a page's text holding words of the tag, and the numbers of those words.
struct PageLines {
    int lines = 0;
    QList<int> words;
};

PageLines linesOf(const QString& pageText, const QString& tag) {
    PageLines out;
    const QRegularExpression word(u"\\b"_s + tag + u"w(\\d+)\\b"_s);
    for (const QString& line : pageText.split(u'\n')) {
        bool here = false;
        for (const QRegularExpressionMatch& m : word.globalMatch(line)) {
            out.words << m.captured(1).toInt();
            here = true;
        }
        out.lines += here ? 1 : 0;
    }
    return out;
}

QList<QString> pageTexts(const QByteArray& pdf) {
    QList<QString> pages;
    for (int p = 1; p <= pdfPageCount(pdf); ++p)
        pages << pdfText(pdf, p);
    return pages;
}

// Every word 1..count of the tag once, in order, over all pages.
void expectAllWords(const QList<QString>& pages, const QString& tag, int count) {
    QList<int> seen;
    for (const QString& page : pages)
        seen << linesOf(page, tag).words;
    QList<int> expected;
    for (int i = 1; i <= count; ++i)
        expected << i;
    QCOMPARE(seen, expected);
}

QByteArray layoutPdf(std::vector<layout::NodePtr> blocks) {
    layout::PageSection section;
    section.format.margins = {50, 48, 50, 56};
    section.blocks = std::move(blocks);
    return writePdf(section, testPdfFonts(), {u"Breaks"_s, u"Tests"_s});
}

layout::TextStyle bodyStyle() {
    return {10, {}, layout::FontWeight::Regular, std::nullopt, 7};
}

// The content height of layoutPdf's pages.
constexpr double kContentHeight = 841.8898 - 48 - 56;

ContractRecord contractWith(const QList<AgreementSection>& sections) {
    ContractRecord r;
    r.effectiveDate = u"2025-03-07"_s;
    r.clauses = sections;
    return r;
}

} // namespace

class TestPdfPageBreaks : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A title that keeps with the next block, under fillers that leave between none and a few lines of
    // room for the paragraph after it: the title never ends a page with fewer than two of its lines.
    void titleGoesWithTheFirstLinesOfItsParagraph() {
        const double lineHeight = 17; // 10 pt text with 7 pt between lines
        for (int shortBy = 1; shortBy <= 4; ++shortBy) {
            for (int paragraphWords : {6, 200}) {
                auto title = layout::text(u"TitleKept"_s, bodyStyle());
                title->keep.withNext = 2;
                const QByteArray pdf =
                    layoutPdf({layout::vgap(kContentHeight - shortBy * lineHeight), title,
                               layout::text(taggedWords(u"p"_s, paragraphWords), bodyStyle())});
                const QList<QString> pages = pageTexts(pdf);
                expectAllWords(pages, u"p"_s, paragraphWords);
                for (int p = 0; p < pages.size(); ++p) {
                    if (!pages[p].contains(u"TitleKept"_s))
                        continue;
                    const PageLines with = linesOf(pages[p], u"p"_s);
                    const int all = paragraphWords == 6 ? 1 : 2;
                    QVERIFY2(
                        with.lines >= all,
                        qPrintable(u"short by %1, %2 words: the title has %3 lines on page %4"_s.arg(shortBy)
                                       .arg(paragraphWords)
                                       .arg(with.lines)
                                       .arg(p + 1)));
                }
            }
        }
    }

    // Fillers that leave room for one to five lines at the foot of page 1: a long paragraph never leaves
    // a single line there, nor carries a single one over; its last paragraph line stays with the one
    // before it too.
    void paragraphKeepsTwoLinesOnEitherSideOfABreak() {
        const QString paragraphs = taggedWords(u"a"_s, 90) + u'\n' + taggedWords(u"b"_s, 3);
        for (int room = 1; room <= 40; ++room) {
            const QByteArray pdf = layoutPdf(
                {layout::vgap(kContentHeight - room * 4.25 - 10), layout::text(paragraphs, bodyStyle())});
            const QList<QString> pages = pageTexts(pdf);
            expectAllWords(pages, u"a"_s, 90);
            for (const QString& page : pages) {
                const int lines = linesOf(page, u"a"_s).lines;
                QVERIFY2(lines == 0 || lines >= 2,
                         qPrintable(u"room %1: %2 lines of a on a page"_s.arg(room).arg(lines)));
            }
        }
    }

    // A text of several paragraphs, printed plain or in runs, under fillers that move its page break
    // through every line: no paragraph, first or later, leaves one line at the foot of a page or carries
    // one over, and one of two or three lines stays whole.
    void everyParagraphKeepsItsLinesTogether() {
        const QList<std::pair<QString, int>> paragraphs{
            {u"a"_s, 40}, {u"b"_s, 25}, {u"c"_s, 42}, {u"d"_s, 25}, {u"e"_s, 90}};
        QStringList texts;
        for (const auto& [tag, words] : paragraphs)
            texts << taggedWords(tag, words);
        const QString text = texts.join(u'\n');
        const std::function<layout::NodePtr()> kinds[] = {
            [&] { return layout::text(text, bodyStyle()); },
            [&] {
                return layout::richText({{text, {}}}, bodyStyle());
            }};
        for (const auto& make : kinds) {
            for (int room = 1; room <= 60; ++room) {
                const QList<QString> pages =
                    pageTexts(layoutPdf({layout::vgap(kContentHeight - 120 - room * 4.25), make()}));
                for (const auto& [tag, words] : paragraphs) {
                    expectAllWords(pages, tag, words);
                    int total = 0;
                    for (const QString& page : pages)
                        total += linesOf(page, tag).lines;
                    for (const QString& page : pages) {
                        const int lines = linesOf(page, tag).lines;
                        QVERIFY2(lines == 0 || lines == total || (total >= 4 && lines >= 2),
                                 qPrintable(u"room %1: %2 of %3 lines of %4 on a page"_s.arg(room)
                                                .arg(lines)
                                                .arg(total)
                                                .arg(tag)));
                    }
                }
            }
        }
    }

    // A heading of the changes document goes to the page of its text's first lines, whatever the length
    // of the sections before it.
    void changesHeadingGoesWithItsText() {
        bool headingMoved = false;
        for (int words = 20; words <= 600; words += 13) {
            ContractRecord before;
            before.clauses.append({u"Opening"_s, taggedWords(u"o"_s, words)});
            for (int i = 2; i <= 6; ++i)
                before.clauses.append({u"Section "_s + QString::number(i),
                                       taggedWords(u"s"_s + QString::number(i) + u'x', 60)});
            ContractRecord after = before;
            after.clauses.clear();
            const QList<QString> pages =
                pageTexts(renderChangesPdf({before, after, u"Version 1"_s, u"Version 2"_s}, testPdfFonts()));
            for (int p = 0; p < pages.size(); ++p) {
                for (int i = 2; i <= 6; ++i) {
                    const QString heading = u"REMOVED %1. [deleted: Section %1]"_s.arg(i);
                    if (!pages[p].contains(heading))
                        continue;
                    const QString tag = u"s"_s + QString::number(i) + u'x';
                    QVERIFY2(
                        linesOf(pages[p], tag).lines >= 2,
                        qPrintable(u"%1 words: heading %2 alone on page %3"_s.arg(words).arg(i).arg(p + 1)));
                    headingMoved = headingMoved || (p > 0 && linesOf(pages[p], u"o"_s).lines == 0 &&
                                                    pages[p].indexOf(heading) < pages[p].indexOf(tag));
                }
            }
        }
        QVERIFY(headingMoved);
    }

    // The three rules on a contract: every length of the first section from a few lines to two pages
    // moves the breaks through every place, and none strands a heading, a line or the signatures.
    void contractBreaksWhereAReaderAccepts() {
        int headingsMoved = 0;
        for (int words = 150; words <= 1300; words += 9) {
            const ContractRecord r = contractWith({{u"Opening terms"_s, taggedWords(u"s"_s, words)},
                                                   {u"Clause heading number 2"_s, taggedWords(u"t"_s, 120)},
                                                   {u"Closing terms"_s, taggedWords(u"u"_s, 60)}});
            const QList<QString> pages = pageTexts(renderContractPdf(r, testPdfFonts()));
            expectAllWords(pages, u"t"_s, 120);
            for (int p = 0; p < pages.size(); ++p) {
                const QString& page = pages[p];
                const QString where = u"%1 words, page %2"_s.arg(words).arg(p + 1);
                for (const QString& tag : {u"s"_s, u"t"_s, u"u"_s}) {
                    const int lines = linesOf(page, tag).lines;
                    QVERIFY2(lines == 0 || lines >= 2, qPrintable(where + u": one line of "_s + tag));
                }
                if (page.contains(u"Clause heading number 2"_s)) {
                    QVERIFY2(linesOf(page, u"t"_s).lines >= 2, qPrintable(where + u": heading 02 alone"_s));
                    if (p > 0 && page.indexOf(u"Clause heading number 2"_s) < page.indexOf(u"tw1 "_s) &&
                        linesOf(page, u"s"_s).lines == 0)
                        ++headingsMoved;
                }
                if (page.contains(u"\nSignatures\n"_s))
                    QVERIFY2(linesOf(page, u"u"_s).lines >= 2, qPrintable(where + u": signatures alone"_s));
            }
        }
        // The sweep did put heading 02 at the head of a page.
        QVERIFY(headingsMoved > 0);
    }

    // The last section's end and the signatures: whatever length the last section has, the signatures
    // share their page with at least its last two lines.
    void signaturesComeWithTheLastLines() {
        bool signaturesOnALaterPage = false;
        for (int words = 300; words <= 1000; words += 7) {
            const ContractRecord r = contractWith({{u"Only section"_s, taggedWords(u"z"_s, words)}});
            const QList<QString> pages = pageTexts(renderContractPdf(r, testPdfFonts()));
            expectAllWords(pages, u"z"_s, words);
            for (int p = 0; p < pages.size(); ++p) {
                if (!pages[p].contains(u"\nSignatures\n"_s))
                    continue;
                QVERIFY2(linesOf(pages[p], u"z"_s).lines >= 2, qPrintable(u"%1 words"_s.arg(words)));
                signaturesOnALaterPage = signaturesOnALaterPage || p > 0;
            }
        }
        QVERIFY(signaturesOnALaterPage);
    }

    // "Feedback" and "Saved versions" go with the first row or card under them.
    void reviewLogTitlesGoWithTheirFirstRowOrCard() {
        bool versionsMoved = false;
        for (int items = 1; items <= 40; ++items) {
            ContractRecord r;
            for (int i = 0; i < items; ++i)
                r.feedback.append({u"2025-03-07"_s, u"Area"_s,
                                   u"Please check the wording of this part. "_s.repeated(4), u"Open"_s,
                                   u"Agreed."_s});
            r.versions = {{u"Version one"_s, u"First note"_s, {}, {}}};
            const QList<QString> pages = pageTexts(renderReviewLogPdf(r, testPdfFonts()));
            for (int p = 0; p < pages.size(); ++p) {
                const QString& page = pages[p];
                if (page.contains(u"\nFeedback\n"_s))
                    QVERIFY2(page.contains(u"Please check"_s), qPrintable(u"%1 items"_s.arg(items)));
                if (page.contains(u"Saved versions"_s)) {
                    QVERIFY2(page.contains(u"Version one"_s), qPrintable(u"%1 items"_s.arg(items)));
                    versionsMoved = versionsMoved || (p > 0 && !page.contains(u"Please check"_s));
                }
            }
        }
        QVERIFY(versionsMoved);
    }

    // Rules that cannot hold: a title that keeps with a block taller than a page, a chain of keeping
    // blocks taller than a page, signatures taller than a page after a short text. Each builds, ends,
    // and prints every word.
    void rulesThatCannotHoldFallBackAndEnd() {
        auto keeping = [](const QString& s) {
            auto t = layout::text(s, bodyStyle());
            t->keep.withNext = 2;
            return t;
        };
        layout::BoxStyle framed;
        framed.border = layout::BorderSides::all(layout::Color::rgb(0xdddddd));
        std::vector<layout::NodePtr> blocks{
            layout::vgap(600), keeping(u"TitleA"_s),
            layout::box(framed, layout::text(taggedWords(u"big"_s, 700), bodyStyle()))};
        for (int i = 0; i < 60; ++i)
            blocks.push_back(keeping(u"chain"_s + QString::number(i) + u' ' +
                                     taggedWords(u"c"_s + QString::number(i) + u'x', 12)));
        blocks.push_back(layout::text(taggedWords(u"end"_s, 30), bodyStyle()));
        auto tall = layout::text(taggedWords(u"sig"_s, 900), bodyStyle());
        auto tallBox = layout::box(framed, tall);
        tallBox->keep.withPrevious = 2;
        blocks.push_back(tallBox);
        const QByteArray pdf = layoutPdf(std::move(blocks));
        const QList<QString> pages = pageTexts(pdf);
        QVERIFY(pages.size() >= 4);
        QString all = pages.join(u'\n');
        QVERIFY(all.contains(u"TitleA"_s));
        expectAllWords(pages, u"end"_s, 30);
        for (int i = 0; i < 60; ++i)
            QVERIFY(all.contains(u"chain"_s + QString::number(i) + u' '));
        // A framed block taller than a page is cut at the page as before; its first words are printed.
        QVERIFY(all.contains(u"bigw1 "_s));
        QVERIFY(all.contains(u"sigw1 "_s));
    }

    // A section heading with an empty body and the signatures: the heading still reaches the page of the
    // signatures rather than ending a page alone.
    void emptyLastSectionKeepsItsHeadingWithTheSignatures() {
        for (int words = 300; words <= 900; words += 11) {
            const ContractRecord r = contractWith(
                {{u"Long section"_s, taggedWords(u"l"_s, words)}, {u"Heading without text"_s, u""_s}});
            const QList<QString> pages = pageTexts(renderContractPdf(r, testPdfFonts()));
            for (const QString& page : pages)
                if (page.contains(u"Heading without text"_s))
                    QVERIFY2(page.contains(u"\nSignatures\n"_s), qPrintable(u"%1 words"_s.arg(words)));
        }
    }
};

QTEST_GUILESS_MAIN(TestPdfPageBreaks)
#include "tst_pdf_page_breaks.moc"
