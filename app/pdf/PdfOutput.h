#pragma once

#include "pdf/PdfFontSet.h"
#include "pdf/layout/Document.h"

#include <QString>

namespace covenly {

struct DocumentInfo {
    QString title;
    QString author;
};

// Lays the section out with the document fonts, writes the PDF and gives it its document information, the
// same in XMP metadata, and the sRGB output intent of an archival file.
// Throws PdfError on any failure; never returns a partial file.
QByteArray writePdf(const layout::PageSection& section, const PdfFontSet& fonts, const DocumentInfo& info);

// Replaces the PDF's document information: Title, Author, Creator "Brindle Covenly", Producer "Brindle"
// with the writer's identification, and the creation time in UTC; sets the document's language to
// English. Throws PdfError.
QByteArray withDocumentInfo(const QByteArray& pdf, const DocumentInfo& info);

// The writer's identification that follows "Brindle" in the Producer entry.
QString writerIdentification();

} // namespace covenly
