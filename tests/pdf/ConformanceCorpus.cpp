/*
 * Builds a fixed set of labelled PDFs by running the agreement, review log and changes renderers
 * over contracts chosen to stretch them. build() makes each contract in memory or reads it from
 * the fixture folder, renders it at once with the shared test fonts, and appends the bytes with a
 * label. conformanceCorpus() runs build() once and hands out the same list from then on. Nothing
 * is judged here; a caller loops over the list and uses the label to say which document failed.
 */
#include "ConformanceCorpus.h"

#include "PdfReadBack.h"
#include "ScriptSamples.h"
#include "fonts/FallbackScripts.h"
#include "model/ContractJson.h"
#include "model/ContractStyle.h"
#include "model/SampleContract.h"
#include "pdf/ChangesPdf.h"
#include "pdf/ContractPdf.h"
#include "pdf/ReviewLogPdf.h"
#include "support/MaximalContract.h"

#include <QBuffer>
#include <QDir>
#include <QFile>
#include <QImage>

namespace covenly::test {

using namespace Qt::StringLiterals;

namespace {

QByteArray fileBytes(const QString& path) {
    QFile file(path);
    // qFatal ends the process, so a fixture that cannot be opened stops the run instead of
    // becoming an empty logo or contract.
    if (!file.open(QIODevice::ReadOnly))
        qFatal("missing fixture %s", qPrintable(path));
    return file.readAll();
}

// A logo with a gradient of transparency, which the PDF carries as an image with a soft mask.
QString translucentPngLogo() {
    QImage image(160, 58, QImage::Format_ARGB32);
    // Alpha grows from left to right by integer division: column 0 gets 0, column 80 gets 127 and
    // the last, 159, gets 253, so no column is fully opaque.
    for (int x = 0; x < image.width(); ++x)
        for (int y = 0; y < image.height(); ++y)
            image.setPixel(x, y, qRgba(200, 40, 30, x * 255 / image.width()));
    QBuffer png;
    png.open(QIODevice::WriteOnly);
    image.save(&png, "PNG");
    return QString::fromLatin1(png.data().toBase64());
}

// The two sides differ in an e-mail address, two clause bodies, one added clause and one feedback
// status. Hebrew stands only in the earlier text and Thai only in the later, so removed and
// inserted words both need fallback glyphs.
ChangesInput changedSides() {
    ContractRecord before = sampleContract();
    before.clauses = {{u"Fees"_s, u"Payment is due within thirty days of each invoice."_s},
                      {u"Scope"_s, u"Five pages and a contact form. \u05ea\u05e9\u05dc\u05d5\u05dd"_s}};
    before.feedback = {{u"2026-03-02"_s, u"Fees"_s, u"Can we pay later?"_s, u"Open"_s, QString()}};
    ContractRecord after = deepCopy(before);
    after.partyBEmail = u"legal@acme.test"_s;
    after.clauses[0].body = u"Payment is due within fortyfive days of each invoice."_s;
    after.clauses[1].body = u"Five pages. \u0e1c\u0e39\u0e49\u0e23\u0e31\u0e1a\u0e08\u0e49\u0e32\u0e07"_s;
    after.clauses.append({u"Hosting"_s, u"One year of hosting is included."_s});
    after.feedback[0].status = u"Resolved"_s;
    return {before, after, u"Version 2"_s, u"Working draft"_s};
}

QList<CorpusDocument> build() {
    const PdfFontSet& fonts = testPdfFonts();
    QList<CorpusDocument> corpus;
    // Renders straight away, so a caller may change or drop its record afterwards. The label gains
    // a prefix, as in "agreement, no author".
    const auto contract = [&](const QString& name, const ContractRecord& record) {
        corpus.append({u"agreement, "_s + name, renderContractPdf(record, fonts)});
    };

    for (const QStringView style : {kClassicTemplate, kModernTemplate, kMinimalTemplate}) {
        ContractRecord r = sampleContract();
        r.templateName = style.toString();
        contract(style.toString() + u" template"_s, r);
    }
    ContractRecord translucent = sampleContract();
    translucent.templateName = kModernTemplate.toString();
    translucent.logo = translucentPngLogo();
    contract(u"translucent PNG logo"_s, translucent);
    for (const QString& file : {u"cmyk-yellow-on-blue.jpg"_s, u"ycck-yellow-on-blue.jpg"_s}) {
        ContractRecord r = sampleContract();
        r.logo = QString::fromLatin1(fileBytes(QStringLiteral(COVENLY_FIXTURES "/logo/") + file).toBase64());
        contract(file, r);
    }

    // These records start from defaults rather than the sample contract; only the first party's
    // name, written in the script, and the number are set.
    for (const ScriptSample& sample : scriptSamples()) {
        ContractRecord r;
        r.partyAName = sample.name;
        r.contractNumber = u"CTR-2026-018"_s;
        contract(sample.row, r);
    }
    QStringList letters;
    // Each sample is one code point; fromUcs4 makes a surrogate pair of it when it lies above
    // U+FFFF.
    for (const FallbackScript& script : fallbackScripts())
        letters.append(QString::fromUcs4(&script.sample, 1));
    ContractRecord everyScript;
    everyScript.agreementTitle = letters.join(u' ');
    // The extra letters carry combining marks and have no precomposed form in Unicode, so the
    // marks must be placed on their base glyphs.
    everyScript.clauses = {{u"Terms"_s, letters.join(u' ') + u" \u025b\u0303 \u0254\u0303; q\u0323\u0307"_s}};
    contract(u"every fallback script"_s, everyScript);
    const QDir fixtures(QStringLiteral(COVENLY_FIXTURES "/pdf"));
    // Sorting by name keeps the order the same on every file system. A new file that matches the
    // pattern joins the corpus with no change here.
    for (const QString& file : fixtures.entryList({u"script-*.json"_s}, QDir::Files, QDir::Name))
        contract(file, fromJson(parseJsonText(fileBytes(fixtures.filePath(file))).value()));

    // Markup and characters XML cannot carry, in the title and the author the metadata repeats.
    ContractRecord hostile = sampleContract();
    hostile.agreementTitle = u"Terms <b>&amp;</b> \"quoted\" 'single' \u0007bell\u001b \uFFFF end"_s;
    // An XML parser reads a raw CR LF as a single LF, so this line break also tests whether the
    // author agrees between the metadata and the document information.
    hostile.partyAName = u"A & B <Studio>\r\nLtd"_s;
    contract(u"markup in the title and author"_s, hostile);
    ContractRecord anonymous = sampleContract();
    anonymous.partyAName.clear();
    contract(u"no author"_s, anonymous);

    const ContractRecord maximal = testing::maximalContract();
    contract(u"40 sections"_s, maximal);
    corpus.append({u"review log, 60 items"_s, renderReviewLogPdf(maximal, fonts)});
    corpus.append({u"review log, sample"_s, renderReviewLogPdf(sampleContract(), fonts)});

    corpus.append({u"changes"_s, renderChangesPdf(changedSides(), fonts)});
    // The largest contract, built with other arguments, serves as the earlier side; `maximal` is
    // the later one.
    const ContractRecord maximalBefore = testing::maximalContract(u'y', 1);
    corpus.append({u"changes, 40 sections"_s,
                   renderChangesPdf({maximalBefore, maximal, u"Version 1"_s, u"Working draft"_s}, fonts)});
    return corpus;
}

} // namespace

const QList<CorpusDocument>& conformanceCorpus() {
    static const QList<CorpusDocument> corpus = build();
    return corpus;
}

} // namespace covenly::test
