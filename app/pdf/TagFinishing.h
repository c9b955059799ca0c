#pragma once

#include "pdf/PdfFinishing.h"
#include "pdf/layout/Tags.h"

#include <vector>

namespace covenly {

// Completes the structure tree cairo wrote from the layout's tags, which `tags` lists in the order they
// were opened: the alternate text of figures, the scope of header cells, the language of elements
// whose text is not in `documentLanguage`, one element for the parts of a block divided by page breaks,
// a signature field for each form element, and a parent tree that matches the tree. A tree that does
// not match the list element for element is an error (PdfError), not a document with wrong tags.
PdfFinishingStep tagFinishing(std::vector<layout::TagRecord> tags, QByteArray documentLanguage);

} // namespace covenly
