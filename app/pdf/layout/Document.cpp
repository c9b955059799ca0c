#include "pdf/layout/Document.h"

#include "pdf/layout/LayoutContext.h"
#include "pdf/layout/Tags.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

namespace covenly::layout {

namespace {

struct Placed {
    NodePtr node;
    double y;
    double height;
    bool clip;    // taller than a page: cut at the content area
    size_t block; // the block it is, or a part of
    bool starts;  // holds the block's beginning: the whole block or its first part
};

using Pages = std::vector<std::vector<Placed>>;

// Places the blocks on pages of the given content height, applying the blocks' keep rules. Every step
// either places something or moves to a fresh page, and a fresh page always takes something; a rule is
// applied only by moving blocks from the foot of a page that keeps at least one of its own, so this ends
// for any content.
class Paginator {
public:
    Paginator(LayoutContext& ctx, const std::vector<NodePtr>& blocks, double width, double height)
        : ctx_(ctx)
        , blocks_(blocks)
        , width_(width)
        , height_(height) {}

    Pages run() {
        for (size_t i = 0; i < blocks_.size(); ++i)
            flow(i);
        if (pages_.size() > 1 && pages_.back().empty())
            pages_.pop_back();
        return std::move(pages_);
    }

private:
    void place(NodePtr node, double height, size_t block, bool starts, bool clip = false) {
        pages_.back().push_back({std::move(node), y_, height, clip, block, starts});
        y_ += height;
    }

    void newPage() {
        pages_.emplace_back();
        y_ = 0;
    }

    void flow(size_t i) {
        NodePtr pending = blocks_[i];
        bool whole = true;
        Size size = pending->layout(ctx_, width_);
        // The block before ended the last page (down to its space below): take its last lines over.
        if (blocks_[i]->keep.withPrevious > 0 && pages_.size() > 1 && pages_.back().empty()) {
            pages_.pop_back();
            if (!carryToNextPage(i, pending))
                newPage();
        }
        while (pending) {
            if (y_ + size.height <= height_ + 1e-6) {
                place(pending, size.height, i, whole);
                return;
            }
            auto parts = pending->split(ctx_, height_ - y_);
            if (parts && parts->first && whole && parts->first->lineCount() < leadLines(i, *pending) &&
                carryToNextPage(i, pending))
                continue;
            if (parts && parts->first) {
                place(parts->first, parts->first->layout(ctx_, width_).height, i, whole);
                newPage();
                pending = parts->rest;
                whole = false;
                if (pending)
                    size = pending->layout(ctx_, width_);
                continue;
            }
            if (y_ > 0) {
                if (!whole || !carryToNextPage(i, pending))
                    newPage();
                continue;
            }
            parts = pending->splitForced(ctx_, height_);
            if (parts && parts->first) {
                place(parts->first, parts->first->layout(ctx_, width_).height, i, whole);
                newPage();
                pending = parts->rest;
                whole = false;
                if (pending)
                    size = pending->layout(ctx_, width_);
                continue;
            }
            // Not even a part of it fits on an empty page: show what the page can hold.
            place(pending, size.height, i, whole, true);
            newPage();
            return;
        }
    }

    // The lines of block i that must share a page with the block before it, when that one keeps with it
    // and ends the current page.
    int leadLines(size_t i, const Node& block) const {
        if (i == 0 || pages_.back().empty() || pages_.back().back().block != i - 1)
            return 0;
        return std::min(blocks_[i - 1]->keep.withNext, block.lineCount());
    }

    // The height of the first `lines` lines of a block, or all of it.
    double leadHeight(const NodePtr& block, int lines) {
        const double full = block->layout(ctx_, width_).height;
        if (lines <= 0 || block->lineCount() <= lines)
            return full;
        auto parts = block->splitAtLine(ctx_, lines);
        return parts && parts->first ? parts->first->layout(ctx_, width_).height : full;
    }

    // Starts a new page for the whole block i, taking along from the foot of the current page what its
    // keep rules and those of the blocks before it ask for: the last lines of the block before when
    // block i keeps with them, and every block that keeps with what follows it. Does nothing and returns
    // false when that would leave the current page empty or the taken blocks would not fit on a page.
    bool carryToNextPage(size_t i, const NodePtr& block) {
        std::vector<Placed> page = pages_.back();
        std::vector<Placed> carried;
        const int withPrevious = blocks_[i]->keep.withPrevious;
        if (withPrevious > 0 && i > 0 && !page.empty() && page.back().block == i - 1) {
            const Placed before = page.back();
            const int lines = before.node->lineCount();
            bool divided = false;
            if (lines > withPrevious) {
                auto parts = before.node->splitAtLine(ctx_, lines - withPrevious);
                if (parts && parts->first && parts->rest && !leavesTooFew(page, *parts->first)) {
                    page.back().node = parts->first;
                    page.back().height = parts->first->layout(ctx_, width_).height;
                    carried.push_back({parts->rest, 0, parts->rest->layout(ctx_, width_).height, false,
                                       before.block, false});
                    divided = true;
                }
            }
            if (!divided) {
                carried.push_back(before);
                page.pop_back();
            }
        }
        // A block that keeps with the next one goes where the next one's first lines go.
        while (!page.empty() && page.back().starts && blocks_[page.back().block]->keep.withNext > 0 &&
               page.back().block + 1 == (carried.empty() ? i : carried.front().block) &&
               (carried.empty() || carried.front().starts)) {
            carried.insert(carried.begin(), page.back());
            page.pop_back();
        }
        if (carried.empty() || page.empty())
            return false;
        double needed = 0;
        for (const Placed& p : carried)
            needed += p.height;
        const size_t last = carried.back().block;
        needed += last + 1 == i ? leadHeight(block, blocks_[last]->keep.withNext)
                                : block->layout(ctx_, width_).height;
        if (needed > height_ + 1e-6)
            return false;
        pages_.back() = std::move(page);
        newPage();
        for (Placed& p : carried)
            place(p.node, p.height, p.block, p.starts);
        return true;
    }

