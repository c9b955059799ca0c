#pragma once

#include <QString>

#include <qpdf/QPDFObjectHandle.hh>

namespace covenly {

// `text` as a PDF text string: in PDFDocEncoding when every character has a code there, in UTF-16BE after
// a byte order mark otherwise. A text whose PDFDocEncoding bytes would begin like that mark (þÿ) is
// written in UTF-16BE too, so a reader never takes it for one.
QPDFObjectHandle pdfTextString(const QString& text);

} // namespace covenly
