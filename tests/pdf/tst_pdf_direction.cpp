// A paragraph that starts right to left is aligned at the right edge of its box and wraps from there,
// in the agreement, the review log and the changes document alike, while a left-to-right paragraph
// beside it keeps to the left edge.
#include "PdfReadBack.h"

#include "model/ContractRecord.h"
#include "pdf/ChangesPdf.h"
#include "pdf/ContractPdf.h"
#include "pdf/ReviewLogPdf.h"

#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

struct Extent {
    double left = 1e9;
    double right = -1e9;
};

// The horizontal extent of each line of the words that pass `pick`, top to bottom. pdftotext gives a
// right-to-left word letter by letter; the letters of one line still share its top.
template <typename Pick> QList<Extent> linesOf(const QList<PdfWord>& words, Pick pick) {
    QMap<int, Extent> lines;
    for (const PdfWord& w : words) {
        if (w.text.isEmpty() || !pick(w.text))
            continue;
        Extent& line = lines[int(std::lround(w.box.top()))];
        line.left = std::min(line.left, w.box.left());
        line.right = std::max(line.right, w.box.right());
    }
    return lines.values();
}

// The changes document reads an inserted line as one word, "[inserted: …]": its first letter decides.
bool rightToLeft(const QString& word) {
    const QString letters = QString(word).remove(u"[inserted: "_s);
    if (letters.isEmpty())
        return false;
    const QChar::Direction d = letters.front().direction();
    return d == QChar::DirR || d == QChar::DirAL;
}

// A long paragraph of `word`, a one-word paragraph `last` after it, then a short and a long Latin one.
QString mixedText(const QString& word, const QString& last) {
    return (word + u' ').repeated(70).trimmed() + u'\n' + last + u"\nlast\n"_s +
           u"left "_s.repeated(70).trimmed();
}

QByteArray documentWith(const QString& kind, const QString& text) {
    ContractRecord r;
    r.partyAName = u"Northstar"_s;
    if (kind == u"agreement"_s) {
        r.clauses = {{u"Scope"_s, text}};
        return renderContractPdf(r, testPdfFonts());
    }
    if (kind == u"review log"_s) {
        r.feedback = {{u"2026-03-02"_s, u"Scope"_s, text, u"Open"_s, QString()}};
        return renderReviewLogPdf(r, testPdfFonts());
    }
    ContractRecord after = r;
    after.clauses = {{u"Scope"_s, text}};
    return renderChangesPdf({r, after, u"Version 1"_s, u"Working draft"_s}, testPdfFonts());
}

} // namespace

class PdfDirectionTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void rightToLeftParagraphsAlignRight_data() {
        QTest::addColumn<QString>("kind");
        QTest::addColumn<QString>("word");
        QTest::addColumn<QString>("last");
        for (const QString& kind : {u"agreement"_s, u"review log"_s, u"changes"_s}) {
            QTest::newRow(qPrintable(kind + u", Hebrew"_s)) << kind << u"מסמך"_s << u"סוף"_s;
            QTest::newRow(qPrintable(kind + u", Arabic"_s)) << kind << u"عقد"_s << u"نهاية"_s;
        }
    }
    void rightToLeftParagraphsAlignRight() {
        QFETCH(QString, kind);
        QFETCH(QString, word);
        QFETCH(QString, last);
        const QList<PdfWord> words = pdfWords(documentWith(kind, mixedText(word, last)), 1);
        // The long paragraph's lines, then the one-word paragraph's.
        const QList<Extent> rtl = linesOf(words, rightToLeft);
        const QList<Extent> ltr = linesOf(words, [](const QString& w) { return w.contains(u"left"_s); });
        const QList<Extent> latinAlone =
            linesOf(words, [](const QString& w) { return w.contains(u"last"_s); });
        QVERIFY2(rtl.size() >= 3 && ltr.size() >= 2 && latinAlone.size() == 1,
                 qPrintable(u"%1 %2"_s.arg(rtl.size()).arg(ltr.size())));
        const double leftEdge = ltr.front().left;
        const double rightEdge = rtl.front().right;
        QVERIFY(rightEdge - leftEdge > 100);
        // Every wrapped line of the right-to-left paragraph starts at the right edge, as the Latin
        // paragraph's lines start at the left one.
        for (const Extent& line : rtl)
            QVERIFY2(qAbs(line.right - rightEdge) < 1, qPrintable(u"%1 %2"_s.arg(line.right).arg(rightEdge)));
        for (const Extent& line : ltr)
            QVERIFY(qAbs(line.left - leftEdge) < 1);
        // A paragraph of one word shows which edge it keeps to.
        const Extent alone = rtl.back();
        QVERIFY2(alone.left > rightEdge - 60, qPrintable(u"%1 %2"_s.arg(alone.left).arg(rightEdge)));
        QVERIFY(qAbs(latinAlone.front().left - leftEdge) < 1);
        QVERIFY(latinAlone.front().right < leftEdge + 60);
    }
};

QTEST_GUILESS_MAIN(PdfDirectionTest)
#include "tst_pdf_direction.moc"
