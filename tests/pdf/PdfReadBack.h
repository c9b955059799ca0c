#pragma once

// Reading a built PDF back the way a user's tools see it: text through pdftotext, document information
// through qpdf, pixels through the PDFium-based renderer and through poppler.

#include "pdf/PdfFontSet.h"

#include <QByteArray>
#include <QImage>
#include <QMap>
#include <QRectF>
#include <QString>

namespace covenly::test {

// The text of one page (from 1), or of every page when page is 0, in pdftotext's default mode.
QString pdfText(const QByteArray& pdf, int page = 0);
int pdfPageCount(const QByteArray& pdf);
// Every word of a page (from 1) with its box in points from the top left, as `pdftotext -bbox` reads it.
struct PdfWord {
    QString text;
    QRectF box;
};
QList<PdfWord> pdfWords(const QByteArray& pdf, int page);
// Width and height of every page's MediaBox, in points.
QList<QSizeF> pdfPageSizes(const QByteArray& pdf);
// The /Info entries as stored (text strings decoded).
QMap<QString, QString> pdfInfo(const QByteArray& pdf);
// The lines of `pdfimages -list` after its header.
QStringList pdfImages(const QByteArray& pdf);
// Names of the embedded fonts.
QStringList pdfFontNames(const QByteArray& pdf);
// An embedded font program: its descriptor's /FontName, the form of its file (TrueType, or a CFF
// file's /Subtype: Type1C, CIDFontType0C) and its size once decoded.
struct PdfFontProgram {
    QString name;
    QString form;
    qsizetype size = 0;
};
QList<PdfFontProgram> pdfFontPrograms(const QByteArray& pdf);
// The document outline's top-level entries: title and the page (from 1) each leads to.
QList<QPair<QString, int>> pdfOutline(const QByteArray& pdf);
// The URIs of every page's link annotations, page by page.
QStringList pdfLinkUris(const QByteArray& pdf);
// The link annotations as a reader finds them: their description, their flags, and the tab order of
// the page they are on.
struct PdfLinkAnnotation {
    QString contents;
    int flags = 0;
    QString pageTabs;
};
QList<PdfLinkAnnotation> pdfLinkAnnotations(const QByteArray& pdf);
// Whether a viewer is asked to show the document's title rather than its file name.
bool pdfDisplaysDocTitle(const QByteArray& pdf);
// The document catalogue's /Lang entry, or an empty text.
QString pdfLanguage(const QByteArray& pdf);
// The same document written anew with its objects packed into object streams and a cross-reference
// stream, the form PDF 1.5 writers (newer cairo releases among them) give.
QByteArray withObjectStreams(const QByteArray& pdf);
// The same document with every object on its own and every stream decoded, so that its dictionaries and
// content can be searched as text; the finished files pack their objects into compressed streams.
QByteArray pdfUnpacked(const QByteArray& pdf);
// What `qpdf --check` finds wrong with the file, warnings included; empty when it finds nothing.
QString pdfCheckFindings(const QByteArray& pdf);
// Page (from 0) rendered at `scale` pixels per point on white.
QImage renderPage(const QByteArray& pdf, int page, double scale);
// The same page rendered by poppler (pdftoppm) at `dpi` dots per inch.
QImage renderPageWithPoppler(const QByteArray& pdf, int page, int dpi);

// The real PDF fonts, read once per test run.
const PdfFontSet& testPdfFonts();

} // namespace covenly::test
