#include "pdf/PdfOutput.h"

#include "fonts/FallbackFonts.h"
#include "pdf/ArchivalRepair.h"
#include "pdf/ArchiveMetadata.h"
#include "pdf/ArtifactMarking.h"
#include "pdf/PdfError.h"
#include "pdf/PdfFinishing.h"
#include "pdf/PdfInfoUpdate.h"
#include "pdf/SrgbOutputIntent.h"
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

namespace {

DocumentMetadata metadataOf(const DocumentInfo& info) {
    QDateTime created = QDateTime::currentDateTimeUtc();
    created.setTime(QTime(created.time().hour(), created.time().minute(), created.time().second()));
    return {info.title, info.author, u"Brindle Covenly"_s, u"Brindle ("_s + writerIdentification() + u')',
            created};
}

QByteArray withDocumentInfo(const QByteArray& pdf, const DocumentMetadata& metadata) {
    // Every fixed text of the documents is English.
    return withPdfInfo(pdf,
                       {{"Title", metadata.title},
                        {"Author", metadata.author},
                        {"Creator", metadata.creator},
                        {"Producer", metadata.producer},
                        {"CreationDate", metadata.created.toString(u"'D:'yyyyMMddHHmmss'Z'"_s)}},
                       u"en"_s);
}

} // namespace

QByteArray withDocumentInfo(const QByteArray& pdf, const DocumentInfo& info) {
    return withDocumentInfo(pdf, metadataOf(info));
}

QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info) {
    try {
        layout::registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
        layout::TagLog tags;
        const QByteArray raw = layout::renderPdf(section, pdfFamilyList(), &tags);
        reportMissingFonts();
        // The texts XML cannot carry print as spaces; the information takes them so too, so that it and
        // the metadata agree.
        const DocumentMetadata metadata =
            metadataOf({archivableText(info.title), archivableText(info.author)});
        return finishedPdf(withDocumentInfo(raw, metadata),
                           {tagFinishing(std::move(tags.tags), "en"), artifactMarking(), xmpMetadataStep(metadata),
                            srgbOutputIntentStep(), archivalRepairStep()});
    } catch (const PdfError& e) {
        qCWarning(lcPdf) << e.message();
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPdf) << "PDF build failed:" << e.what();
        throw PdfError(QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
