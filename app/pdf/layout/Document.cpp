#include "pdf/layout/Document.h"

#include "pdf/layout/LayoutContext.h"

#include <cairo-pdf.h>
#include <cairo.h>

#include <algorithm>

namespace covenly::layout {

namespace {

struct Placed {
    NodePtr node;
    double y;
    bool clip; // taller than a page: cut at the content area
};

using Pages = std::vector<std::vector<Placed>>;

// Places the blocks on pages of the given content height. Every step either places something or moves
// to a fresh page, and a fresh page always takes something, so this ends for any content.
Pages paginate(LayoutContext& ctx, const std::vector<NodePtr>& blocks, double width, double height) {
    Pages pages(1);
    double y = 0;
    auto newPage = [&] {
        pages.emplace_back();
        y = 0;
    };
    for (const NodePtr& block : blocks) {
        NodePtr pending = block;
        Size size = pending->layout(ctx, width);
        while (pending) {
            if (y + size.height <= height + 1e-6) {
                pages.back().push_back({pending, y, false});
                y += size.height;
                break;
            }
            auto parts = pending->split(ctx, height - y);
            if (parts && parts->first) {
                pages.back().push_back({parts->first, y, false});
                newPage();
                pending = parts->rest;
                if (pending)
                    size = pending->layout(ctx, width);
                continue;
            }
            if (y > 0) {
                newPage();
                continue;
            }
            parts = pending->splitForced(ctx, height);
            if (parts && parts->first) {
                pages.back().push_back({parts->first, y, false});
                newPage();
                pending = parts->rest;
                if (pending)
                    size = pending->layout(ctx, width);
                continue;
            }
            // Not even a part of it fits on an empty page: show what the page can hold.
            pages.back().push_back({pending, y, true});
            newPage();
            break;
        }
    }
    if (pages.size() > 1 && pages.back().empty())
        pages.pop_back();
    return pages;
}

cairo_status_t appendBytes(void* closure, const unsigned char* data, unsigned int length) {
    static_cast<QByteArray*>(closure)->append(reinterpret_cast<const char*>(data), qsizetype(length));
    return CAIRO_STATUS_SUCCESS;
}

} // namespace

QByteArray renderPdf(const PageSection& section, const QByteArray& families) {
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
        pages = paginate(ctx, section.blocks, width, std::max(1.0, usable - footerHeight));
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
    for (size_t p = 0; p < pages.size(); ++p) {
        if (p == 0 && section.firstPageBackground) {
            cairo_save(cr);
            section.firstPageBackground(cr, f);
            cairo_restore(cr);
        }
        for (const Placed& placed : pages[p]) {
            cairo_save(cr);
            if (placed.clip) {
                cairo_rectangle(cr, f.margins.left, f.margins.top, width, usable - footerHeight);
                cairo_clip(cr);
            }
            placed.node->paint(cr, f.margins.left, f.margins.top + placed.y);
            cairo_restore(cr);
        }
        if (p < footers.size())
            footers[p]->paint(cr, f.margins.left, f.height - f.margins.bottom - footerHeights[p]);
        cairo_show_page(cr);
    }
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
