// Every script in modern use prints in the fallback font made for it, and a text whose letters tell its
// language in that language's face (CJK forms, Nastaliq); emoji print as outline glyphs; a character no
// font has prints as one replacement mark; and the footer keeps its two texts apart in every script. The
// text layer gives every script back as it was written, marks sit on their letters, and fallback fonts
// keep the line pitch.
#include "PdfReadBack.h"
#include "ScriptSamples.h"
#include "fonts/FallbackFonts.h"
#include "fonts/FallbackScripts.h"
#include "model/ContractRecord.h"
#include "pdf/ContractPdf.h"

#include <QRegularExpression>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

QByteArray contractWithPartyA(const QString& name) {
    ContractRecord r;
    r.partyAName = name;
    r.contractNumber = u"CTR-2026-018"_s;
    return renderContractPdf(r, testPdfFonts());
}

QByteArray contractWith(const QString& title, const QString& body) {
    ContractRecord r;
    r.contractNumber = u"CTR-2026-018"_s;
    r.agreementTitle = title;
    r.clauses = {{u"Terms"_s, body}};
    return renderContractPdf(r, testPdfFonts());
}

// The horizontal and vertical extent of the ink inside `area` (points) of the page image.
QRect inkBox(const QImage& page, const QRectF& area, double scale) {
    const QRect pixels = QRectF(area.topLeft() * scale, area.bottomRight() * scale).toRect() & page.rect();
    QRect ink;
    for (int y = pixels.top(); y <= pixels.bottom(); ++y)
        for (int x = pixels.left(); x <= pixels.right(); ++x)
            if (qGray(page.pixel(x, y)) < 160)
                ink |= QRect(x, y, 1, 1);
    return ink;
}

// The top of every line that holds the word, from the first page, in order.
QList<double> lineTops(const QByteArray& pdf, const QString& word) {
    QList<double> tops;
    for (const PdfWord& w : pdfWords(pdf, 1))
        if (w.text == word && (tops.isEmpty() || w.box.top() > tops.last() + 0.5))
            tops.append(w.box.top());
    return tops;
}

QString squeeze(QString s) {
    return s.remove(QRegularExpression(u"\\s+"_s));
}

bool usesFont(const QStringList& fonts, const QString& name) {
    for (const QString& font : fonts)
        if (font.section(u'+', -1) == name)
            return true;
    return false;
}

// The widest run of white columns between ink in the footer's row band of the page image.
int widestInnerGap(const QImage& page, int top, int bottom) {
    QList<bool> ink(page.width(), false);
    for (int y = top; y < bottom; ++y)
        for (int x = 0; x < page.width(); ++x)
            if (qGray(page.pixel(x, y)) < 235)
                ink[x] = true;
    const qsizetype first = ink.indexOf(true);
    const qsizetype last = ink.lastIndexOf(true);
    int widest = 0, run = 0;
    for (qsizetype x = first; x >= 0 && x <= last; ++x) {
        run = ink[x] ? 0 : run + 1;
        widest = std::max(widest, run);
    }
    return widest;
}

} // namespace

class PdfScriptsTest : public QObject {
    Q_OBJECT
private Q_SLOTS:
    void eachScriptUsesItsFont_data() {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("font");
        QTest::addColumn<QString>("avoided");
        QTest::addColumn<bool>("inOrder"); // only the absence of replacement marks is checked otherwise
        for (const ScriptSample& sample : scriptSamples())
            QTest::newRow(qPrintable(sample.row))
                << sample.name << sample.font << sample.avoided << sample.inOrder;
    }
    void eachScriptUsesItsFont() {
        QFETCH(QString, name);
        QFETCH(QString, font);
        QFETCH(QString, avoided);
        QFETCH(bool, inOrder);
        const QByteArray pdf = contractWithPartyA(name);
        const QStringList fonts = pdfFontNames(pdf);
        QVERIFY2(usesFont(fonts, font), qPrintable(fonts.join(u", "_s)));
        // Nothing outside the named set, whatever else the machine has.
        for (const QString& used : fonts) {
            const QString plain = used.section(u'+', -1);
            QVERIFY2(plain.startsWith(u"PublicSans-"_s) || plain.startsWith(u"Noto"_s) ||
                         plain == u"Symbola"_s,
                     qPrintable(plain));
            QVERIFY2(avoided.isEmpty() || !plain.startsWith(avoided), qPrintable(fonts.join(u", "_s)));
        }
        QVERIFY2(!pdfText(pdf).contains(QChar(0xFFFD)), qPrintable(pdfText(pdf)));
        // Extraction spaces some clusters apart; the letters themselves come back in order.
        if (inOrder)
            QVERIFY2(squeeze(pdfText(pdf)).contains(squeeze(name)), qPrintable(pdfText(pdf)));
    }