    // Whether the first part of a divided block would keep fewer lines with the block before it than
    // that block asks for.
    bool leavesTooFew(const std::vector<Placed>& page, const Node& first) const {
        if (page.size() < 2 || !page.back().starts)
            return false;
        const Placed& before = page[page.size() - 2];
        if (before.block + 1 != page.back().block)
            return false;
        const int wanted = std::min(blocks_[before.block]->keep.withNext, page.back().node->lineCount());
        return first.lineCount() < wanted;
    }

    LayoutContext& ctx_;
    const std::vector<NodePtr>& blocks_;
    double width_;
    double height_;
    Pages pages_ = Pages(1);
    double y_ = 0;
};

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

// One outline entry for each block that names one, leading to the top of its first part.
void addOutline(cairo_surface_t* surface, const PageSection& section, const Pages& pages) {
    std::vector<bool> seen(section.blocks.size(), false);
    for (size_t p = 0; p < pages.size(); ++p) {
        for (const Placed& placed : pages[p]) {
            if (seen[placed.block])
                continue;
            seen[placed.block] = true;
            const QString& title = section.blocks[placed.block]->outlineTitle;
            if (title.isEmpty())
                continue;
            const QByteArray target = QByteArray("page=") + QByteArray::number(qulonglong(p) + 1) + " pos=[" +
                                      QByteArray::number(section.format.margins.left, 'f', 3) + ' ' +
                                      QByteArray::number(section.format.margins.top + placed.y, 'f', 3) + ']';
            cairo_pdf_surface_add_outline(surface, CAIRO_PDF_OUTLINE_ROOT, title.toUtf8().constData(),
                                          target.constData(), cairo_pdf_outline_flags_t(0));
        }
    }
}

} // namespace

QByteArray renderPdf(const PageSection& section, const QByteArray& families, TagLog* tags) {
    LayoutContext ctx(families);
    const PageFormat& f = section.format;
    const double width = f.width - f.margins.horizontal();
    const double usable = f.height - f.margins.vertical();

    // The footer's height depends on its text, which depends on the page count: settle both together.
    double footerHeight = section.footer ? section.footer(1, 1)->layout(ctx, width).height : 0;
    Pages pages;
    std::vector<NodePtr> footers;
    std::vector<double> footerHeights;
    for (int attempt = 0; attempt < 3; ++attempt) {
        pages = Paginator(ctx, section.blocks, width, std::max(1.0, usable - footerHeight)).run();
        footers.clear();
        footerHeights.clear();
        double tallest = 0;
        const int count = int(pages.size());
        for (int i = 0; section.footer && i < count; ++i) {
            footers.push_back(section.footer(i + 1, count));
            footerHeights.push_back(footers.back()->layout(ctx, width).height);
            tallest = std::max(tallest, footerHeights.back());
        }
        if (tallest <= footerHeight + 1e-6)
            break;
        footerHeight = tallest;
    }

    QByteArray bytes;
    cairo_surface_t* surface = cairo_pdf_surface_create_for_stream(appendBytes, &bytes, f.width, f.height);
    cairo_t* cr = cairo_create(surface);
    TagLog ownLog;
    TagLog& log = tags ? *tags : ownLog;
    log = {{}, 0, f.height};
    attachTagLog(cr, &log);
    TagChain documentChain;
    for (size_t p = 0; p < pages.size(); ++p) {
        log.page = int(p);
        if (p == 0 && section.firstPageBackground) {
            cairo_save(cr);
            section.firstPageBackground(cr, f);
            cairo_restore(cr);
        }
        // The root element holds the content; what is painted outside its elements (the footers, the
        // backgrounds of boxes) becomes an artifact. cairo cannot carry an element that holds content
        // itself over a page break, so each page opens a part of it that the document's finishing joins.
        beginTag(cr, "Document", {}, &documentChain);
        for (const Placed& placed : pages[p]) {
            cairo_save(cr);
            if (placed.clip) {
                cairo_rectangle(cr, f.margins.left, f.margins.top, width, usable - footerHeight);
                cairo_clip(cr);
            }
            placed.node->paint(cr, f.margins.left, f.margins.top + placed.y);
            cairo_restore(cr);
        }
        endTag(cr, "Document");
        if (p < footers.size())
            footers[p]->paint(cr, f.margins.left, f.height - f.margins.bottom - footerHeights[p]);
        cairo_show_page(cr);
    }
    addOutline(surface, section, pages);
    const cairo_status_t drawStatus = cairo_status(cr);
    cairo_destroy(cr);
    cairo_surface_finish(surface);
    const cairo_status_t surfaceStatus = cairo_surface_status(surface);
    cairo_surface_destroy(surface);
    if (drawStatus != CAIRO_STATUS_SUCCESS)
        throw LayoutError(cairo_status_to_string(drawStatus));
    if (surfaceStatus != CAIRO_STATUS_SUCCESS)
        throw LayoutError(cairo_status_to_string(surfaceStatus));
    return bytes;
}

} // namespace covenly::layout
