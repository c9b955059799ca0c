#pragma once

#include "base/Error.h"

#include <QString>

#include <limits>
#include <memory>
#include <optional>

typedef struct _cairo cairo_t;

namespace covenly::layout {

class LayoutContext;
class Node;
using NodePtr = std::shared_ptr<Node>;

struct Size {
    double width = 0;
    double height = 0;
};

// The two parts of a divided block: `first` fits in the height asked for (null when nothing fits),
// `rest` continues on the next page.
struct Split {
    NodePtr first;
    NodePtr rest;
};

// What a block keeps on one page with its neighbours, so that no page break strands a heading or a few
// lines. A rule that cannot hold (the blocks together are taller than a page) is dropped.
struct Keep {
    // The block stays on the page that holds the first lines of the next block: at least this many
    // (all of them when it has fewer). A block that keeps with the next one passes the rule on: a title
    // and the gap under it both keep with the first row that follows.
    int withNext = 0;
    // The block starts on a page that also holds at least this many of the last lines of the block
    // before it (all of them when it has fewer).
    int withPrevious = 0;
};

// Raised for anything the layout or the PDF surface cannot do.
class LayoutError : public ErrorOf<LayoutError> {
public:
    using ErrorOf::ErrorOf;
    // cairo and fontconfig give their messages as UTF-8 text.
    explicit LayoutError(const char* message)
        : ErrorOf(QString::fromUtf8(message)) {}
};

// One block of the page-layout model. A node is laid out for a width first and painted afterwards, so
// that pagination can measure every block before anything is drawn.
class Node {
public:
    virtual ~Node() = default;

    // The width the node would take with no limit (used for children of a row that are not expanded).
    virtual double intrinsicWidth(LayoutContext& ctx) = 0;
    // Lays the node out within maxWidth and returns its size; must precede paint() and split().
    virtual Size layout(LayoutContext& ctx, double maxWidth) = 0;
    // Paints the laid-out node with its top-left corner at (x, y).
    virtual void paint(cairo_t* cr, double x, double y) const = 0;
    // Divides the laid-out node so that its first part is at most `height` tall. Nodes that cannot be
    // divided return nothing. Both parts come back laid out for the same width.
    virtual std::optional<Split> split(LayoutContext& ctx, double height);
    // As split(), on an empty page that cannot hold the node's first unbreakable piece: nodes that keep
    // pieces together (table rows) divide them here rather than lose what does not fit.
    virtual std::optional<Split> splitForced(LayoutContext& ctx, double height) { return split(ctx, height); }
    // The pieces a page break may fall between (lines of text, rows of a table); a block that does not
    // divide is one piece, an empty text none.
    virtual int lineCount() const { return 1; }
    // Divides the laid-out node after its first `lines` pieces, moving the cut earlier where the node's
    // own rules forbid it there (widows and orphans). Nodes that cannot be divided return nothing.
    virtual std::optional<Split> splitAtLine(LayoutContext&, int) { return std::nullopt; }

    // In a row, expanded children share the width left by the others equally.
    bool expanded = false;
    // In a row, a child that is not expanded takes at most this width and wraps inside it.
    double widthLimit = std::numeric_limits<double>::infinity();
    // Only read for the blocks of a page section.
    Keep keep;
    // When not empty, the document's outline has an entry of this title that leads to the block.
    QString outlineTitle;
};

template <typename T> std::shared_ptr<T> keepWith(std::shared_ptr<T> node, Keep keep) {
    node->keep = keep;
    return node;
}

template <typename T> std::shared_ptr<T> expand(std::shared_ptr<T> node) {
    node->expanded = true;
    return node;
}

} // namespace covenly::layout
