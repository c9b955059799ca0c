// Every script of the interface languages, and Hebrew, Greek, Thai, Armenian and Georgian, prints in the
// named fallback font made for it; emoji print as outline glyphs; a character no font has prints as one
// replacement mark; and the footer keeps its two texts apart in every script.
#include "PdfReadBack.h"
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
        QTest::newRow("Arabic") << u"استوديو نورثستار"_s << u"NotoSansArabic-Bold"_s;
        QTest::newRow("Urdu, heh goal") << u"معاہدہ نمونہ"_s << u"NotoSansArabic-Bold"_s;
        QTest::newRow("Hebrew") << u"סטודיו נורת׳סטאר"_s << u"NotoSansHebrew-Bold"_s;
        QTest::newRow("Cyrillic") << u"Студия Нортстар"_s << u"NotoSans-Bold"_s;
        QTest::newRow("Greek") << u"Στούντιο Νόρθσταρ"_s << u"NotoSans-Bold"_s;
        QTest::newRow("Devanagari") << u"नॉर्थस्टार स्टूडियो"_s << u"NotoSansDevanagari-Bold"_s;
        QTest::newRow("Bengali") << u"নর্থস্টার স্টুডিও"_s << u"NotoSansBengali-Bold"_s;
        QTest::newRow("Thai") << u"สตูดิโอ นอร์ทสตาร์"_s << u"NotoSansThai-Bold"_s;
        QTest::newRow("Armenian") << u"Նորթսթար ստուդիա"_s << u"NotoSansArmenian-Bold"_s;
        QTest::newRow("Georgian") << u"ნორთსტარ სტუდია"_s << u"NotoSansGeorgian-Bold"_s;
        QTest::newRow("Japanese") << u"ノーススター・スタジオ"_s << u"NotoSansCJKjp-Bold"_s;
        QTest::newRow("Korean") << u"노스스타 스튜디오"_s << u"NotoSansCJKjp-Bold"_s;
        QTest::newRow("Chinese") << u"北极星工作室"_s << u"NotoSansCJKjp-Bold"_s;
        QTest::newRow("Vietnamese") << u"Xưởng thiết kế Bắc Đẩu"_s << u"PublicSans-Bold"_s;
        QTest::newRow("emoji") << u"Northstar \U0001F389"_s << u"Symbola"_s;
    }
    void eachScriptUsesItsFont() {
        QFETCH(QString, name);
        QFETCH(QString, font);
        const QByteArray pdf = contractWithPartyA(name);
        const QStringList fonts = pdfFontNames(pdf);
        QVERIFY2(usesFont(fonts, font), qPrintable(fonts.join(u", "_s)));
        // Nothing outside the named set, whatever else the machine has.
        for (const QString& used : fonts) {
            const QString plain = used.section(u'+', -1);
            QVERIFY2(plain.startsWith(u"PublicSans-"_s) || plain.startsWith(u"NotoSans"_s) ||
                         plain == u"Symbola"_s,
                     qPrintable(plain));
        }
        // Extraction spaces some clusters apart; the letters themselves come back in order.
        QVERIFY2(squeeze(pdfText(pdf)).contains(squeeze(name)), qPrintable(pdfText(pdf)));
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
