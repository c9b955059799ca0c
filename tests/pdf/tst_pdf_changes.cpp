#include "PdfReadBack.h"

#include "fonts/FallbackFonts.h"
#include "model/ContractJson.h"
#include "pdf/ChangesPdf.h"
#include "pdf/PdfTheme.h"
#include "pdf/layout/Document.h"
#include "pdf/layout/FontFiles.h"
#include "pdf/layout/RichText.h"

#include <QProcess>
#include <QTemporaryFile>

#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

QRectF boxOf(const QList<PdfWord>& words, const QString& word) {
    for (const PdfWord& w : words) {
        if (w.text == word)
            return w.box;
    }
    return {};
}

// Red has to lead both other channels by more than 60, so (200, 40, 40) passes, while grey and
// black text have equal channels and fail.
bool reddish(QRgb p) {
    return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
}

// The margin over green is only 20, so that blues with a good deal of green still count: (0, 120,
// 150) passes.
bool bluish(QRgb p) {
    return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 20;
}

// Whether some pixel row in the band of the word's height (0 top, 1 bottom) is drawn across the whole word
// in the colour: a line drawn through or under it, not the gaps between letters.
bool lineAcross(const QImage& page, double scale, const QRectF& word, double from, double to,
                bool (*colour)(QRgb)) {
    // Moves one pixel in from each side, because the columns at the word's edges may be covered
    // only in part.
    const int left = int(std::ceil(word.left() * scale)) + 1;
    const int right = int(std::floor(word.right() * scale)) - 1;
    // With the word's top at 100, a height of 10 and a scale of 4, the band from 0.35 to 0.75
    // covers rows 414 to 430.
    const int top = int(std::floor((word.top() + from * word.height()) * scale));
    const int bottom = int(std::ceil((word.top() + to * word.height()) * scale));
    for (int y = top; y <= bottom; ++y) {
        int covered = 0;
        for (int x = left; x <= right; ++x)
            covered += colour(page.pixel(x, y)) ? 1 : 0;
        // Five per cent of the row may miss the colour: a word 40 pixels wide needs 38 matching
        // pixels.
        if (covered >= (right - left + 1) * 95 / 100)
            return true;
    }
    return false;
}

ChangesInput changedPair() {
    ContractRecord before = blankContract();
    before.agreementTitle = u"Website Redesign"_s;
    before.contractNumber = u"CTR-0007"_s;
    before.partyAName = u"Northstar"_s;
    before.partyBName = u"Acme"_s;
    before.partyBEmail = u"ops@acme.test"_s;
    before.clauses = {{u"Fees"_s, u"Payment is due within thirty days of each invoice."_s},
                      {u"Scope"_s, u"Five pages and a contact form."_s}};
    before.feedback = {{u"2026-03-02"_s, u"Fees"_s, u"Can we pay later?"_s, u"Open"_s, QString()}};
    // The second record starts with the first one's values, so the four edits below are the only
    // differences: one field, one changed section, one added section and one feedback item. The
    // summary line checked in the tests counts exactly these.
    ContractRecord after = before;
    after.partyBEmail = u"legal@acme.test"_s;
    after.clauses[0].body = u"Payment is due within fortyfive days of each invoice."_s;
    after.clauses.append({u"Hosting"_s, u"One year of hosting is included."_s});
    after.feedback[0].status = u"Resolved"_s;
    return {before, after, u"Version 2"_s, u"Working draft"_s};
}

// The pair with the body of its first section changed from `before` to `after`.
ChangesInput bodyChanged(const QString& before, const QString& after) {
    ChangesInput pair = changedPair();
    pair.before.clauses[0].body = before;
    pair.after = deepCopy(pair.before);
    pair.after.clauses[0].body = after;
    return pair;
}

// The file with its streams uncompressed, as qpdf writes it for reading.
QByteArray uncompressed(const QByteArray& pdf) {
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    QProcess qpdf;
    qpdf.start(u"qpdf"_s, {u"--qdf"_s, u"--object-streams=disable"_s, file.fileName(), u"-"_s});
    qpdf.waitForFinished(-1);
    return qpdf.readAllStandardOutput();
}

