#pragma once

class QPDF;

namespace covenly {

// Link annotations printed with their page (the print flag) and described in words for a reader who
// cannot follow them by sight: "E-mail <address>" for a mailto link, "Open <address>" for any other
// address. Pages with annotations visit them in the order of the page's structure.
void finishLinkAnnotations(QPDF& document);

} // namespace covenly
