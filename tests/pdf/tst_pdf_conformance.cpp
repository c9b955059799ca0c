// Every document the program writes meets the archival and the accessibility clauses a machine can check
// and passes qpdf's own check; the archival checker itself finds each clause broken on purpose (the
// accessibility one is proven so in tst_pdf_tags).
#include "ArchiveClauses.h"
#include "ConformanceCorpus.h"
#include "PdfReadBack.h"
#include "UaClauses.h"

#include <QTest>

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

#include <functional>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

using Mutation = std::function<void(QPDF&)>;

// `pdf` changed by `mutation` and written again, encrypted when asked.
QByteArray mutated(const QByteArray& pdf, const Mutation& mutation, bool encrypt = false) {
    // Writes the changed document to memory through qpdf, so the row tests real file bytes and not
    // an object tree. The caller's `pdf` is left as it was, because the changes are made to the
    // objects parsed from it.
    QPDF document;
    document.setSuppressWarnings(true);
    // qpdf reads from this buffer without copying it and loads objects when they are first needed,
    // so `pdf` must stay alive and unchanged until the writer has finished.
    document.processMemoryFile("input.pdf", pdf.constData(), size_t(pdf.size()));
    mutation(document);
    QPDFWriter writer(document);
    writer.setOutputMemory();
    // A deterministic ID is computed from the file's content, which qpdf refuses to do for
    // encrypted output. The two settings therefore have to exclude each other, or write() throws.
    writer.setDeterministicID(!encrypt);
    if (encrypt)
        writer.setR6EncryptionParameters("", "owner", true, true, true, true, true, true, qpdf_r3p_full,
                                         true);
    writer.write();
    // getBuffer may be called only after write() and hands ownership to the caller, hence the
    // unique_ptr. The QByteArray takes its own copy before the buffer is freed.
    const std::unique_ptr<Buffer> written(writer.getBuffer());
    return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
}

QPDFObjectHandle firstPage(QPDF& pdf) {
    return pdf.getAllPages().front();
}

// The first object of the file for which `wanted` holds.
QPDFObjectHandle firstObject(QPDF& pdf, const std::function<bool(QPDFObjectHandle)>& wanted) {
    // Only indirect objects are visited; a dictionary written inline inside another is not found
    // on its own. The returned handle refers to the object in the document, so changing it changes
    // what gets written.
    for (QPDFObjectHandle object : pdf.getAllObjects())
        if (wanted(object))
            return object;
    // qFatal ends the program, so no return value is needed and a row cannot go on with a null
    // handle.
    qFatal("the document has no such object");
}

QPDFObjectHandle typeZeroFont(QPDF& pdf) {
    return firstObject(pdf, [](QPDFObjectHandle o) {
        return o.isDictionary() && o.getKey("/Subtype").isNameAndEquals("/Type0");
    });
}

QPDFObjectHandle firstImage(QPDF& pdf) {
    return firstObject(pdf, [](QPDFObjectHandle o) {
        return o.isStream() && o.getDict().getKey("/Subtype").isNameAndEquals("/Image");
    });
}

void appendContent(QPDF& pdf, const std::string& content) {
    // The second argument puts the new stream after the page's existing ones. They are read as one
    // sequence, so the addition runs in whatever graphics state the page ends with.
    firstPage(pdf).addPageContents(pdf.newStream(content), false);
}

QPDFObjectHandle firstLink(QPDF& pdf) {
    // Takes the first annotation on page one, so the document under test must have its first link
    // there.
    return firstPage(pdf).getKey("/Annots").getArrayItem(0);
}

void replaceXmp(QPDF& pdf, const QByteArray& from, const QByteArray& to) {
    // Edits the metadata as plain text. Every match of `from` is replaced, so patterns include
    // enough of the surrounding tag to hit a single place. A pattern that matches nothing leaves
    // the packet intact, and the row then fails because its violation is not reported.
    QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
    const std::shared_ptr<Buffer> data = metadata.getStreamData();
    QByteArray packet(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize()));
    packet.replace(from, to);
    // The null filter and null parameters declare the new data as unfiltered, which keeps a
    // changed packet from also breaking the rule against compressed metadata.
    metadata.replaceStreamData(packet.toStdString(), QPDFObjectHandle::newNull(),
                               QPDFObjectHandle::newNull());
}

// The sample agreement with a JPEG logo and its links: fonts of both kinds, an image, annotations.
const QByteArray& goodDocument() {
    // Looked up once and kept for all rows. Each row changes its own parsed copy, so the order of
    // the rows does not matter.
    static const QByteArray pdf = [] {
        for (const CorpusDocument& document : conformanceCorpus())
            if (document.name.contains(u"cmyk"_s))
                return document.pdf;
        qFatal("the corpus has no logo document");
    }();
    return pdf;
}

