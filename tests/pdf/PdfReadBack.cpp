/*
 * Reads finished PDF bytes back for tests: command-line tools run on a temporary copy, qpdf's
 * library walks the object structure, and Qt's PDF module draws pages. Most tool-based readers go
 * through runToolOn(), while the library-based ones each open their own document with openPdf(),
 * so one call leaves nothing behind for the next; only the font set is kept. Page numbers differ
 * by function: text extraction and the outline count from 1, the two rendering functions from 0.
 */
#include "PdfReadBack.h"

#include "model/JsonText.h"

#include <QBuffer>
#include <QPainter>
#include <QPdfDocument>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>
#include <QTest>

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFOutlineDocumentHelper.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>
#include <qpdf/QPDFWriter.hh>

namespace covenly::test {

using namespace Qt::StringLiterals;

namespace {

// Standard output stays as bytes because it may be a PNG; the error output is text. The exit code
// means something only when `finished` is true.
struct ToolRun {
    bool finished = false;
    int exitCode = -1;
    QByteArray out;
    QString err;
};

// Puts the file name after the options, and then "-" for tools that would otherwise write their
// result to a file, as in "pdftotext -enc UTF-8 file -".
ToolRun runToolOn(const QString& tool, QStringList args, const QByteArray& pdf, bool toStandardOutput) {
    QTemporaryFile file;
    if (!file.open())
        qFatal("cannot create a temporary file");
    file.write(pdf);
    // The tool opens the file by name, so bytes still in Qt's buffer have to reach it first. The
    // file is deleted when `file` goes out of scope, which is after the wait below.
    file.flush();
    args << file.fileName();
    if (toStandardOutput)
        args << u"-"_s;
    QProcess process;
    process.start(tool, args);
    ToolRun run;
    // False both when the program could not start and when it ran past thirty seconds.
    run.finished = process.waitForFinished(30000);
    run.exitCode = process.exitCode();
    run.out = process.readAllStandardOutput();
    run.err = QString::fromUtf8(process.readAllStandardError());
    return run;
}

// Reads the PDF into `doc`, which refers to its bytes: `pdf` must outlive it. Warnings stay quiet, as
// cairo lists objects it never writes.
void openPdf(QPDF& doc, const QByteArray& pdf) {
    doc.setSuppressWarnings(true);
    // The first argument is only a label for qpdf's messages. qpdf throws on bytes it cannot read
    // as a PDF, and the readers below let that exception through to the test.
    doc.processMemoryFile("test", pdf.constData(), size_t(pdf.size()));
}

// A failed run only logs a warning and still returns whatever was printed, possibly nothing, so
// the caller's own comparison has to catch it.
QString runTool(const QString& tool, const QStringList& args, const QByteArray& pdf,
                bool toStandardOutput = true) {
    const ToolRun run = runToolOn(tool, args, pdf, toStandardOutput);
    if (!run.finished || run.exitCode != 0)
        qWarning() << tool << "failed:" << run.err;
    return QString::fromUtf8(run.out);
}

} // namespace

// Page 3 becomes "-f 3 -l 3"; zero or less leaves the range out and gives the text of the whole
// document.
QString pdfText(const QByteArray& pdf, int page) {
    QStringList args{u"-enc"_s, u"UTF-8"_s};
    if (page > 0)
        args << u"-f"_s << QString::number(page) << u"-l"_s << QString::number(page);
    return runTool(u"pdftotext"_s, args, pdf);
}

QList<PdfWord> pdfWords(const QByteArray& pdf, int page) {
    const QString html = runTool(
        u"pdftotext"_s,
        {u"-bbox"_s, u"-enc"_s, u"UTF-8"_s, u"-f"_s, QString::number(page), u"-l"_s, QString::number(page)},
        pdf);
    // pdftotext escapes a literal "<" inside a word, so the text can safely be taken up to the
    // next one. The four numbers are points measured from the top left corner of the page.
    static const QRegularExpression word(
        u"<word xMin=\"([^\"]+)\" yMin=\"([^\"]+)\" xMax=\"([^\"]+)\" yMax=\"([^\"]+)\">([^<]*)</word>"_s);
    QList<PdfWord> words;
    for (auto it = word.globalMatch(html); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        const QPointF topLeft(m.captured(1).toDouble(), m.captured(2).toDouble());
        const QPointF bottomRight(m.captured(3).toDouble(), m.captured(4).toDouble());
        words.append({m.captured(5), QRectF(topLeft, bottomRight)});
    }
    return words;
}

int pdfPageCount(const QByteArray& pdf) {
    return int(pdfPageSizes(pdf).size());
}

QList<QSizeF> pdfPageSizes(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QList<QSizeF> sizes;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
        QPDFObjectHandle::Rectangle box = page.getMediaBox().getArrayAsRectangle();
        // The box holds two corners and need not start at the origin, so the size is their
        // difference: [10 10 605 852] gives 595 by 842 points.
        sizes << QSizeF(box.urx - box.llx, box.ury - box.lly);
    }
    return sizes;
}

