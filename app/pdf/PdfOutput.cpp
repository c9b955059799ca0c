#include "pdf/PdfOutput.h"

#include "fonts/FallbackFonts.h"
#include "pdf/CffCompaction.h"
#include "pdf/PdfCatalogue.h"
#include "pdf/PdfContentIdentifier.h"
#include "pdf/PdfDocumentInfo.h"
#include "pdf/PdfError.h"
#include "pdf/PdfLinkAnnotations.h"
#include "pdf/PdfLog.h"
#include "pdf/SimpleFontMerge.h"
#include "pdf/layout/FontFiles.h"

#include <cairo.h>
#include <pango/pango.h>

namespace covenly {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPdf, "covenly.pdf", QtWarningMsg)

QString writerIdentification() {
    return u"cairo "_s + QString::fromLatin1(cairo_version_string()) + u", Pango "_s +
           QString::fromLatin1(pango_version_string());
}

std::vector<PdfFinishingStep> finishingSteps(const DocumentInfo& info, const QDateTime& created) {
    const QList<PdfInfoEntry> entries{{"Title", info.title},
                                      {"Author", info.author},
                                      {"Creator", u"Brindle Covenly"_s},
                                      {"Producer", u"Brindle ("_s + writerIdentification() + u')'},
                                      {"CreationDate", created.toUTC().toString(u"'D:'yyyyMMddHHmmss'Z'"_s)}};
    // The identifier reads every object the steps before it leave, so it follows them; the
    // information, which changes with every build, comes after it.
    return {
        joinSimpleFonts,
        compactCffPrograms,
        [](QPDF& document) { finishCatalogue(document, u"en"_s); },
        finishLinkAnnotations,
        setContentIdentifier,
        [entries](QPDF& document) { setDocumentInfo(document, entries); },
    };
}

QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info) {
    try {
        layout::registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
        const QByteArray raw = layout::renderPdf(section, pdfFamilyList());
        reportMissingFonts();
        return finishedPdf(raw, finishingSteps(info, QDateTime::currentDateTimeUtc()));
    } catch (const PdfError& e) {
        qCWarning(lcPdf) << e.message();
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPdf) << "PDF build failed:" << e.what();
        throw PdfError(QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