// A paragraph of struck-through and underlined runs in three scripts, long enough to wrap, with or
// without their text-layer labels.
layout::NodePtr markedParagraph(bool labelled) {
    const layout::TextLabel deleted =
        labelled ? layout::TextLabel{u"[deleted: "_s, u"]"_s} : layout::TextLabel{};
    const layout::TextLabel inserted =
        labelled ? layout::TextLabel{u"[inserted: "_s, u"]"_s} : layout::TextLabel{};
    const auto run = [](const QString& text, layout::TextDecoration decoration, layout::TextLabel label) {
        const layout::Color color =
            decoration == layout::TextDecoration::StrikeThrough ? kDanger : layout::Color::rgb(0x1f5fbf);
        return layout::TextRun{text, decoration == layout::TextDecoration::None ? kBody : color,
                               layout::FontWeight::Regular, decoration, label};
    };
    using layout::TextDecoration;
    return layout::richText(
        {run(u"The fee is USD "_s, TextDecoration::None, {}),
         run(u"6,000. Payment is due within thirty days of every invoice that"_s,
             TextDecoration::StrikeThrough, deleted),
         run(u" "_s, TextDecoration::None, {}), run(u"5,730. and a"_s, TextDecoration::Underline, inserted),
         run(u" \u05ea\u05e9\u05dc\u05d5\u05dd "_s, TextDecoration::None, {}),
         run(u"\u05e9\u05dc\u05d5\u05e9\u05d9\u05dd"_s, TextDecoration::StrikeThrough, deleted),
         run(u" "_s, TextDecoration::None, {}),
         run(u"\u0e1c\u0e39\u0e49\u0e23\u0e31\u0e1a\u0e08\u0e49\u0e32\u0e07"_s, TextDecoration::Underline,
             inserted)},
        themeStyle(7.8, TextOptions().lineHeight(1.45)));
}

QByteArray markedParagraphPdf(bool labelled) {
    layout::PageSection section;
    section.format.width = 200;
    section.format.height = 200;
    section.format.margins = layout::Edges::all(20);
    section.blocks = {markedParagraph(labelled)};
    const PdfFontSet& fonts = testPdfFonts();
    layout::registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
    return layout::renderPdf(section, pdfFamilyList());
}

} // namespace

class TestChangesPdf : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readsBackTitleSummaryAndChanges() {
        const QByteArray pdf = renderChangesPdf(changedPair(), testPdfFonts());
        const QString text = pdfText(pdf);
        QVERIFY(text.startsWith(u"CHANGES"_s));
        QVERIFY(text.contains(u"Changes from Version 2 to Working draft"_s));
        QVERIFY(text.contains(u"CTR-0007 \u00b7 Website Redesign \u00b7 Northstar \u00b7 Acme"_s));
        QVERIFY(
            text.contains(u"1 section changed, 1 section added; 1 field changed; 1 feedback item changed"_s));
        QVERIFY(text.contains(u"Party B email"_s));
        QVERIFY(text.contains(u"[deleted: ops@acme.test] \u2192 [inserted: legal@acme.test]"_s));
        QVERIFY(text.contains(u"CHANGED 1. Fees"_s));
        QVERIFY(text.contains(u"ADDED 3. [inserted: Hosting]"_s));
        QVERIFY(text.contains(u"[inserted: One year of hosting is included.]"_s));
        QVERIFY(text.contains(u"Payment is due within [deleted: thirty] [inserted: fortyfive] days"_s));
        QVERIFY(text.contains(u"Status: [deleted: Open] \u2192 [inserted: Resolved]"_s));
        // The key only shows what the marks look like.
        QVERIFY(text.contains(u"Key: inserted, deleted"_s));
        QVERIFY(text.contains(u"CTR-0007 \u00b7 Changes"_s));

