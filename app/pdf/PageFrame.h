#pragma once

#include "pdf/PdfTheme.h"
#include "pdf/layout/Document.h"

namespace covenly {

// A4 portrait with the documents' margins, and the template's accent bar painted on page 1 only.
layout::PageSection pageFrame(const PdfTheme& theme);

// The footer of every page: a rule, the left text, and the right text followed by the page part when the
// document has more than one page.
layout::NodePtr pageFooter(const QString& left, const QString& right, int pageNumber, int pageCount);

// "   ·   Page 2 of 3", or nothing for a one-page document.
QString pagePart(int pageNumber, int pageCount);

} // namespace covenly
