#include "pdf/PdfOutput.h"

#include "fonts/FallbackFonts.h"
#include "pdf/ArtifactMarking.h"
#include "pdf/PdfError.h"
#include "pdf/PdfFinishing.h"
#include "pdf/PdfInfoUpdate.h"
#include "pdf/TagFinishing.h"
#include "pdf/layout/FontFiles.h"
#include "pdf/layout/Tags.h"

#include "pdf/PdfLog.h"
#include <QDateTime>

#include <cairo.h>
#include <pango/pango.h>

namespace covenly {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPdf, "covenly.pdf", QtWarningMsg)

QString writerIdentification() {
    return u"cairo "_s + QString::fromLatin1(cairo_version_string()) + u", Pango "_s +
           QString::fromLatin1(pango_version_string());
}

QByteArray withDocumentInfo(const QByteArray& pdf, const DocumentInfo& info) {
    const QString created = QDateTime::currentDateTimeUtc().toString(u"'D:'yyyyMMddHHmmss'Z'"_s);
    // Every fixed text of the documents is English.
    return withPdfInfo(pdf,
                       {{"Title", info.title},
                        {"Author", info.author},
                        {"Creator", u"Brindle Covenly"_s},
                        {"Producer", u"Brindle ("_s + writerIdentification() + u')'},
                        {"CreationDate", created}},
                       u"en"_s);
}

QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info) {
    try {
        layout::registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
        layout::TagLog tags;
        const QByteArray raw = layout::renderPdf(section, pdfFamilyList(), &tags);
        reportMissingFonts();
        return finishedPdf(withDocumentInfo(raw, info),
                           {tagFinishing(std::move(tags.tags), "en"), artifactMarking()});
    } catch (const PdfError& e) {
        qCWarning(lcPdf) << e.message();
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPdf) << "PDF build failed:" << e.what();
        throw PdfError(QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
