// The documents as assistive technology reads them: the structure tree and its rules, the reading order,
// and the signature fields a reader signs in.

#include "PdfReadBack.h"
#include "StructureText.h"
#include "UaClauses.h"

#include "fonts/FallbackFonts.h"
#include "model/SampleContract.h"
#include "pdf/ArtifactMarking.h"
#include "pdf/ContractPdf.h"
#include "pdf/PdfError.h"
#include "pdf/PdfFinishing.h"
#include "pdf/ReviewLogPdf.h"
#include "pdf/TagFinishing.h"
#include "pdf/layout/Document.h"
#include "pdf/layout/Tags.h"
#include "pdf/layout/Text.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <QBuffer>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

// A small PNG, for the logo.
QString pngLogo() {
    // The record takes its logo as text, so the PNG is encoded in memory and handed over as
    // Base64; no file is needed.
    QImage image(12, 8, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return QString::fromLatin1(bytes.toBase64());
}

// Works on its own copy of the record and replaces whatever feedback it had. The texts count from
// 0 and the status alternates, so 60 items give "Item 0" to "Item 59", the even ones Open and the
// odd ones Resolved.
ContractRecord withFeedback(ContractRecord r, int items) {
    r.feedback.clear();
    for (int i = 0; i < items; ++i)
        r.feedback.append({u"2027-01-04"_s, u"Fees"_s,
                           u"Item %1 asks for a change of the payment wording."_s.arg(i),
                           i % 2 ? u"Resolved"_s : u"Open"_s, u"Reworded."_s});
    return r;
}

// Entries of the read-back have the form "type: text". The match includes the colon and space, so
// asking for "P" does not pick up another type that begins with P. The cut drops both as well:
// "H1: Fees" gives "Fees".
QStringList elementsOfType(const QStringList& read, const QString& type) {
    QStringList out;
    for (const QString& line : read)
        if (line.startsWith(type + u": "_s))
            out << line.mid(type.size() + 2);
    return out;
}

// Runs a command line tool and returns its output with the error stream merged in, so a failed
// check can print the tool's own message. A program that cannot be started or takes over 60
// seconds ends the whole test run; an exit code other than 0 does not, so callers that care pass
// `exitCode` and check it.
QString run(const QString& program, const QStringList& arguments, int* exitCode = nullptr) {
    QProcess p;
    p.setProcessChannelMode(QProcess::MergedChannels);
    p.start(program, arguments);
    if (!p.waitForFinished(60000))
        qFatal("%s did not finish", qPrintable(program));
    if (exitCode)
        *exitCode = p.exitCode();
    return QString::fromUtf8(p.readAll());
}

} // namespace

