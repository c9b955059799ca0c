// cairo's PDF finished: the document information readers decode, the catalogue and links, the fonts
// joined and compacted, that the file stays whole and repeatable, and which inputs are refused.

#include "PdfReadBack.h"

#include "pdf/PdfError.h"
#include "pdf/PdfFinishing.h"
#include "pdf/PdfOutput.h"

#include <QRegularExpression>
#include <QTest>

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>
#include <stdexcept>

using namespace covenly;
using namespace covenly::test;
using namespace Qt::StringLiterals;

namespace {

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// Two pages as cairo writes them, with a link and an outline entry: the link makes cairo list objects
// it reserves and never writes.
QByteArray cairoPdf() {
    QByteArray bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_move_to(cr, 50, 50);
    cairo_show_text(cr, "First page");
    cairo_tag_begin(cr, CAIRO_TAG_LINK, "uri='mailto:a@b.example' rect=[50 60 80 12]");
    cairo_tag_end(cr, CAIRO_TAG_LINK);
    cairo_show_page(cr);
    cairo_move_to(cr, 50, 50);
    cairo_show_text(cr, "Second page");
    cairo_show_page(cr);
    cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, "Second", "page=2 pos=[50 50]",
                                  cairo_pdf_outline_flags_t(0));
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

// `pages` pages of `text` in `family` through cairo's own font selection, as the layout's fonts reach it:
// `lines` lines of it in each of two weights on every page, under the page's number when there are more.
QByteArray cairoPdfIn(const char* family, const char* text, int pages = 1, int lines = 1) {
    QByteArray bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, 595, 842);
    cairo_t* cr = cairo_create(surface);
    cairo_set_font_size(cr, lines > 1 ? 9 : 18);
    for (int page = 0; page < pages; ++page) {
        if (pages > 1) { // every page's stream its own, the numbers of different lengths
            cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, CAIRO_FONT_WEIGHT_NORMAL);
            cairo_move_to(cr, 50, 30);
            cairo_show_text(cr, QByteArray::number(page + 1).repeated(page + 1).constData());
        }
        for (const cairo_font_weight_t weight : {CAIRO_FONT_WEIGHT_NORMAL, CAIRO_FONT_WEIGHT_BOLD}) {
            cairo_select_font_face(cr, family, CAIRO_FONT_SLANT_NORMAL, weight);
            for (int line = 0; line < lines; ++line) {
                cairo_move_to(cr, 50, (weight == CAIRO_FONT_WEIGHT_BOLD ? 120 : 60) + line * 20);
                cairo_show_text(cr, text);
            }
        }
        cairo_show_page(cr);
    }
    cairo_destroy(cr);
    cairo_surface_destroy(surface);
    return bytes;
}

const QDateTime firstBuild(QDate(2025, 1, 1), QTime(12, 0), Qt::UTC);
const QDateTime laterBuild(QDate(2026, 6, 6), QTime(6, 6, 6), Qt::UTC);

QByteArray finished(const QByteArray& pdf, const DocumentInfo& info = {u"Terms"_s, u"Northstar"_s},
                    const QDateTime& created = firstBuild) {
    return finishedPdf(pdf, finishingSteps(info, created));
}

// The two words of the file's /ID.
QStringList idWords(const QByteArray& pdf) {
    const QRegularExpressionMatch id =
        QRegularExpression(u"/ID \\[ ?<([0-9a-f]{32})> ?<([0-9a-f]{32})> ?\\]"_s)
            .match(QString::fromLatin1(pdf));
    return id.hasMatch() ? QStringList{id.captured(1), id.captured(2)} : QStringList();
}

} // namespace