int profileCount(const QByteArray& pdf) {
    QPDF document;
    document.processMemoryFile("input.pdf", pdf.constData(), size_t(pdf.size()));
    int count = 0;
    // An integer /N is not enough to tell a colour profile, since object streams carry one as
    // well. The signature that ICC puts at byte 36 of the header decides, and the size test comes
    // first so that bytes 36 to 39 exist when they are read.
    for (QPDFObjectHandle object : document.getAllObjects())
        if (object.isStream() && object.getDict().getKey("/N").isInteger()) {
            const std::shared_ptr<Buffer> data = object.getStreamData();
            count += data->getSize() > 40 &&
                     std::string(reinterpret_cast<const char*>(data->getBuffer()) + 36, 4) == "acsp";
        }
    return count;
}

} // namespace

// Lets a mutation be stored as a column value of the test table and fetched again by type.
Q_DECLARE_METATYPE(Mutation)

class PdfConformanceTest : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void corpusMeetsBothStandards_data() {
        // The rows hold only an index into the corpus, and each is named after its document, so a
        // failure says which one broke.
        QTest::addColumn<int>("index");
        const QList<CorpusDocument>& corpus = conformanceCorpus();
        for (int i = 0; i < corpus.size(); ++i)
            QTest::newRow(qPrintable(corpus[i].name)) << i;
    }
    void corpusMeetsBothStandards() {
        QFETCH(int, index);
        const QByteArray& pdf = conformanceCorpus()[index].pdf;
        // Both lists are joined before the check, so one run shows everything wrong with a
        // document under either standard.
        const QStringList violations = archiveViolations(pdf) + uaViolations(pdf);
        QVERIFY2(violations.isEmpty(), qPrintable(violations.join(u'\n')));
        QCOMPARE(pdfCheckFindings(pdf), QString());
        // Exactly one profile stream may be in the file: none would leave the colours undefined,
        // and a second would mean it was embedded again.
        QCOMPARE(profileCount(pdf), 1);
    }

    // The metadata repeats the document information, which takes what XML cannot carry as spaces.
    void informationKeepsWhatTheMetadataCanCarry() {
        // Only the first document with "markup" in its name is checked. Returning from inside the
        // loop means that reaching the end is a failure, so a renamed or dropped corpus entry
        // cannot make the test pass unseen.
        for (const CorpusDocument& document : conformanceCorpus()) {
            if (!document.name.contains(u"markup"_s))
                continue;
            const QMap<QString, QString> info = pdfInfo(document.pdf);
            // The `&amp;` is part of the title itself and must come back as those five characters,
            // neither unescaped nor escaped twice.
            QCOMPARE(info.value(u"Title"_s), u"Terms <b>&amp;</b> \"quoted\" 'single'  bell    end"_s);
            // The line break survives here, because XML can carry a carriage return and a line
            // feed; only characters it cannot carry turn into spaces.
            QCOMPARE(info.value(u"Author"_s), u"A & B <Studio>\r\nLtd"_s);
            return;
        }
        QFAIL("the corpus has no document with markup in its information");
    }

    void checkerFindsEachBrokenClause_data() {
        QTest::addColumn<Mutation>("mutation");
        QTest::addColumn<bool>("encrypt");
        QTest::addColumn<QString>("found");
        // Reorders the arguments so that the rare encryption flag can come last with a default,
        // while the columns keep the order in which they were added above.
        const auto row = [](const char* name, Mutation m, const QString& found, bool encrypt = false) {
            QTest::newRow(name) << m << encrypt << found;
        };
        row(
            "no metadata", [](QPDF& pdf) { pdf.getRoot().removeKey("/Metadata"); }, u"no /Metadata"_s);
        // Only the information dictionary is changed. The metadata still has the old title, and
        // the checker has to notice that the two disagree.
        row(
            "title changed after the metadata",
            [](QPDF& pdf) {
                pdf.getTrailer().getKey("/Info").replaceKey("/Title",
                                                            QPDFObjectHandle::newUnicodeString("Other"));
            },
            u"Title \"Other\" differs"_s);
        row(
            "creation time changed",
            [](QPDF& pdf) {
                pdf.getTrailer().getKey("/Info").replaceKey("/CreationDate",
                                                            QPDFObjectHandle::newString("D:20200101000000Z"));
            },
            u"CreationDate D:20200101000000Z differs"_s);
        row(
            "metadata compressed",
            [](QPDF& pdf) {
                QPDFObjectHandle metadata = pdf.getRoot().getKey("/Metadata");
                const std::shared_ptr<Buffer> data = metadata.getStreamData();
                // qCompress puts a four-byte length before the zlib stream. PDF's FlateDecode
                // expects the zlib stream alone, so mid(4) below drops the length.
                const QByteArray packed = qCompress(
                    QByteArray(reinterpret_cast<const char*>(data->getBuffer()), qsizetype(data->getSize())));
                metadata.replaceStreamData(packed.mid(4).toStdString(),
                                           QPDFObjectHandle::newName("/FlateDecode"),
                                           QPDFObjectHandle::newNull());
                // The writer keeps a stream it knows for metadata uncompressed.
                metadata.getDict().removeKey("/Type");
            },
            u"metadata stream is filtered"_s);
        row(
            "claims part 1", [](QPDF& pdf) { replaceXmp(pdf, "<pdfaid:part>2<", "<pdfaid:part>1<"); },
            u"pdfaid:part is not 2"_s);
        row(
            "claims level A",
            [](QPDF& pdf) { replaceXmp(pdf, "<pdfaid:conformance>B<", "<pdfaid:conformance>A<"); },
            u"pdfaid:conformance is not B"_s);
        // The pattern ends with the closing schema tag, so only the description of the namespace
        // is altered. The properties that use the namespace stay, and are now without a schema.
        row(
            "undescribed namespace",
            [](QPDF& pdf) {
                replaceXmp(pdf, "http://www.aiim.org/pdfua/ns/id/</pdfaSchema:namespaceURI>",
                           "x</pdfaSchema:namespaceURI>");
            },
            u"http://www.aiim.org/pdfua/ns/id/ has no extension schema"_s);
        row(
            "broken XML", [](QPDF& pdf) { replaceXmp(pdf, "</dc:title>", "</dc:titel>"); },
            u"not well-formed"_s);
        // Without an output intent, device RGB has no defined meaning, so the violation shows up
        // at the objects that use it and the expected text names the colour space.
        row(
            "no output intent", [](QPDF& pdf) { pdf.getRoot().removeKey("/OutputIntents"); },
            u"DeviceRGB in object"_s);
        // The profile's bytes stay the same; only the component count beside them changes from
        // RGB's three to one.
        row(
            "grey profile",
            [](QPDF& pdf) {
                pdf.getRoot()
                    .getKey("/OutputIntents")
                    .getArrayItem(0)
                    .getKey("/DestOutputProfile")
                    .getDict()
                    .replaceKey("/N", QPDFObjectHandle::newInteger(1));
            },
            u"not an RGB profile"_s);
        // `k` sets a CMYK fill and `re f` paints a square with it. The colour appears in no
        // dictionary, so the checker finds it only by reading the page's operators.
        row(
            "CMYK fill", [](QPDF& pdf) { appendContent(pdf, "0 0 0 1 k 0 0 10 10 re f"); },
            u"DeviceCMYK colour (k) in page 1"_s);
        row(
            "CMYK image",
            [](QPDF& pdf) {
                firstImage(pdf).getDict().replaceKey("/ColorSpace", QPDFObjectHandle::newName("/DeviceCMYK"));
            },
            u"DeviceCMYK in object"_s);
        row(
            "interpolated image",
            [](QPDF& pdf) {
                firstImage(pdf).getDict().replaceKey("/Interpolate", QPDFObjectHandle::newBool(true));
            },
            u"interpolation"_s);
        row(
            "no ToUnicode", [](QPDF& pdf) { typeZeroFont(pdf).removeKey("/ToUnicode"); },
            u"no ToUnicode map"_s);
        // The map is present and readable but covers just the code 0xffff. This tells a check of
        // the codes in use from a check that a map exists.
        row(
            "ToUnicode without a used code",
            [](QPDF& pdf) {
                typeZeroFont(pdf).replaceKey(
                    "/ToUnicode", pdf.newStream("1 begincodespacerange <0000> <ffff> endcodespacerange\n"
                                                "1 beginbfchar <ffff> <0041> endbfchar"));
            },
            u"no Unicode value for the codes 0x0001"_s);
        row(
            "font not embedded",
            [](QPDF& pdf) {
                firstObject(pdf, [](QPDFObjectHandle o) {
                    return o.isDictionary() && o.getKey("/FontFile2").isStream();
                }).removeKey("/FontFile2");
            },
            u"the font program is not embedded"_s);
        // The array gives code 1 a width of 2000 thousandths of the font size and leaves the other
        // codes to the default width, so the dictionary no longer agrees with the font program.
        row(
            "widths off",
            [](QPDF& pdf) {
                QPDFObjectHandle cid = typeZeroFont(pdf).getKey("/DescendantFonts").getArrayItem(0);
                cid.replaceKey("/W", QPDFObjectHandle::parse("[1 [2000]]"));
            },
            u"widths of the codes 0x0001"_s);
        row(
            ".notdef shown",
            [](QPDF& pdf) {
                // The names from ditems keep their leading slash, which is how the Tf operator
                // needs them. A composite font is required because its codes have two bytes here,
                // and one such font is enough, so the loop stops after the first.
                for (auto [name, font] : firstPage(pdf).getKey("/Resources").getKey("/Font").ditems())
                    if (font.getKey("/Subtype").isNameAndEquals("/Type0")) {
                        appendContent(pdf, "BT " + name + " 12 Tf <0000> Tj ET");
                        return;
                    }
            },
            u"codes 0x0000 show .notdef"_s);
        // Flags of 0 leave out the Print bit, whose value is 4.
        row(
            "link not printed",
            [](QPDF& pdf) { firstLink(pdf).replaceKey("/F", QPDFObjectHandle::newInteger(0)); },
            u"is not printed or is hidden (flags 0)"_s);
        // The value 6 is Print (4) plus Hidden (2), so the link passes the print test and fails
        // only for being hidden.
        row(
            "link hidden",
            [](QPDF& pdf) { firstLink(pdf).replaceKey("/F", QPDFObjectHandle::newInteger(6)); },
            u"is not printed or is hidden (flags 6)"_s);
        row(
            "launch action",
            [](QPDF& pdf) {
                firstLink(pdf).replaceKey("/A", QPDFObjectHandle::parse("<< /S /Launch /F (x.exe) >>"));
            },
            u"a Launch action"_s);
        row(
            "script on opening",
            [](QPDF& pdf) {
                pdf.getRoot().replaceKey("/OpenAction",
                                         QPDFObjectHandle::parse("<< /S /JavaScript /JS (app.alert(1)) >>"));
            },
            u"/JS in"_s);
        row(
            "embedded file",
            [](QPDF& pdf) {
                QPDFObjectHandle file = pdf.newStream("attached");
                file.getDict().replaceKey("/Type", QPDFObjectHandle::newName("/EmbeddedFile"));
                QPDFObjectHandle spec = QPDFObjectHandle::parse("<< /Type /Filespec /F (a.txt) >>");
                // The dictionary is parsed empty and the stream added after, because the text
                // given to parse cannot refer to an object of this document. The same goes for the
                // name array below, where the appended specification completes the pair begun by
                // its key.
                spec.replaceKey("/EF", QPDFObjectHandle::parse("<< >>"));
                spec.getKey("/EF").replaceKey("/F", file);
                QPDFObjectHandle names =
                    QPDFObjectHandle::parse("<< /EmbeddedFiles << /Names [(a.txt)] >> >>");
                names.getKey("/EmbeddedFiles").getKey("/Names").appendItem(spec);
                pdf.getRoot().replaceKey("/Names", names);
            },
            u"/EmbeddedFiles in"_s);
        // An /F entry in a stream's dictionary says the data lies in another file, whatever bytes
        // the stream itself has.
        row(
            "external stream",
            [](QPDF& pdf) {
                pdf.getRoot()
                    .getKey("/Metadata")
                    .getDict()
                    .replaceKey("/F", QPDFObjectHandle::newString("elsewhere.xml"));
            },
            u"a stream with external data"_s);
        // The mutation does nothing; the violation comes from writing the file with encryption
        // switched on.
        row(
            "encrypted", [](QPDF&) {}, u"the file is encrypted"_s, true);
    }
    void checkerFindsEachBrokenClause() {
        QFETCH(Mutation, mutation);
        QFETCH(bool, encrypt);
        QFETCH(QString, found);
        // Checked anew for every row: only if the unchanged document has no violations can the
        // text found below be put down to the mutation.
        QVERIFY2(archiveViolations(goodDocument()).isEmpty(), "the document before the change already fails");
        const QStringList violations = archiveViolations(mutated(goodDocument(), mutation, encrypt));
        // Looks for the expected text among all violations instead of comparing the whole list,
        // since one change can break several clauses.
        QVERIFY2(violations.join(u'\n').contains(found), qPrintable(violations.join(u'\n')));
    }
};

QTEST_GUILESS_MAIN(PdfConformanceTest)
#include "tst_pdf_conformance.moc"
