#include "pdf/PdfOutput.h"

#include "fonts/FallbackFonts.h"
#include "pdf/ArchivalRepair.h"
#include "pdf/ArchiveMetadata.h"
#include "pdf/ArtifactMarking.h"
#include "pdf/CffCompaction.h"
#include "pdf/PdfCatalogue.h"
#include "pdf/PdfContentIdentifier.h"
#include "pdf/PdfDocumentInfo.h"
#include "pdf/PdfError.h"
#include "pdf/PdfLinkAnnotations.h"
#include "pdf/PdfLog.h"
#include "pdf/PdfStreams.h"
#include "pdf/SimpleFontMerge.h"
#include "pdf/SrgbOutputIntent.h"
#include "pdf/TagFinishing.h"
#include "pdf/layout/FontFiles.h"

#include <cairo.h>
#include <pango/pango.h>

namespace covenly {

using namespace Qt::StringLiterals;

Q_LOGGING_CATEGORY(lcPdf, "covenly.pdf", QtWarningMsg)

QString writerIdentification() {
    // Both versions are asked of the libraries at run time, so they name what is loaded, not the
    // headers compiled against.
    return u"cairo "_s + QString::fromLatin1(cairo_version_string()) + u", Pango "_s +
           QString::fromLatin1(pango_version_string());
}

std::vector<PdfFinishingStep> finishingSteps(const DocumentInfo& info, const QDateTime& created,
                                             std::vector<layout::TagRecord> tags) {
    // The texts XML cannot carry print as spaces; the information takes them so too, so that it and the
    // metadata agree.
    const QDateTime utc = created.toUTC();
    const DocumentMetadata metadata{archivableText(info.title), archivableText(info.author),
                                    u"Brindle Covenly"_s, u"Brindle ("_s + writerIdentification() + u')',
                                    utc.addMSecs(-utc.time().msec())};
    const QList<PdfInfoEntry> entries{
        {"Title", metadata.title},
        {"Author", metadata.author},
        {"Creator", metadata.creator},
        {"Producer", metadata.producer},
        {"CreationDate", metadata.created.toString(u"'D:'yyyyMMddHHmmss'Z'"_s)}};
    // The page content is read by the join, the structure and the artifacts: decoded once, compressed once
    // by the writer.
    std::vector<PdfFinishingStep> steps{decodePageContents, joinSimpleFonts, compactCffPrograms,
                                        [](QPDF& document) { finishCatalogue(document, u"en"_s); },
                                        finishLinkAnnotations};
    if (!tags.empty())
        steps.push_back(tagFinishing(std::move(tags), "en"));
    // The identifier reads every object the steps before it leave, so it follows them; the information
    // and the metadata, which change with every build, come after it.
    steps.insert(steps.end(),
                 {artifactMarking(), archivalRepairStep(), srgbOutputIntentStep(), setContentIdentifier,
                  [entries](QPDF& document) { setDocumentInfo(document, entries); },
                  xmpMetadataStep(metadata)});
    return steps;
}

QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info) {
    try {
        layout::registerFontData({fonts.regular, fonts.semiBold, fonts.bold, fonts.extraBold});
        layout::TagLog tags;
        const QByteArray raw = layout::renderPdf(section, pdfFamilyList(), &tags);
        reportMissingFonts();
        return finishedPdf(raw, finishingSteps(info, QDateTime::currentDateTimeUtc(), std::move(tags.tags)));
    } catch (const PdfError& e) {
        qCWarning(lcPdf) << e.message();
        throw;
    } catch (const std::exception& e) {
        qCWarning(lcPdf) << "PDF build failed:" << e.what();
        throw PdfError(QString::fromUtf8(e.what()));
    }
}

} // namespace covenly