class TestPdfFinishing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void textsReadBackAsStored_data() {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("author");
        // What the file holds: the author unless noted.
        QTest::addColumn<QString>("storedAuthor");
        QTest::newRow("empty") << QString() << QString() << QString();
        QTest::newRow("ascii delimiters and line ends")
            << u"Scope (draft) \\ v2 )("_s << u"A (B) \\ C\r\nD\tE\rF\nG ((x)"_s << QString();
        QTest::newRow("accented") << u"Contrat de prestation \u00e9l\u00e8ve"_s
                                  << u"Soci\u00e9t\u00e9 Z\u00fcrich"_s << QString();
        QTest::newRow("arabic") << u"\u0627\u062a\u0641\u0627\u0642\u064a\u0629"_s
                                << u"\u0634\u0631\u0643\u0629 (\u0623)"_s << QString();
        QTest::newRow("cjk") << u"\u5951\u7d04\u66f8"_s << u"\u682a\u5f0f\u4f1a\u793e\u5317\u661f"_s
                             << QString();
        QTest::newRow("emoji") << u"Launch \U0001F680"_s << u"\U0001F469\u200D\U0001F4BB Studio"_s
                               << QString();
        QTest::newRow("leading byte order mark") << u"\ufeffTerms"_s << u"\ufeff"_s << QString();
        // Latin-1 bytes FE FF would read as a byte order mark if written as they are.
        QTest::newRow("looks like a byte order mark")
            << u"\u00fe\u00ffx"_s << u"\u0001control"_s << u" control"_s;
    }

    void textsReadBackAsStored() {
        QFETCH(QString, title);
        QFETCH(QString, author);
        QFETCH(QString, storedAuthor);
        const QByteArray pdf = finished(cairoPdf(), {title, author});

        const QMap<QString, QString> info = pdfInfo(pdf);
        QCOMPARE(info.keys(),
                 QStringList({u"Author"_s, u"CreationDate"_s, u"Creator"_s, u"Producer"_s, u"Title"_s}));
        QCOMPARE(info.value(u"Title"_s), title);
        // A control character, which the metadata's XML cannot hold, is a space in both.
        QCOMPARE(info.value(u"Author"_s), storedAuthor.isNull() ? author : storedAuthor);
        QCOMPARE(info.value(u"Producer"_s), u"Brindle ("_s + writerIdentification() + u')');
        QCOMPARE(pdfLanguage(pdf), u"en"_s);
        QCOMPARE(pdfCheckFindings(pdf), QString());
        // The same document otherwise, with cairo's own information gone from the file.
        QCOMPARE(pdfPageCount(pdf), 2);
        QCOMPARE(pdfLinkUris(pdf), QStringList{u"mailto:a@b.example"_s});
        // The link printed with its page and described; the page visited in its structure's order; the
        // viewer titled by the document.
        const QList<PdfLinkAnnotation> links = pdfLinkAnnotations(pdf);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].contents, u"E-mail a@b.example"_s);
        QCOMPARE(links[0].flags, 4);
        QCOMPARE(links[0].pageTabs, u"/S"_s);
        QVERIFY(pdfDisplaysDocTitle(pdf));
        QCOMPARE(pdfOutline(pdf), (QList<QPair<QString, int>>{{u"Second"_s, 2}}));
        QVERIFY(!pdfUnpacked(pdf).contains("cairographics"));
    }

    // Equal content gives equal files: only the creation date (in the information and the metadata)
    // differs between two builds, and with it the identifier's second word, which the writer derives from
    // the whole file; its first follows the content alone.
    void equalContentGivesEqualFiles() {
        const QByteArray first = finished(cairoPdf());
        const QByteArray second = finished(cairoPdf(), {u"Terms"_s, u"Northstar"_s}, laterBuild);
        const QStringList firstId = idWords(first);
        const QStringList secondId = idWords(second);
        QCOMPARE(firstId.size(), 2);
        QCOMPARE(secondId.value(0), firstId[0]);
        QVERIFY(secondId.value(1) != firstId[1]);
        // The objects are packed and compressed together: compare them unpacked, without the identifier.
        static const QRegularExpression id(u"/ID \\[<[0-9a-f]+><[0-9a-f]+>\\]"_s);
        const auto objects = [](const QByteArray& pdf) {
            return QString::fromLatin1(pdfUnpacked(pdf)).remove(id);
        };
        QCOMPARE(objects(second)
                     .replace(u"D:20260606060606Z"_s, u"D:20250101120000Z"_s)
                     .replace(u"2026-06-06T06:06:06Z"_s, u"2025-01-01T12:00:00Z"_s),
                 objects(first));
        // Other content, another identifier.
        QVERIFY(idWords(finished(cairoPdfIn("Noto Sans", "Other"))).value(0) != firstId[0]);
        // Finishing a finished file changes nothing.
        QCOMPARE(finished(first), first);
    }

    void fontProgramsAreCompacted_data() {
        QTest::addColumn<QByteArray>("family");
        QTest::addColumn<QString>("text");
        QTest::addColumn<QStringList>("forms");
        // A CID-keyed face: every glyph goes into one CID font.
        QTest::newRow("CID-keyed CJK face")
            << QByteArray("Noto Sans CJK JP") << u"\u5317\u6781\u661f\u5de5\u4f5c\u5ba4 \u5408\u540c ABC"_s
            << QStringList{u"CIDFontType0C"_s, u"CIDFontType0C"_s};
        // A name-keyed face: WinAnsi letters go into a simple font with an encoding, the rest into a CID
        // font made from the same face.
        QTest::newRow("name-keyed face, simple and CID")
            << QByteArray("Nimbus Sans") << u"Fine \u00e9t\u00e9 \ufb01 \u2192 \u0142"_s
            << QStringList{u"CIDFontType0C"_s, u"CIDFontType0C"_s, u"Type1C"_s, u"Type1C"_s};
    }

    // cairo's CFF subsets keep every subroutine of the face; the finished file keeps the used ones, and
    // draws and reads back exactly as cairo's own did.
    void fontProgramsAreCompacted() {
        QFETCH(QByteArray, family);
        QFETCH(QString, text);
        QFETCH(QStringList, forms);
        const QByteArray raw = cairoPdfIn(family.constData(), text.toUtf8().constData());
        const QByteArray pdf = finished(raw);

        // By name: the writer numbers the objects anew.
        const auto byName = [](QList<PdfFontProgram> programs) {
            std::sort(programs.begin(), programs.end(),
                      [](const PdfFontProgram& a, const PdfFontProgram& b) { return a.name < b.name; });
            return programs;
        };
        const QList<PdfFontProgram> before = byName(pdfFontPrograms(raw));
        const QList<PdfFontProgram> after = byName(pdfFontPrograms(pdf));
        QStringList formsAfter;
        for (const PdfFontProgram& program : after)
            formsAfter << program.form;
        formsAfter.sort();
        QCOMPARE(formsAfter, forms);
        QCOMPARE(after.size(), before.size());
        qsizetype sizeBefore = 0;
        qsizetype sizeAfter = 0;
        for (qsizetype i = 0; i < after.size(); ++i) {
            QCOMPARE(after[i].name, before[i].name);
            QVERIFY2(after[i].size <= before[i].size, qPrintable(after[i].name));
            sizeBefore += before[i].size;
            sizeAfter += after[i].size;
        }
        QVERIFY2(sizeAfter * 3 < sizeBefore, qPrintable(u"%1 -> %2 bytes"_s.arg(sizeBefore).arg(sizeAfter)));

        QCOMPARE(pdfCheckFindings(pdf), QString());
        QCOMPARE(pdfText(pdf), pdfText(raw));
        QCOMPARE(pdfText(pdf).trimmed().section(u'\n', 0, 0), text);
        for (const double scale : {100.0 / 72, 300.0 / 72})
            QCOMPARE(renderPage(pdf, 0, scale), renderPage(raw, 0, scale));
        // Repeatable, and its own output is a fixed point: a compacted program is not rewritten again.
        QCOMPARE(finished(raw), pdf);
        QCOMPARE(finished(pdf), pdf);
    }

    void facesAreEmbeddedOnce_data() {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("fontsBefore");
        QTest::addColumn<int>("fontsAfter");
        QTest::addColumn<int>("pages");
        // WinAnsi letters, string delimiters and a character past Latin-1 that WinAnsi has (the dash)
        // share a simple font; the ligature and the arrow go into the CID font of the same face.
        const QString mixed = u"Fine (draft) \\ \u00e9t\u00e9 \u2014 \ufb01le \u2192 \u0142"_s;
        QTest::newRow("simple and CID font per weight") << mixed << 4 << 2 << 1;
        QTest::newRow("WinAnsi text alone") << u"Fine (draft) \u00e9t\u00e9"_s << 2 << 2 << 1;
        // Enough content for the streams to be scanned and rewritten on several threads at once.
        QTest::newRow("long document") << mixed << 4 << 2 << 48;
    }

    // A TrueType face cairo splits into a simple and a CID font leaves the rewrite as one CID font per
    // weight, which draws and reads back exactly as cairo's two did.
    void facesAreEmbeddedOnce() {
        QFETCH(QString, text);
        QFETCH(int, fontsBefore);
        QFETCH(int, fontsAfter);
        QFETCH(int, pages);
        const QByteArray raw = cairoPdfIn("Noto Sans", text.toUtf8().constData(), pages, pages > 1 ? 18 : 1);
        const QByteArray pdf = finished(raw);

        QCOMPARE(pdfFontNames(raw).size(), fontsBefore);
        const QStringList names = pdfFontNames(pdf);
        QCOMPARE(names.size(), fontsAfter);
        QCOMPARE(pdfFontPrograms(pdf).size(), fontsAfter);
        QCOMPARE(names.filter(u"Bold"_s).size(), 1);
        if (fontsAfter < fontsBefore)
            QVERIFY(pdf.size() < raw.size());

        QCOMPARE(pdfCheckFindings(pdf), QString());
        QCOMPARE(pdfText(pdf), pdfText(raw));
        const QList<PdfWord> words = pdfWords(pdf, 1);
        const QList<PdfWord> wordsBefore = pdfWords(raw, 1);
        QCOMPARE(words.size(), wordsBefore.size());
        for (qsizetype i = 0; i < words.size(); ++i)
            QCOMPARE(words[i].box, wordsBefore[i].box);
        for (const int page : {0, pages - 1}) {
            for (const double scale : {100.0 / 72, 300.0 / 72})
                QCOMPARE(renderPage(pdf, page, scale), renderPage(raw, page, scale));
            for (const int dpi : {100, 300})
                QCOMPARE(renderPageWithPoppler(pdf, page, dpi), renderPageWithPoppler(raw, page, dpi));
        }
        QCOMPARE(finished(raw), pdf);
        QCOMPARE(finished(pdf), pdf);
    }

    // A file of object streams and a cross-reference stream, as newer writers make them, is finished as
    // fully as cairo's classic table.
    void finishesAFileOfCrossReferenceStreams() {
        const QByteArray packed = withObjectStreams(cairoPdf());
        QVERIFY(packed.contains("/ObjStm"));
        const QByteArray pdf = finished(packed, {u"Terms (draft)"_s, u"\u5317\u661f"_s});
        const QMap<QString, QString> info = pdfInfo(pdf);
        QCOMPARE(info.keys(),
                 QStringList({u"Author"_s, u"CreationDate"_s, u"Creator"_s, u"Producer"_s, u"Title"_s}));
        QCOMPARE(info.value(u"Title"_s), u"Terms (draft)"_s);
        QCOMPARE(info.value(u"Author"_s), u"\u5317\u661f"_s);
        QCOMPARE(pdfLanguage(pdf), u"en"_s);
        QVERIFY(pdfDisplaysDocTitle(pdf));
        const QList<PdfLinkAnnotation> links = pdfLinkAnnotations(pdf);
        QCOMPARE(links.size(), 1);
        QCOMPARE(links[0].contents, u"E-mail a@b.example"_s);
        QCOMPARE(links[0].flags, 4);
        QCOMPARE(pdfCheckFindings(pdf), QString());
        QCOMPARE(pdfPageCount(pdf), 2);
        QCOMPARE(pdfOutline(pdf), (QList<QPair<QString, int>>{{u"Second"_s, 2}}));
        QCOMPARE(pdfText(pdf, 2).trimmed(), u"Second page"_s);
        QCOMPARE(finished(pdf, {u"Terms (draft)"_s, u"\u5317\u661f"_s}), pdf);
    }

    void malformedInputIsRefused_data() {
        const QByteArray pdf = cairoPdf();
        QTest::addColumn<QByteArray>("input");
        QTest::newRow("empty") << QByteArray();
        QTest::newRow("not a PDF") << QByteArray("hello, this is text\nstartxref\n0\n%%EOF\n");
        QTest::newRow("cut short") << pdf.left(pdf.size() * 2 / 3);
        QTest::newRow("startxref off") << QByteArray(pdf).replace(pdf.lastIndexOf("startxref") + 10, 1, "1");
        // The table is found, but every offset in it now misses its object.
        QByteArray moved = QByteArray(pdf).insert(pdf.indexOf('\n') + 1, "%\n");
        moved = moved.left(moved.lastIndexOf("startxref\n") + 10) +
                QByteArray::number(moved.lastIndexOf("\nxref\n") + 1) + "\n%%EOF\n";
        QTest::newRow("objects moved") << moved;
        QTest::newRow("object without its end")
            << QByteArray(pdf).replace(pdf.indexOf("endobj"), 6, "endobx");
        QTest::newRow("earlier sections") << QByteArray(pdf).replace("trailer\n<< ", "trailer\n<< /Prev 9 ");
        QTest::newRow("root not a catalogue") << QByteArray(pdf).replace("/Type /Catalog", "/Type /Katalog");
        const QByteArray packed = withObjectStreams(pdf);
        QTest::newRow("stream section not a table")
            << QByteArray(packed).replace(packed.lastIndexOf("/Type /XRef"), 11, "/Type /XRaf");
        QTest::newRow("stream section without its root")
            << QByteArray(packed).replace(packed.lastIndexOf("/Root"), 5, "/Rout");
    }

    void malformedInputIsRefused() {
        QFETCH(QByteArray, input);
        try {
            finished(input);
            QFAIL("no error");
        } catch (const PdfError& e) {
            QVERIFY2(e.message().startsWith(u"cannot finish the PDF: "_s), qPrintable(e.message()));
        }
    }

    // A step that fails gives the same error, not a file finished in part.
    void failingStepIsReported() {
        try {
            finishedPdf(cairoPdf(), {[](QPDF&) { throw std::runtime_error("no room"); }});
            QFAIL("no error");
        } catch (const PdfError& e) {
            QCOMPARE(e.message(), u"cannot finish the PDF: no room"_s);
        }
    }
};

QTEST_GUILESS_MAIN(TestPdfFinishing)
#include "tst_pdf_finishing.moc"
