/*
 * Encodes text for PDF string objects, trying the single-byte form first and taking UTF-16 when
 * that conversion fails.
 */
#include "pdf/PdfTextString.h"

#include <qpdf/QUtil.hh>

namespace covenly {

QPDFObjectHandle pdfTextString(const QString& text) {
    const std::string utf8 = text.toStdString();
    std::string bytes;
    if (QUtil::utf8_to_pdf_doc(utf8, bytes) && bytes.rfind("\xfe\xff", 0) != 0)
        return QPDFObjectHandle::newString(bytes);
    return QPDFObjectHandle::newString(QUtil::utf8_to_utf16(utf8));
}

} // namespace covenly