// Qt Test runs each private slot as a test of its own, and a slot whose name ends in _data
// supplies the rows for the slot it is named after. The tests share no state: each renders the
// documents it needs.
class TestPdfTags : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void checkerFindsWhatCairoAloneLeavesOut() {
        // The bare layout output: no language, nothing marked as an artifact, figures without text.
        ContractRecord r = sampleContract();
        r.logo = pngLogo();
        layout::PageSection section;
        // One block is a Figure without a text alternative and the other has no tag at all, so a
        // single page breaks both rules.
        section.blocks = {layout::tagged("Figure", layout::text(u"x"_s, {})), layout::text(u"outside"_s, {})};
        const QStringList found = uaViolations(layout::renderPdf(section, pdfFamilyList()));
        // Exactly one finding has to match each phrase: none means the checker misses the fault,
        // two that it reports it twice.
        for (const QString& expected : {u"no /Lang"_s, u"neither in the structure nor artifacts"_s,
                                        u"Figure has no /Alt"_s, u"DisplayDocTitle"_s})
            QVERIFY2(found.filter(expected).size() == 1, qPrintable(found.join(u'\n')));
    }

    void sampleReadsInItsReadingOrder() {
        ContractRecord r = sampleContract();
        r.logo = pngLogo();
        const QStringList read = structureText(renderContractPdf(r, testPdfFonts()));
        const QStringList expectedStart{
            u"Figure: "_s,
            u"P: Northstar Studio"_s,
            u"P: 128 Market Street\nSan Francisco, CA 94105\nUnited States"_s,
            u"Span: hello@northstar-studio.example   Ostrane"_s,
            u"Link: "_s,
            u"P: AGREEMENT"_s,
            u"P: CTR-2026-018"_s,
        };
        // Line breaks are dropped from both sides, so the place where the address wraps does not
        // matter. Joining the seven entries into one string makes a failure show the whole
        // sequence rather than one entry.
        QCOMPARE(read.mid(0, 7).join(u" | "_s).remove(u'\n'), expectedStart.join(u" | "_s).remove(u'\n'));
        QCOMPARE(elementsOfType(read, u"H1"_s), QStringList{r.agreementTitle});
        // Each section reads as its number and title, then its text, in the contract's order.
        const QStringList headings =
            elementsOfType(read, u"Span"_s).filter(QRegularExpression(u"^\\d\\d$"_s));
        // A Span of exactly two digits is taken for a section number, so there must be as many of
        // them as there are clauses.
        QCOMPARE(headings.size(), r.clauses.size());
        const qsizetype first = read.indexOf(u"Span: "_s + r.clauses[0].title);
        QCOMPARE(read[first - 1], u"Span: 01"_s);
        QVERIFY(read[first + 1].startsWith(u"P: "_s + r.clauses[0].body.left(40)));
        // The signature fields sit in each party's signature block, before its signatory.
        const qsizetype fieldA = read.indexOf(u"Form: Party A signature"_s);
        const qsizetype fieldB = read.indexOf(u"Form: Party B signature"_s);
        // A field that is not found has index -1 and fails one of these comparisons, so the
        // lookups after this line never start from a missing field.
        QVERIFY(fieldA > read.indexOf(u"H2: Signatures"_s) && fieldB > fieldA);
        QCOMPARE(read[fieldA + 1], u"P: "_s + r.partyASignatory);
        QCOMPARE(read[fieldB + 1], u"P: "_s + r.partyBSignatory);
        QCOMPARE(read.last(), u"P: Date: ____________________"_s);
    }

    void blocksDividedByPageBreaksStayOneElement() {
        // A section body longer than a page, and a table over several pages.
        ContractRecord r = sampleContract();
        // 200 sentences are enough to carry the paragraph over two page breaks, which the page
        // count below confirms before anything else is concluded from it.
        r.clauses = {{u"Long"_s, QString(u"Every word of this clause is read once. "_s).repeated(200)}};
        const QByteArray contract = renderContractPdf(r, testPdfFonts());
        QVERIFY(pdfPageCount(contract) >= 3);
        const QStringList bodies = elementsOfType(structureText(contract), u"P"_s).filter(u"Every word"_s);
        QCOMPARE(bodies.size(), 1);
        // Every repetition has to be in that one element, so no sentence is lost or read twice
        // where a page ends.
        QCOMPARE(bodies[0].count(u"read once."_s), 200);

        const QByteArray log = renderReviewLogPdf(withFeedback(sampleContract(), 60), testPdfFonts());
        QVERIFY(pdfPageCount(log) >= 3);
        const QStringList read = structureText(log);
        // The heading row, repeated on every page, is read once; each item once, in order.
        QCOMPARE(elementsOfType(read, u"TH"_s),
                 (QStringList{u"#"_s, u"DATE"_s, u"AREA"_s, u"FEEDBACK"_s, u"STATUS"_s, u"RESOLUTION"_s}));
        // Only the cells of the number column consist of digits alone: the dates have hyphens, and
        // the item texts have words around their number. Sixty matches running from 1 to 60 show
        // that no row is dropped or repeated at a page break.
        QStringList numbers;
        for (const QString& cell : elementsOfType(read, u"TD"_s))
            if (QRegularExpression(u"^\\d+$"_s).match(cell).hasMatch())
                numbers << cell;
        QCOMPARE(numbers.size(), 60);
        QCOMPARE(numbers.first(), u"1"_s);
        QCOMPARE(numbers.last(), u"60"_s);
        QVERIFY(uaViolations(log).isEmpty());
    }

    void textInAnotherLanguageSaysWhichOne() {
        ContractRecord r = sampleContract();
        // Japanese by its kana; Hebrew and Thai by their scripts, each written for one language; Latin and
        // a mix of scripts tell nothing.
        r.clauses = {{u"Terms"_s, u"本契約は日本法に準拠します。"_s},
                     {u"More"_s, u"Plain English text."_s},
                     {u"Hebrew"_s, u"סטודיו נורת׳סטאר, 2027."_s},
                     {u"Thai"_s, u"ผู้รับจ้าง ผู้ว่าจ้าง"_s},
                     {u"Mixed"_s, u"Northstar סטודיו"_s}};
        QPDF pdf;
        const QByteArray bytes = renderContractPdf(r, testPdfFonts());
        // qpdf reads from this buffer without copying it, so `bytes` has to stay unchanged while
        // the objects are looked at.
        pdf.processMemoryFile("lang.pdf", bytes.constData(), size_t(bytes.size()));
        QStringList languages;
        // A structure element has both its type in /S and, where set, its language in /Lang. The
        // document's own /Lang sits in the catalog, which has no /S, so it is not counted.
        for (QPDFObjectHandle o : pdf.getAllObjects())
            if (o.isDictionary() && o.getKey("/S").isName() && o.getKey("/Lang").isString())
                languages << QString::fromStdString(o.getKey("/S").getName() + ' ' +
                                                    o.getKey("/Lang").getUTF8Value());
        // The objects come in file order, not reading order, so the list is sorted before
        // comparing. Three entries for five clauses mean that the English and the mixed one carry
        // no language of their own.
        languages.sort();
        QCOMPARE(languages, (QStringList{u"/P he"_s, u"/P ja"_s, u"/P th"_s}));
    }

    void aTreeThatDoesNotMatchTheLayoutIsRefused() {
        layout::PageSection section;
        section.blocks = {layout::tagged("P", layout::text(u"one"_s, {})),
                          layout::tagged("H1", layout::text(u"two"_s, {}))};
        layout::TagLog log;
        const QByteArray raw = layout::renderPdf(section, pdfFamilyList(), &log);
        // The log as recorded has to pass first; otherwise the refusals below could have another
        // cause than the changed records.
        QVERIFY(!finishedPdf(raw, {tagFinishing(log.tags, "en")}).isEmpty());
        std::vector<layout::TagRecord> swapped = log.tags;
        // Swapping two records keeps their number the same, so this is refused for the order
        // alone; the shortened list below is refused for its length.
        std::swap(swapped[1], swapped[2]);
        QVERIFY_THROWS_EXCEPTION(PdfError, finishedPdf(raw, {tagFinishing(swapped, "en")}));
        std::vector<layout::TagRecord> shorter(log.tags.begin(), log.tags.end() - 1);
        QVERIFY_THROWS_EXCEPTION(PdfError, finishedPdf(raw, {tagFinishing(shorter, "en")}));
    }

    void artifactsStayWellNested_data() {
        QTest::addColumn<QString>("content");
        QTest::addColumn<QString>("marked");
        // In the expected strings "|" stands between operators. The mark opens before the path is
        // begun, not before the fill, because PDF allows no marked content operator between
        // building a path and painting it. The colour setting stays outside.
        QTest::newRow("fill between saves")
            << u"q 1 0 0 rg 0 0 5 5 re f Q"_s << u"q|1 0 0 rg|/Artifact BMC|0 0 5 5 re|f|EMC|Q"_s;
        // Inside a text object the mark opens and closes between BT and ET, so the two kinds of
        // pair never cross. The sequence with an MCID belongs to the structure and is left as it
        // is.
        QTest::newRow("text beside a sequence")
            << u"BT /F1 1 Tf (a) Tj ET /P <</MCID 0>> BDC BT (b) Tj ET EMC 0 0 1 1 re f"_s
            << u"BT|/F1 1 Tf|/Artifact BMC|(a) Tj|EMC|ET|/P <</MCID 0>> BDC|BT|(b) Tj|ET|EMC|/Artifact BMC|0 0 1 1 re|f|EMC"_s;
        // A sequence without an MCID is not part of the structure, so the artifact goes around it
        // whole and its replacement text is inside too.
        QTest::newRow("a cluster's text outside the structure")
            << u"BT /Span <</ActualText (fi)>> BDC (a) Tj EMC ET"_s
            << u"BT|/Artifact BMC|/Span <</ActualText (fi)>> BDC|(a) Tj|EMC|EMC|ET"_s;
        // Saving, colour and matrix operators draw nothing, so no empty artifact is added.
        QTest::newRow("nothing drawn") << u"q 1 0 0 1 5 5 cm Q"_s << u"q|1 0 0 1 5 5 cm|Q"_s;
        // The bytes after ID are image data. Here they begin with a Q that must not be taken for a
        // restore, so the image from BI to EI stays one piece.
        QTest::newRow("an inline image, its data looking like operators")
            << u"q BI /W 2 /H 1 /BPC 8 /CS /G ID Q\x01 EI Q"_s
            << u"q|/Artifact BMC|BI /W 2 /H 1 /BPC 8 /CS /G ID Q\x01 EI|EMC|Q"_s;
        QTest::newRow("marked already")
            << u"q /Artifact BMC 0 0 5 5 re f EMC Q"_s << u"q|/Artifact BMC|0 0 5 5 re|f|EMC|Q"_s;
        // The existing artifact ends at its EMC, so the drawing after it needs a mark of its own.
        QTest::newRow("an artifact with properties, then a drawing")
            << u"/Artifact <</Type /Pagination>> BDC 0 0 5 5 re f EMC 1 1 2 2 re f"_s
            << u"/Artifact <</Type /Pagination>> BDC|0 0 5 5 re|f|EMC|/Artifact BMC|1 1 2 2 re|f|EMC"_s;
    }

    void artifactsStayWellNested() {
        QFETCH(QString, content);
        QFETCH(QString, marked);
        const QString out = QString::fromStdString(markedAsArtifacts(content.toStdString()));
        // The marked content comes out with one operator to a line; the line breaks become "|" to
        // match the rows.
        QCOMPARE(out.trimmed().split(u'\n').join(u'|'), marked);
    }

    void signatureFieldsAreUnsignedAndTakeASignature() {
        const QByteArray pdf = renderContractPdf(sampleContract(), testPdfFonts());
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString in = dir.filePath(u"in.pdf"_s);
        QFile file(in);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(pdf);
        // Closing writes out what is still buffered, so pdfsig finds the complete file.
        file.close();
        int code = 0;
        QCOMPARE(run(u"pdfsig"_s, {in}, &code).count(u"The signature form field is not signed."_s), 2);

        // A self-signed certificate in a fresh NSS database.
        const QString db = dir.filePath(u"nss"_s);
        QVERIFY(QDir().mkpath(db));
        // The empty password keeps certutil from stopping to ask for one.
        run(u"certutil"_s, {u"-N"_s, u"-d"_s, db, u"--empty-password"_s}, &code);
        QCOMPARE(code, 0);
        // certutil would otherwise ask for random keystrokes to make the key; the file given with
        // -z stands in for them.
        QFile noise(dir.filePath(u"noise"_s));
        QVERIFY(noise.open(QIODevice::WriteOnly));
        noise.write(QByteArray(512, 'n') + QByteArray::number(QDateTime::currentMSecsSinceEpoch()));
        noise.close();
        const QString made = run(u"certutil"_s,
                                 {u"-S"_s,
                                  u"-d"_s,
                                  db,
                                  u"-n"_s,
                                  u"signer"_s,
                                  u"-s"_s,
                                  u"CN=Test Signer"_s,
                                  u"-x"_s,
                                  u"-t"_s,
                                  u"CTu,Cu,Cu"_s,
                                  u"-k"_s,
                                  u"rsa"_s,
                                  u"-g"_s,
                                  u"2048"_s,
                                  u"-v"_s,
                                  u"12"_s,
                                  u"--keyUsage"_s,
                                  u"digitalSignature,nonRepudiation"_s,
                                  u"-z"_s,
                                  noise.fileName()},
                                 &code);
        QVERIFY2(code == 0, qPrintable(made));

        const QString out = dir.filePath(u"signed.pdf"_s);
        // The field is chosen by name, the same name the structure tree reads out for it. The
        // result goes to a new file, and `in` stays unsigned.
        const QString signing = run(
            u"pdfsig"_s,
            {u"-nssdir"_s, db, u"-nick"_s, u"signer"_s, u"-sign"_s, u"Party A signature"_s, in, out}, &code);
        QVERIFY2(code == 0, qPrintable(signing));
        const QString verified = run(u"pdfsig"_s, {u"-nssdir"_s, db, out}, &code);
        QVERIFY2(verified.contains(u"Signature Validation: Signature is Valid."_s), qPrintable(verified));
        // The signature has to cover the whole file, not only be valid for a part of it.
        QVERIFY2(verified.contains(u"Total document signed"_s), qPrintable(verified));
        QVERIFY2(verified.contains(u"Signer Certificate Common Name: Test Signer"_s), qPrintable(verified));

        QFile signedFile(out);
        QVERIFY(signedFile.open(QIODevice::ReadOnly));
        const QByteArray signedPdf = signedFile.readAll();
        // Signing may add to the file but must leave its text and its structure tree reading as
        // before.
        QCOMPARE(pdfText(signedPdf), pdfText(pdf));
        QCOMPARE(structureText(signedPdf), structureText(pdf));
    }

    void unsignedFieldsChangeNoPixel() {
        // The widgets' appearance is empty: the rendered page is the page without the fields.
        const QByteArray pdf = renderContractPdf(sampleContract(), testPdfFonts());
        QPDF document;
        document.processMemoryFile("fields.pdf", pdf.constData(), size_t(pdf.size()));
        // The handles refer to the document's own page objects, so removing a key here changes the
        // document. This takes out every annotation, links included; the form entry in the catalog
        // goes separately below.
        for (QPDFObjectHandle page : document.getAllPages())
            page.removeKey("/Annots");
        document.getRoot().removeKey("/AcroForm");
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.write();
        // qpdf passes ownership of the buffer to the caller, so it is held here until the bytes
        // are copied into `without`.
        const std::unique_ptr<Buffer> stripped(writer.getBuffer());
        const QByteArray without(reinterpret_cast<const char*>(stripped->getBuffer()),
                                 qsizetype(stripped->getSize()));
        // Pages count from 0. The signature blocks come at the end of the contract, so the last
        // page is the one compared, in two renderings.
        const int last = pdfPageCount(pdf) - 1;
        QCOMPARE(renderPageWithPoppler(pdf, last, 100), renderPageWithPoppler(without, last, 100));
        QCOMPARE(renderPage(pdf, last, 1.5), renderPage(without, last, 1.5));
    }
};

// Runs without a GUI application, so the tests need no display; QImage works without one.
QTEST_GUILESS_MAIN(TestPdfTags)
#include "tst_pdf_tags.moc"
