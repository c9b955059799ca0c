#pragma once

#include <QString>

class QPDF;

namespace covenly {

// Gives the catalogue the document's language and asks viewers to show the document's title rather than
// its file name. Throws PdfError when the root is no catalogue.
void finishCatalogue(QPDF& document, const QString& language);

} // namespace covenly
