// With only some font files known to fontconfig (a configuration of the test's own): a script whose own
// family is not installed prints in another installed font that has its letters, and a script with no
// font at all prints as U+FFFD and is reported once per run, by the PDF log in the program and on
// standard error by covenly.
#include "PdfReadBack.h"
#include "model/ContractJson.h"
#include "model/ContractRecord.h"
#include "pdf/ContractPdf.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// Debian's fonts-noto-cjk and fonts-noto-core: serif faces for CJK and Armenian, so that the families the
// documents name for them (Noto Sans CJK SC, Noto Sans Armenian) are missing while fonts for their letters
// are not; and Noto Sans, which holds the replacement mark. Nothing has Tamil or Khmer.
const QStringList kVisibleFonts{
    u"/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf"_s,
    u"/usr/share/fonts/truetype/noto/NotoSans-Bold.ttf"_s,
    u"/usr/share/fonts/opentype/noto/NotoSerifCJK-Regular.ttc"_s,
    u"/usr/share/fonts/opentype/noto/NotoSerifCJK-Bold.ttc"_s,
    u"/usr/share/fonts/truetype/noto/NotoSerifArmenian-Regular.ttf"_s,
    u"/usr/share/fonts/truetype/noto/NotoSerifArmenian-Bold.ttf"_s,
};

ContractRecord contract(const QString& title, const QString& partyA) {
    ContractRecord r;
    r.agreementTitle = title;
    r.partyAName = partyA;
    r.contractNumber = u"CTR-2026-018"_s;
    return r;
}

bool usesFontStartingWith(const QByteArray& pdf, const QString& prefix) {
    const QStringList fonts = pdfFontNames(pdf);
    return std::any_of(fonts.begin(), fonts.end(),
                       [&](const QString& font) { return font.section(u'+', -1).startsWith(prefix); });
}

} // namespace

class PdfMissingFontsTest : public QObject {
    Q_OBJECT
    QTemporaryDir dir_;
    QString config_;

private Q_SLOTS:
    void initTestCase() {
        QVERIFY(dir_.isValid());
        QVERIFY(QDir(dir_.path()).mkpath(u"fonts"_s));
        for (const QString& font : kVisibleFonts)
            QVERIFY2(QFile::link(font, dir_.filePath(u"fonts/"_s + QFileInfo(font).fileName())),
                     qPrintable(font));
        config_ = dir_.filePath(u"fonts.conf"_s);
        QFile conf(config_);
        QVERIFY(conf.open(QIODevice::WriteOnly));
        conf.write("<?xml version=\"1.0\"?><fontconfig><dir>" + dir_.filePath(u"fonts"_s).toUtf8() +
                   "</dir><cachedir>" + dir_.filePath(u"cache"_s).toUtf8() + "</cachedir></fontconfig>");
        conf.close();
        // Read when the fallback fonts are first looked up, at the first document below.
        qputenv("FONTCONFIG_FILE", config_.toUtf8());
    }

    void hiddenFamilyTakesAnotherInstalledFont() {
        const QByteArray pdf =
            renderContractPdf(contract(u"北极星 Agreement"_s, u"Նորթսթար"_s), testPdfFonts());
        const QString text = pdfText(pdf);
        QVERIFY2(text.contains(u"北极星 Agreement"_s), qPrintable(text));
        QVERIFY2(text.contains(u"Նորթսթար"_s), qPrintable(text));
        QVERIFY2(!text.contains(QChar(0xFFFD)), qPrintable(text));
        QVERIFY2(usesFontStartingWith(pdf, u"NotoSerifCJK"_s), qPrintable(pdfFontNames(pdf).join(u", "_s)));
        QVERIFY2(usesFontStartingWith(pdf, u"NotoSerifArmenian"_s),
                 qPrintable(pdfFontNames(pdf).join(u", "_s)));
    }

    void scriptWithoutFontIsLoggedOnce() {
        QTest::ignoreMessage(QtWarningMsg, "no installed font has Tamil letters; they print as U+FFFD");
        const QByteArray first = renderContractPdf(contract(u"Agreement"_s, u"சென்னை"_s), testPdfFonts());
        QVERIFY2(pdfText(first).contains(QChar(0xFFFD)), qPrintable(pdfText(first)));
        // The same script in the next document is not reported again.
        QTest::failOnWarning(QRegularExpression(u"Tamil"_s));
        renderContractPdf(contract(u"சென்னை ஒப்பந்தம்"_s, u"சென்னை"_s), testPdfFonts());
    }

    void covenlyWarnsOncePerScript() {
        const QString input = dir_.filePath(u"tamil-khmer.json"_s);
        QFile file(input);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(compactJsonText(toJson(contract(u"ស្ទូឌីយោ 北极星"_s, u"சென்னை"_s))));
        file.close();
        QProcess covenly;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(u"FONTCONFIG_FILE"_s, config_);
        covenly.setProcessEnvironment(env);
        const QString output = dir_.filePath(u"out.pdf"_s);
        covenly.start(QStringLiteral(COVENLY_TOOL), {u"pdf"_s, u"--draft"_s, input, u"-o"_s, output});
        QVERIFY(covenly.waitForFinished(120000));
        QCOMPARE(covenly.exitCode(), 0);
        QStringList warnings =
            QString::fromUtf8(covenly.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
        warnings.sort();
        QCOMPARE(
            warnings,
            QStringList({u"covenly: warning: no installed font has Khmer letters; they print as U+FFFD"_s,
                         u"covenly: warning: no installed font has Tamil letters; they print as U+FFFD"_s}));
        QFile pdf(output);
        QVERIFY(pdf.open(QIODevice::ReadOnly));
        QVERIFY2(pdfText(pdf.readAll()).contains(u"北极星"_s),
                 "the CJK text prints in the installed serif face");
    }
};

QTEST_GUILESS_MAIN(PdfMissingFontsTest)
#include "tst_pdf_missing_fonts.moc"
