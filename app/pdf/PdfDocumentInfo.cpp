#include "pdf/PdfDocumentInfo.h"

#include "pdf/PdfTextString.h"

#include <qpdf/QPDF.hh>

namespace covenly {

void setDocumentInfo(QPDF& document, const QList<PdfInfoEntry>& entries) {
    QPDFObjectHandle info = QPDFObjectHandle::newDictionary();
    for (const PdfInfoEntry& entry : entries)
        info.replaceKey('/' + entry.key.toStdString(), pdfTextString(entry.text));
    // A new object rather than the old one changed: the writer leaves the old one out, nothing else
    // refers to it.
    document.getTrailer().replaceKey("/Info", document.makeIndirectObject(info));
}

} // namespace covenly
