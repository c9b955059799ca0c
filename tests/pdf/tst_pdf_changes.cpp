#include "PdfReadBack.h"

#include "model/ContractJson.h"
#include "pdf/ChangesPdf.h"
#include "pdf/PdfTheme.h"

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

bool reddish(QRgb p) {
    return qRed(p) > qGreen(p) + 60 && qRed(p) > qBlue(p) + 60;
}

bool bluish(QRgb p) {
    return qBlue(p) > qRed(p) + 60 && qBlue(p) > qGreen(p) + 20;
}

// Whether some pixel row in the band of the word's height (0 top, 1 bottom) is drawn across the whole word
// in the colour: a line drawn through or under it, not the gaps between letters.
bool lineAcross(const QImage& page, double scale, const QRectF& word, double from, double to,
                bool (*colour)(QRgb)) {
    const int left = int(std::ceil(word.left() * scale)) + 1;
    const int right = int(std::floor(word.right() * scale)) - 1;
    const int top = int(std::floor((word.top() + from * word.height()) * scale));
    const int bottom = int(std::ceil((word.top() + to * word.height()) * scale));
    for (int y = top; y <= bottom; ++y) {
        int covered = 0;
        for (int x = left; x <= right; ++x)
            covered += colour(page.pixel(x, y)) ? 1 : 0;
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
    ContractRecord after = before;
    after.partyBEmail = u"legal@acme.test"_s;
    after.clauses[0].body = u"Payment is due within fortyfive days of each invoice."_s;
    after.clauses.append({u"Hosting"_s, u"One year of hosting is included."_s});
    after.feedback[0].status = u"Resolved"_s;
    return {before, after, u"Version 2"_s, u"Working draft"_s};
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
        QVERIFY(text.contains(u"ops@acme.test \u2192 legal@acme.test"_s));
        QVERIFY(text.contains(u"CHANGED 1. Fees"_s));
        QVERIFY(text.contains(u"ADDED 3. Hosting"_s));
        QVERIFY(text.contains(u"Payment is due within thirty fortyfive days"_s));
        QVERIFY(text.contains(u"Status: Open \u2192 Resolved"_s));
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
        QVERIFY2(text.contains(u"Five pages and a contact form. page."_s), qPrintable(text));
    }

    void strikesDeletionsAndUnderlinesInsertions() {
        const QByteArray pdf = renderChangesPdf(changedPair(), testPdfFonts());
        const QList<PdfWord> words = pdfWords(pdf, 1);
        const QRectF deleted = boxOf(words, u"thirty"_s);
        const QRectF inserted = boxOf(words, u"fortyfive"_s);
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

    void saysWhenNothingChanged() {
        ChangesInput same = changedPair();
        same.after = deepCopy(same.before);
        const QByteArray pdf = renderChangesPdf(same, testPdfFonts());
        const QString text = pdfText(pdf);
        QVERIFY(text.contains(u"No differences."_s));
        QVERIFY(!text.contains(u"Sections"_s));
    }

    void namesTheFileAfterTheContract() {
        ContractRecord r;
        r.contractNumber = u"CTR 0007/B"_s;
        QCOMPARE(changesFileName(r), u"CTR-0007-B-changes.pdf"_s);
        r.contractNumber.clear();
        r.agreementTitle = u"Web site"_s;
        QCOMPARE(changesFileName(r), u"Web-site-changes.pdf"_s);
    }
};

QTEST_GUILESS_MAIN(TestChangesPdf)
#include "tst_pdf_changes.moc"
