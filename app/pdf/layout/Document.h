#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/Style.h"

#include <QByteArray>

#include <functional>
#include <vector>

namespace covenly::layout {

struct PageFormat {
    double width = 595.2756; // A4 portrait
    double height = 841.8898;
    Edges margins;
};

// One multi-page section: blocks flow from the top of the content area; a block that does not fit in the
// rest of a page starts the next one, unless it can be divided, in which case its first part ends the
// page. The footer is built for every page once the page count is known and sits at the bottom of the
// content area.
struct PageSection {
    PageFormat format;
    // Painted under the content of page 1 only, in paper coordinates.
    std::function<void(cairo_t*, const PageFormat&)> firstPageBackground;
    std::vector<NodePtr> blocks;
    std::function<NodePtr(int pageNumber, int pageCount)> footer;
};

struct TagLog;

// Lays the section out and writes it as a tagged PDF. `families` is the font fallback list for all text.
// `tags`, when given, receives the structure elements in the order they were opened (Tags.h).
// Throws LayoutError when the surface fails.
QByteArray renderPdf(const PageSection& section, const QByteArray& families, TagLog* tags = nullptr);

} // namespace covenly::layout