        const QMap<QString, QString> info = pdfInfo(pdf);
        QCOMPARE(info.value(u"Title"_s), u"Changes - Website Redesign"_s);
        QCOMPARE(info.value(u"Author"_s), u"Northstar"_s);
        QCOMPARE(info.value(u"Creator"_s), u"Brindle Covenly"_s);
    }

    // A replaced last word has no space after it: the deleted and the inserted word still read apart.
    void separatesADeletedWordFromTheInsertedOneAfterIt() {
        ChangesInput pair = changedPair();
        pair.after.clauses[1].body = u"Five pages and a contact page."_s;
        const QString text = pdfText(renderChangesPdf(pair, testPdfFonts()));
        QVERIFY2(text.contains(u"Five pages and a contact [deleted: form.] [inserted: page.]"_s),
                 qPrintable(text));
    }

    void strikesDeletionsAndUnderlinesInsertions() {
        const QByteArray pdf = renderChangesPdf(changedPair(), testPdfFonts());
        const QList<PdfWord> words = pdfWords(pdf, 1);
        const QRectF deleted = boxOf(words, u"[deleted: thirty]"_s);
        const QRectF inserted = boxOf(words, u"[inserted: fortyfive]"_s);
        const QRectF kept = boxOf(words, u"Payment"_s);
        QVERIFY(!deleted.isEmpty() && !inserted.isEmpty() && !kept.isEmpty());
        constexpr double scale = 4;
        const QImage page = renderPage(pdf, 0, scale);

        // Struck through in the danger colour: a red line across the middle, none below.
        QVERIFY(lineAcross(page, scale, deleted, 0.35, 0.75, reddish));
        QVERIFY(!lineAcross(page, scale, deleted, 0.8, 1.2, reddish));
        // Underlined in the accent colour: a blue line below the middle, none through it.
        QVERIFY(lineAcross(page, scale, inserted, 0.75, 1.2, bluish));
        QVERIFY(!lineAcross(page, scale, inserted, 0.35, 0.65, bluish));
        // Unchanged words carry no line at all.
        const auto anyInk = [](QRgb p) { return qGray(p) < 200; };
        QVERIFY(!lineAcross(page, scale, kept, 0.3, 1.2, anyInk));
    }

    // Copied or read aloud, each deleted and inserted run says what it is, whole across line breaks and
    // in every script, one glyph long or many.
    void readsDeletedAndInsertedRunsAsSuch_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::addColumn<QString>("read");
        QTest::addRow("amount") << u"The project fee is USD 6,000. A deposit is due."_s
                                << u"The project fee is USD 5,730. A deposit is due."_s
                                << u"USD [deleted: 6,000.] [inserted: 5,730.] A deposit"_s;
        QTest::addRow("short word") << u"Pay fi now."_s << u"Pay fl now."_s
                                    << u"Pay [deleted: fi] [inserted: fl] now."_s;
        const QString longer = u"within thirty days of receipt of each invoice issued by the studio for work "
                               u"done in the month before, by bank transfer to the account it names"_s;
        QTest::addRow("wrapped") << u"Payment is due "_s + longer + u"."_s << u"Payment is due on signing."_s
                                 << u"Payment is due [deleted: "_s + longer + u".] [inserted: on signing.]"_s;
        QTest::addRow("Thai") << u"\u0e1c\u0e39\u0e49\u0e23\u0e31\u0e1a\u0e08\u0e49\u0e32\u0e07 \u0e01"_s
                              << u"\u0e1c\u0e39\u0e49\u0e23\u0e31\u0e1a\u0e08\u0e49\u0e32\u0e07 \u0e02"_s
                              << u"\u0e1c\u0e39\u0e49\u0e23\u0e31\u0e1a\u0e08\u0e49\u0e32\u0e07 "
                                 u"[deleted: \u0e01] [inserted: \u0e02]"_s;
    }
    void readsDeletedAndInsertedRunsAsSuch() {
        QFETCH(QString, before);
        QFETCH(QString, after);
        QFETCH(QString, read);
        const QByteArray pdf = renderChangesPdf(bodyChanged(before, after), testPdfFonts());
        const QString text = pdfText(pdf).simplified();
        QVERIFY2(text.contains(read), qPrintable(text));
        // The labels never enter a font's own map of its glyphs: a reader
        // that knows no replacement text reads the visible letters, here as everywhere else.
        // The Unicode maps' entries are <glyph> <UTF-16 hex>.
        const QByteArray files = uncompressed(pdf).toLower();
        QVERIFY(files.contains("beginbfchar"));
        for (const QString& word : {u"[deleted: "_s, u"[inserted: "_s}) {
            const QByteArray utf16 = QByteArray(reinterpret_cast<const char*>(word.utf16()), word.size() * 2);
            QByteArray bigEndian;
            for (qsizetype i = 0; i < utf16.size(); i += 2)
                bigEndian += utf16.mid(i + 1, 1) + utf16.mid(i, 1);
            QVERIFY2(!files.contains("> <" + bigEndian.toHex()), qPrintable(word));
        }
        QVERIFY2(pdfCheckFindings(pdf).isEmpty(), qPrintable(pdfCheckFindings(pdf)));
    }

    // Right to left, the label's words stand beside the run's words, which keep their own order.
    void readsRightToLeftRunsInTheirOwnOrder() {
        const QString thirty = u"\u05e9\u05dc\u05d5\u05e9\u05d9\u05dd"_s;
        const QString forty = u"\u05d0\u05e8\u05d1\u05e2\u05d9\u05dd"_s;
        const QString pay = u"\u05ea\u05e9\u05dc\u05d5\u05dd \u05ea\u05d5\u05da "_s;
        const QString text = pdfText(renderChangesPdf(
            bodyChanged(pay + thirty + u" \u05d9\u05d5\u05dd."_s, pay + forty + u" \u05d9\u05d5\u05dd."_s),
            testPdfFonts()));
        QString reversed = thirty;
        std::reverse(reversed.begin(), reversed.end());
        QVERIFY2(text.contains(thirty) && text.contains(forty) && !text.contains(reversed), qPrintable(text));
        QVERIFY(text.contains(u"deleted:"_s) && text.contains(u"inserted:"_s));
    }

    // The labels are in the text layer alone: the page is the same to the pixel, its lines where they
    // were, at screen and print resolutions.
    void labelsLeaveThePageAsItWas() {
        const QByteArray labelled = markedParagraphPdf(true);
        const QByteArray plain = markedParagraphPdf(false);
        QVERIFY(pdfText(labelled).contains(u"[deleted: 6,000."_s));
        QVERIFY(!pdfText(plain).contains(u"deleted"_s));
        QVERIFY(pdfText(plain, 1).count(u'\n') > 3); // the runs wrap across lines
        for (const int dpi : {100, 300}) {
            const QImage expected = renderPageWithPoppler(plain, 0, dpi);
            QVERIFY(!expected.isNull());
            QCOMPARE(renderPageWithPoppler(labelled, 0, dpi), expected);
        }
    }

    void saysWhenNothingChanged() {
        ChangesInput same = changedPair();
        // A separate copy with equal content: the comparison has to find no difference by value.
        same.after = deepCopy(same.before);
        const QByteArray pdf = renderChangesPdf(same, testPdfFonts());
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"No differences."_s));
        // The section heading must go as well, not stand above an empty list.
        QVERIFY(!text.contains(u"Sections"_s));
    }

    void namesTheFileAfterTheContract() {
        ContractRecord r;
        r.contractNumber = u"CTR 0007/B"_s;
        // The space and the slash each become a hyphen. Without a contract number, the title takes
        // its place below.
        QCOMPARE(changesFileName(r), u"CTR-0007-B-changes.pdf"_s);
        r.contractNumber.clear();
        r.agreementTitle = u"Web site"_s;
        QCOMPARE(changesFileName(r), u"Web-site-changes.pdf"_s);
    }
};

QTEST_GUILESS_MAIN(TestChangesPdf)
#include "tst_pdf_changes.moc"