// Keys lose their leading slash, so "/Title" is found under "Title". Values that are not strings
// are left out, and a file without an information dictionary gives an empty map.
QMap<QString, QString> pdfInfo(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QMap<QString, QString> info;
    QPDFObjectHandle dict = doc.getTrailer().getKey("/Info");
    if (!dict.isDictionary())
        return info;
    for (const std::string& key : dict.getKeys()) {
        QPDFObjectHandle value = dict.getKey(key);
        if (value.isString())
            info.insert(QString::fromStdString(key.substr(1)), fromUtf8String(value.getUTF8Value()));
    }
    return info;
}

// Lists top-level entries only, each with its page counted from 1, or 0 when the destination is
// not one of the document's pages.
QList<QPair<QString, int>> pdfOutline(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    std::vector<QPDFPageObjectHelper> pages = QPDFPageDocumentHelper(doc).getAllPages();
    QList<QPair<QString, int>> entries;
    QPDFOutlineDocumentHelper outline(doc);
    for (QPDFOutlineObjectHelper& item : outline.getTopLevelOutlines()) {
        QPDFObjectHandle target = item.getDestPage();
        int page = 0;
        // Pages are matched by object number. Direct objects, including the null of a missing
        // destination, all share the number 0, so the isIndirect() test keeps them from counting
        // as a match.
        for (size_t i = 0; i < pages.size(); ++i)
            if (target.isIndirect() && pages[i].getObjectHandle().getObjGen() == target.getObjGen())
                page = int(i + 1);
        entries.append({fromUtf8String(item.getTitle()), page});
    }
    return entries;
}

QStringList pdfLinkUris(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QStringList uris;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
        for (QPDFAnnotationObjectHelper& annotation : page.getAnnotations("/Link")) {
            // Links that jump inside the document have no URI action and are skipped here;
            // pdfLinkAnnotations() lists them too.
            QPDFObjectHandle action = annotation.getObjectHandle().getKey("/A");
            if (action.isDictionary() && action.getKey("/URI").isString())
                uris << fromUtf8String(action.getKey("/URI").getUTF8Value());
        }
    }
    return uris;
}

QList<PdfLinkAnnotation> pdfLinkAnnotations(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QList<PdfLinkAnnotation> links;
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(doc).getAllPages()) {
        // The tab order belongs to the page, so it is repeated on each of its links. The name
        // keeps its slash, as in "/S", and is a null string when the page sets none.
        QPDFObjectHandle tabs = page.getObjectHandle().getKey("/Tabs");
        for (QPDFAnnotationObjectHelper& annotation : page.getAnnotations("/Link")) {
            QPDFObjectHandle contents = annotation.getObjectHandle().getKey("/Contents");
            links.append({contents.isString() ? fromUtf8String(contents.getUTF8Value()) : QString(),
                          annotation.getFlags(),
                          tabs.isName() ? QString::fromStdString(tabs.getName()) : QString()});
        }
    }
    return links;
}

// A missing dictionary, a missing key or a value that is not a boolean all count as false.
bool pdfDisplaysDocTitle(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QPDFObjectHandle preferences = doc.getRoot().getKey("/ViewerPreferences");
    return preferences.isDictionary() && preferences.getKey("/DisplayDocTitle").isBool() &&
           preferences.getKey("/DisplayDocTitle").getBoolValue();
}

QString pdfLanguage(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QPDFObjectHandle lang = doc.getRoot().getKey("/Lang");
    return lang.isString() ? fromUtf8String(lang.getUTF8Value()) : QString();
}

