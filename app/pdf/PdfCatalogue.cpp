/*
 * Edits the catalogue through a qpdf handle, which refers to the document's own object, so nothing
 * has to be stored back.
 */
#include "pdf/PdfCatalogue.h"

#include "pdf/PdfError.h"
#include "pdf/PdfTextString.h"

#include <qpdf/QPDF.hh>

namespace covenly {

using namespace Qt::StringLiterals;

void finishCatalogue(QPDF& document, const QString& language) {
    QPDFObjectHandle root = document.getRoot();
    if (!root.getKey("/Type").isNameAndEquals("/Catalog"))
        throw PdfError(u"/Root is not a catalogue"_s);
    root.replaceKey("/Lang", pdfTextString(language));
    // A new dictionary replaces the old one whole: viewer preferences already there are not
    // merged.
    QPDFObjectHandle preferences = QPDFObjectHandle::newDictionary();
    preferences.replaceKey("/DisplayDocTitle", QPDFObjectHandle::newBool(true));
    root.replaceKey("/ViewerPreferences", preferences);
}

} // namespace covenly