    // Every script of the fallback table has a font here (the run dependencies install them all), and a
    // letter of each prints as itself, not as U+FFFD.
    void everyFallbackScriptPrints() {
        QCOMPARE(missingScripts(), QStringList());
        QStringList letters;
        for (const FallbackScript& script : fallbackScripts())
            letters.append(QString::fromUcs4(&script.sample, 1));
        const QString text = pdfText(contractWithPartyA(letters.join(u' ')));
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text));
        for (const QString& letter : letters)
            QVERIFY2(text.contains(letter), qPrintable(letter + u" in "_s + text));
    }

    // Digits and punctuation inside a Cyrillic name stay in Public Sans, which covers them.
    void publicSansKeepsWhatItCovers() {
        const QByteArray pdf = contractWithPartyA(u"Студия 2026"_s);
        QVERIFY(usesFont(pdfFontNames(pdf), u"NotoSans-Bold"_s));
        ContractRecord digitsOnly;
        digitsOnly.partyAName = u"2026"_s;
        const QStringList latin = pdfFontNames(renderContractPdf(digitsOnly, testPdfFonts()));
        for (const QString& font : latin)
            QVERIFY2(font.section(u'+', -1).startsWith(u"PublicSans-"_s), qPrintable(font));
    }

    // Each cluster of glyphs maps to all of its characters, so a search or a copy finds the word whole
    // where a mark on its own would come out beside its letter or on the next line.
    void textLayerGivesTheInputBack_data() {
        QTest::addColumn<QString>("text");
        QTest::newRow("Thai") << u"ผู้รับจ้าง ผู้ว่าจ้าง"_s;
        QTest::newRow("Devanagari") << u"वह काम देगा"_s;
        QTest::newRow("combining marks") << u"ɛ̃ ɔ̃; q̣̇ x̣̂"_s;
    }
    void textLayerGivesTheInputBack() {
        QFETCH(QString, text);
        const QByteArray pdf = contractWith(text, text);
        QCOMPARE(pdfText(pdf).count(text), 2);
    }

    // A letter and its marks are set in one font that places the marks on the letter: the ink of the
    // letter with its marks is centred where the letter alone is, and taller.
    void marksSitOnTheirLetters_data() {
        QTest::addColumn<QString>("marked");
        QTest::addColumn<QString>("bare");
        QTest::newRow("letter from a fallback font, tilde from the first") << u"ɛ̃"_s << u"ɛ"_s;
        QTest::newRow("open o with tilde") << u"ɔ̃"_s << u"ɔ"_s;
        QTest::newRow("two marks the first font cannot place") << u"q̣̇"_s << u"q"_s;
        QTest::newRow("dot below and circumflex") << u"x̣̂"_s << u"x"_s;
    }
    void marksSitOnTheirLetters() {
        QFETCH(QString, marked);
        QFETCH(QString, bare);
        const double scale = 4;
        auto titleInk = [scale](const QString& title) {
            const QByteArray pdf = contractWith(title, u"Body."_s);
            QRectF box;
            for (const PdfWord& w : pdfWords(pdf, 1))
                if (w.text == title)
                    box = w.box;
            if (box.isEmpty())
                return QRect();
            // The line's full height holds the marks; room beside the letter holds a mark set apart.
            return inkBox(renderPage(pdf, 0, scale), box.adjusted(-box.width(), 0, box.width(), 0), scale);
        };
        const QRect withMarks = titleInk(marked);
        const QRect alone = titleInk(bare);
        QVERIFY(!withMarks.isEmpty() && !alone.isEmpty());
        const double shift = (withMarks.left() + withMarks.right() - alone.left() - alone.right()) / 2.0;
        QVERIFY2(qAbs(shift) <= alone.width() / 10.0,
                 qPrintable(u"centre %1 px beside the letter's, %2 px wide"_s.arg(shift).arg(alone.width())));
        QVERIFY(withMarks.height() > alone.height());
    }

    // A form feed, a vertical tab, a bell or an escape in a text prints as a space, not as a box
    // showing its code.
    void controlCharactersPrintAsSpaces() {
        const QByteArray pdf =
            contractWith(u"Terms"_s, u"Form\ffeed, vertical\vtab, bell\aand escape\x1b\u0085end."_s);
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"Form feed, vertical tab, bell and escape end."_s), qPrintable(text));
    }

    // Lines keep the pitch of the style's own font where a fallback font with taller metrics (Hebrew,
    // Arabic) prints part of them: in a title of one line and in a wrapped paragraph.
    void fallbackFontsKeepTheLinePitch() {
        const QByteArray latin =
            contractWith(u"Service Agreement Terms"_s, u"Payment terms apply in full. "_s.repeated(40));
        const QByteArray mixed =
            contractWith(u"Service שירות خدمة Agreement"_s, u"Payment שירות خدمة in full. "_s.repeated(40));
        const QList<double> latinTops = lineTops(latin, u"This"_s) + lineTops(latin, u"Payment"_s);
        const QList<double> mixedTops = lineTops(mixed, u"This"_s) + lineTops(mixed, u"Payment"_s);
        QVERIFY(latinTops.size() > 4);
        QCOMPARE(mixedTops.size(), latinTops.size());
        // The introduction under the title starts where it does under a Latin title, and every line of
        // the paragraph follows at the same pitch.
        for (qsizetype i = 0; i < latinTops.size(); ++i)
            QVERIFY2(qAbs(mixedTops[i] - latinTops[i]) < 0.01,
                     qPrintable(u"line %1: %2 against %3"_s.arg(i).arg(mixedTops[i]).arg(latinTops[i])));
    }

    void uncoveredCharacterPrintsOneReplacementMark() {
        const QByteArray pdf = contractWithPartyA(u"Before\uE000After"_s);
        QVERIFY2(pdfText(pdf).contains(u"Before\uFFFDAfter"_s), qPrintable(pdfText(pdf)));
    }

    void footerTextsKeepApart_data() {
        QTest::addColumn<QString>("name");
        QTest::newRow("Arabic") << u"استوديو نورثستار"_s;
        QTest::newRow("Hebrew") << u"סטודיו נורת׳סטאר"_s;
        QTest::newRow("long Latin") << u"A very long business name that goes on and on "_s.repeated(6);
    }
    void footerTextsKeepApart() {
        QFETCH(QString, name);
        const QByteArray pdf = contractWithPartyA(name);
        const double scale = 4;
        const QImage page = renderPage(pdf, 0, scale);
        // The footer's text line sits in the last 56 pt margin's first 30 pt above the page bottom margin.
        const int bottom = int((841.8898 - 56) * scale);
        const int top = int((841.8898 - 56 - 14) * scale);
        QVERIFY2(widestInnerGap(page, top, bottom) >= int(12 * scale),
                 qPrintable(QString::number(widestInnerGap(page, top, bottom))));
        // A long name takes one line (cut with an ellipsis) on every page: the footer's ink is one line high.
        for (int p = 0; p < pdfPageCount(pdf); ++p) {
            const QImage footer = renderPage(pdf, p, scale);
            int firstInk = -1, lastInk = -1;
            for (int y = int((841.8898 - 56 - 40) * scale); y < bottom; ++y)
                for (int x = 0; x < footer.width(); ++x)
                    if (qGray(footer.pixel(x, y)) < 235) {
                        firstInk = firstInk < 0 ? y : firstInk;
                        lastInk = y;
                        break;
                    }
            QVERIFY2(lastInk - firstInk < int(10 * scale), qPrintable(QString::number(lastInk - firstInk)));
        }
    }
};

QTEST_GUILESS_MAIN(PdfScriptsTest)
#include "tst_pdf_scripts.moc"
