/*
 * Walks every page's annotation array and edits the link dictionaries in place, as qpdf handles
 * refer to the document's own objects; other annotation kinds stay as they are.
 */
#include "pdf/PdfLinkAnnotations.h"

#include <qpdf/QPDF.hh>
#include <qpdf/QPDFPageDocumentHelper.hh>

namespace covenly {

namespace {

void finishLink(QPDFObjectHandle link) {
    // Replaces the whole flag value, so no flag but print survives.
    link.replaceKey("/F", QPDFObjectHandle::newInteger(4));
    QPDFObjectHandle action = link.getKey("/A");
    // A link without a URI action, such as a jump inside the document, keeps just the print flag
    // and gets no description.
    QPDFObjectHandle uri = action.isDictionary() ? action.getKey("/URI") : QPDFObjectHandle();
    if (!uri.isString())
        return;
    // The address is kept byte for byte: it is ASCII as every address the documents write.
    const std::string address = uri.getStringValue();
    const std::string mailto = "mailto:";
    // The prefix counts only at position 0 and in lower case: "mailto:x" gives "E-mail x".
    link.replaceKey("/Contents", QPDFObjectHandle::newString(address.rfind(mailto, 0) == 0
                                                                 ? "E-mail " + address.substr(mailto.size())
                                                                 : "Open " + address));
}

} // namespace

void finishLinkAnnotations(QPDF& document) {
    for (QPDFPageObjectHelper& page : QPDFPageDocumentHelper(document).getAllPages()) {
        QPDFObjectHandle pageObject = page.getObjectHandle();
        QPDFObjectHandle annotations = pageObject.getKey("/Annots");
        if (!annotations.isArray())
            continue;
        pageObject.replaceKey("/Tabs", QPDFObjectHandle::newName("/S"));
        for (QPDFObjectHandle annotation : annotations.aitems())
            if (annotation.isDictionary() && annotation.getKey("/Subtype").isNameAndEquals("/Link"))
                finishLink(annotation);
    }
}

} // namespace covenly
