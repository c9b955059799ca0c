#include "pdf/PdfOutput.h"

#include "model/JsonText.h"
#include "pdf/PdfError.h"
#include "pdf/layout/FallbackFonts.h"
#include "pdf/layout/FontFiles.h"

#include "pdf/PdfLog.h"
#include <QDateTime>

#include <cairo.h>
#include <pango/pango.h>
#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFObjectHandle.hh>
#include <qpdf/QPDFWriter.hh>

namespace covenly {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPdf, "covenly.pdf")

QString writerIdentification() {
    return u"cairo "_s + QString::fromLatin1(cairo_version_string()) + u", Pango "_s +
           QString::fromLatin1(pango_version_string()) + u", qpdf "_s +
           QString::fromStdString(QPDF::QPDFVersion());
}

QByteArray withDocumentInfo(const QByteArray& pdf, const DocumentInfo& info) {
    try {
        QPDF doc;
        doc.setSuppressWarnings(true);
        doc.processMemoryFile("document", pdf.constData(), size_t(pdf.size()));
        QPDFObjectHandle dict = QPDFObjectHandle::newDictionary();
        dict.replaceKey("/Title", QPDFObjectHandle::newUnicodeString(toUtf8String(info.title)));
        dict.replaceKey("/Author", QPDFObjectHandle::newUnicodeString(toUtf8String(info.author)));
        dict.replaceKey("/Creator", QPDFObjectHandle::newUnicodeString("Brindle Covenly"));
        dict.replaceKey("/Producer", QPDFObjectHandle::newUnicodeString(
                                         toUtf8String(u"Brindle ("_s + writerIdentification() + u')')));
        const QString created = QDateTime::currentDateTimeUtc().toString(u"'D:'yyyyMMddHHmmss'Z'"_s);
        dict.replaceKey("/CreationDate", QPDFObjectHandle::newString(toUtf8String(created)));
        doc.getTrailer().replaceKey("/Info", doc.makeIndirectObject(dict));
        // Every fixed text of the documents is English.
        doc.getRoot().replaceKey("/Lang", QPDFObjectHandle::newString("en"));

        QPDFWriter writer(doc);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        std::shared_ptr<Buffer> buffer = writer.getBufferSharedPointer();
        return QByteArray(reinterpret_cast<const char*>(buffer->getBuffer()), qsizetype(buffer->getSize()));
    } catch (const std::exception& e) {
        throw PdfError(u"cannot finish the PDF: "_s + QString::fromUtf8(e.what()));
    }
}

QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info) {
    try {
        layout::registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
        const QByteArray raw = layout::renderPdf(section, layout::pdfFamilyList());
        return withDocumentInfo(raw, info);
    } catch (const PdfError& e) {
        qCWarning(lcPdf) << e.message();
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPdf) << "PDF build failed:" << e.what();
        throw PdfError(QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
