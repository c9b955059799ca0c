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

// A fontconfig configuration that reads only `folder`, into which `fonts` are linked.
QString fontConfiguration(const QString& folder, const QStringList& fonts) {
    QDir().mkpath(folder + u"/fonts"_s);
    for (const QString& font : fonts)
        if (!QFile::link(font, folder + u"/fonts/"_s + QFileInfo(font).fileName()))
            qFatal("cannot link %s", qPrintable(font));
    const QString config = folder + u"/fonts.conf"_s;
    QFile conf(config);
    if (!conf.open(QIODevice::WriteOnly))
        qFatal("cannot write %s", qPrintable(config));
    conf.write("<?xml version=\"1.0\"?><fontconfig><dir>" + QFile::encodeName(folder) +
               "/fonts</dir><cachedir>" + QFile::encodeName(folder) + "/cache</cachedir></fontconfig>");
    return config;
}

struct Run {
    int code = -1;
    QStringList warnings; // the lines on standard error, sorted
    QString text;         // of the PDF written
};

// covenly's PDF of the contract under the font configuration, with a cache folder of `cache`.
Run covenlyPdf(const QString& folder, const ContractRecord& record, const QString& config,
               const QString& cache) {
    const QString input = folder + u"/contract.json"_s;
    QFile file(input);
    if (!file.open(QIODevice::WriteOnly) || file.write(compactJsonText(toJson(record))) < 0)
        qFatal("cannot write %s", qPrintable(input));
    file.close();
    QProcess covenly;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(u"FONTCONFIG_FILE"_s, config);
    env.insert(u"XDG_CACHE_HOME"_s, cache);
    covenly.setProcessEnvironment(env);
    const QString output = folder + u"/out.pdf"_s;
    covenly.start(QStringLiteral(COVENLY_TOOL), {u"pdf"_s, u"--draft"_s, input, u"-o"_s, output});
    if (!covenly.waitForFinished(120000))
        return {};
    Run run;
    run.code = covenly.exitStatus() == QProcess::NormalExit ? covenly.exitCode() : -1;
    run.warnings = QString::fromUtf8(covenly.readAllStandardError()).split(u'\n', Qt::SkipEmptyParts);
    run.warnings.sort();
    QFile pdf(output);
    if (pdf.open(QIODevice::ReadOnly))
        run.text = pdfText(pdf.readAll());
    return run;
}

QString warningFor(const QString& script) {
    return u"covenly: warning: no installed font has "_s + script + u" letters; they print as U+FFFD"_s;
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
        config_ = fontConfiguration(dir_.filePath(u"some"_s), kVisibleFonts);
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
        const Run run = covenlyPdf(dir_.path(), contract(u"ស្ទូឌីយោ 北极星"_s, u"சென்னை"_s), config_,
                                   dir_.filePath(u"cache"_s));
        QCOMPARE(run.code, 0);
        QCOMPARE(run.warnings, QStringList({warningFor(u"Khmer"_s), warningFor(u"Tamil"_s)}));
        QVERIFY2(run.text.contains(u"北极星"_s), qPrintable(run.text));
    }

    // A run keeps what it found for the next; a font gone since (its package removed) is looked for again
    // and reported, not taken from the earlier run.
    void fontRemovedSinceTheLastRunIsReported() {
        QStringList every;
        for (const QString& folder :
             {u"/usr/share/fonts/truetype/noto"_s, u"/usr/share/fonts/opentype/noto"_s,
              u"/usr/share/fonts/truetype/ancient-scripts"_s})
            for (const QFileInfo& font : QDir(folder).entryInfoList(QDir::Files))
                every.append(font.filePath());
        const QString folder = dir_.filePath(u"every"_s);
        const QString config = fontConfiguration(folder, every);
        const QString cache = dir_.filePath(u"every-cache"_s);
        const ContractRecord tamil = contract(u"Agreement"_s, u"சென்னை"_s);
        const Run first = covenlyPdf(folder, tamil, config, cache);
        QCOMPARE(first.warnings, QStringList());
        QVERIFY2(!first.text.contains(QChar(0xFFFD)), qPrintable(first.text));
        for (const QString& name : QDir(folder + u"/fonts"_s).entryList({u"*Tamil*"_s}))
            QVERIFY(QFile::remove(folder + u"/fonts/"_s + name));
        const Run second = covenlyPdf(folder, tamil, config, cache);
        QCOMPARE(second.warnings, QStringList({warningFor(u"Tamil"_s)}));
    }
};

QTEST_GUILESS_MAIN(PdfMissingFontsTest)
#include "tst_pdf_missing_fonts.moc"
