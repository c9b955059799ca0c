#include "pdf/PdfFinishing.h"

#include "pdf/PdfError.h"

#include <qpdf/Buffer.hh>
#include <qpdf/QPDF.hh>
#include <qpdf/QPDFWriter.hh>

#include <exception>

namespace covenly {

using namespace Qt::StringLiterals;

QByteArray finishedPdf(const QByteArray& pdf, const std::vector<PdfFinishingStep>& steps) {
    try {
        QPDF document;
        // Its warnings are about damage the steps either mend or report; none is for the log.
        document.setSuppressWarnings(true);
        document.processMemoryFile("document.pdf", pdf.constData(), size_t(pdf.size()));
        for (const PdfFinishingStep& step : steps)
            step(document);
        QPDFWriter writer(document);
        writer.setOutputMemory();
        writer.setDeterministicID(true);
        writer.write();
        const std::unique_ptr<Buffer> written(writer.getBuffer());
        return QByteArray(reinterpret_cast<const char*>(written->getBuffer()), qsizetype(written->getSize()));
    } catch (const PdfError& e) {
        throw PdfError(u"cannot finish the PDF: "_s + e.message());
    } catch (const std::exception& e) {
        throw PdfError(u"cannot finish the PDF: "_s + QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
