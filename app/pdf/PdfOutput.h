#pragma once

#include "pdf/PdfFinishing.h"
#include "pdf/PdfFontSet.h"
#include "pdf/layout/Document.h"
#include "pdf/layout/Tags.h"

#include <QDateTime>
#include <QString>

#include <vector>

namespace covenly {

struct DocumentInfo {
    QString title;
    QString author;
};

// Lays the section out with the document fonts, writes the PDF and gives it its document information, the
// same in XMP metadata, and the sRGB output intent of an archival file.
// Throws PdfError on any failure; never returns a partial file.
QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info);

// Every step that finishes what cairo wrote, in their order: the fonts joined and compacted, the
// catalogue's language (English, as every fixed text of the documents) and viewer preferences, the links
// described, the structure tree completed from `tags` (the layout's, in the order it opened them; none
// for a file drawn without), everything outside the structure marked as an artifact, what an archival
// file may not hold mended and its sRGB output intent, an identifier from the content, and the document
// information with the same in XMP metadata: Title, Author, Creator "Brindle Covenly", Producer "Brindle"
// with the writer's identification, and `created` in UTC, to the second.
std::vector<PdfFinishingStep> finishingSteps(const DocumentInfo& info, const QDateTime& created,
                                             std::vector<layout::TagRecord> tags = {});

// The writer's identification that follows "Brindle" in the Producer entry.
QString writerIdentification();

} // namespace covenly