// Writes the same document in another layout, with objects packed into compressed object streams,
// so a reader can be tried on both.
QByteArray withObjectStreams(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    writer.setObjectStreamMode(qpdf_o_generate);
    writer.write();
    // The buffer exists only after write(), and QByteArray copies from it, so the result outlives
    // the writer.
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Gives a form whose bytes can be searched directly: no object streams, and stream contents
// written out uncompressed.
QByteArray pdfUnpacked(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QPDFWriter writer(doc);
    writer.setOutputMemory();
    // The file identifier is derived from the content rather than the time, so equal input gives
    // equal bytes.
    writer.setDeterministicID(true);
    writer.setObjectStreamMode(qpdf_o_disable);
    writer.setCompressStreams(false);
    // This level undoes lossy filters as well, so a JPEG image comes out as raw samples.
    writer.setDecodeLevel(qpdf_dl_all);
    writer.write();
    const std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
    return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
}

// Empty means that qpdf finished, returned 0 and wrote nothing to its error output. Any other
// outcome gives a non-empty text, since the exit code is added even when there is no message.
QString pdfCheckFindings(const QByteArray& pdf) {
    const ToolRun run = runToolOn(u"qpdf"_s, {u"--check"_s}, pdf, false);
    if (run.finished && run.exitCode == 0 && run.err.isEmpty())
        return {};
    return run.err + u"(exit %1)"_s.arg(run.exitCode);
}

QStringList pdfImages(const QByteArray& pdf) {
    QStringList lines = runTool(u"pdfimages"_s, {u"-list"_s}, pdf, false).split(u'\n', Qt::SkipEmptyParts);
    // The first two lines are the column titles and the rule beneath them; a shorter output gives
    // an empty list.
    return lines.mid(2);
}

QStringList pdfFontNames(const QByteArray& pdf) {
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    QProcess process;
    process.start(u"pdffonts"_s, {file.fileName()});
    process.waitForFinished(30000);
    QStringList names;
    const QStringList lines =
        QString::fromUtf8(process.readAllStandardOutput()).split(u'\n', Qt::SkipEmptyParts);
    // Skips the two heading lines and keeps the first column, so a subset font keeps its tag, as
    // in "ABCDEF+Name".
    for (const QString& line : lines.mid(2))
        names << line.section(u' ', 0, 0);
    return names;
}

QList<PdfFontProgram> pdfFontPrograms(const QByteArray& pdf) {
    QPDF doc;
    openPdf(doc, pdf);
    QList<PdfFontProgram> programs;
    // Scans all objects instead of following the pages, so a descriptor counts even if no page
    // refers to it.
    for (QPDFObjectHandle& object : doc.getAllObjects()) {
        if (!object.isDictionary() || !object.getKey("/Type").isNameAndEquals("/FontDescriptor"))
            continue;
        const QString name = QString::fromStdString(object.getKey("/FontName").getName()).mid(1);
        QPDFObjectHandle trueType = object.getKey("/FontFile2");
        QPDFObjectHandle cff = object.getKey("/FontFile3");
        // TrueType programs sit under FontFile2. Those under FontFile3 name their own form in the
        // stream's Subtype, which is reported without its slash.
        QPDFObjectHandle file = trueType.isStream() ? trueType : cff;
        if (!file.isStream())
            continue;
        const QString form = trueType.isStream()
                                 ? u"TrueType"_s
                                 : QString::fromStdString(cff.getDict().getKey("/Subtype").getName()).mid(1);
        // The size is that of the decoded program, not of the compressed stream in the file.
        programs.append({name, form, qsizetype(file.getStreamData(qpdf_dl_generalized)->getSize())});
    }
    return programs;
}

QImage renderPage(const QByteArray& pdf, int page, double scale) {
    // The document reads from the buffer while it renders, so the bytes and the buffer are
    // declared first and are destroyed after it.
    QByteArray data = pdf;
    QBuffer buffer(&data);
    buffer.open(QIODevice::ReadOnly);
    QPdfDocument doc;
    doc.load(&buffer);
    const QSizeF points = doc.pagePointSize(page);
    // At scale 2 a page of 595 by 842 points becomes 1190 by 1684 pixels.
    const QSize pixels(qRound(points.width() * scale), qRound(points.height() * scale));
    const QImage rendered = doc.render(page, pixels);
    QImage out(pixels, QImage::Format_RGB32);
    // Parts the renderer leaves transparent take the white of paper instead of an undefined
    // colour.
    out.fill(Qt::white);
    QPainter painter(&out);
    painter.drawImage(0, 0, rendered);
    return out;
}

// Takes the same zero-based page as renderPage(), while pdftoppm counts from 1. A resolution of
// 144 dpi corresponds to scale 2 there, as a point is 1/72 inch.
QImage renderPageWithPoppler(const QByteArray& pdf, int page, int dpi) {
    const QString number = QString::number(page + 1);
    // Without an output name, pdftoppm writes the one page's PNG to its standard output.
    const ToolRun run = runToolOn(
        u"pdftoppm"_s,
        {u"-png"_s, u"-singlefile"_s, u"-r"_s, QString::number(dpi), u"-f"_s, number, u"-l"_s, number}, pdf,
        false);
    if (!run.finished || run.exitCode != 0)
        qWarning() << "pdftoppm failed:" << run.err;
    // The pixel format matches that of renderPage(). Output that is not a PNG gives a null image.
    return QImage::fromData(run.out, "PNG").convertToFormat(QImage::Format_RGB32);
}

const PdfFontSet& testPdfFonts() {
    // Loaded on the first call and shared by every later one, so documents rendered in one run use
    // the same fonts.
    static const PdfFontSet set = loadPdfFonts().result();
    return set;
}

} // namespace covenly::test
