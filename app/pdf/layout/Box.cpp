/*
 * Implements a container that puts margin, border, padding and fill around an optional child.
 * layout() must run before paint() and before a split, because it stores the outer size and the
 * child's size that those read. Sizes handed to the parent include the margin, while the stored
 * outer size does not. When a page break falls inside, the split methods let the child divide
 * itself and wrap each part in a new box of the same style, already laid out.
 */
#include "pdf/layout/Box.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

namespace covenly::layout {

// Adds the outline to the current path and leaves filling or stroking to the caller. The radius is
// limited to half the shorter side, so a 40 by 10 box with radius 8 gets 5 and its corners do not
// overlap.
void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius) {
    const double r = std::min({radius, w / 2, h / 2});
    if (r <= 0) {
        cairo_rectangle(cr, x, y, w, h);
        return;
    }
    // Starts a fresh sub-path; otherwise cairo would draw a line from the current point to the
    // first arc. The arcs then run from the top right corner through the bottom right, and cairo
    // joins them with the straight sides.
    cairo_new_sub_path(cr);
    cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
    cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
    cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
    cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
    cairo_close_path(cr);
}

Box::Box(BoxStyle style, NodePtr child)
    : style_(style)
    , child_(std::move(child)) {}

Edges Box::insets() const {
    const Edges b = style_.border.widths();
    return {b.left + style_.padding.left, b.top + style_.padding.top, b.right + style_.padding.right,
            b.bottom + style_.padding.bottom};
}

double Box::intrinsicWidth(LayoutContext& ctx) {
    // A fixed width already includes border and padding, so just the margin is added: width 100
    // with margins of 5 gives 110.
    if (style_.width)
        return *style_.width + style_.margin.horizontal();
    const double inner = child_ ? child_->intrinsicWidth(ctx) : 0;
    return inner + insets().horizontal() + style_.margin.horizontal();
}

Size Box::layout(LayoutContext& ctx, double maxWidth) {
    const Edges in = insets();
    // Without a fixed width the box fills what it is offered. The clamps to zero keep a very
    // narrow space from giving a negative width.
    outer_.width = style_.width ? *style_.width : std::max(0.0, maxWidth - style_.margin.horizontal());
    childSize_ = child_ ? child_->layout(ctx, std::max(0.0, outer_.width - in.horizontal())) : Size{};
    outer_.height = style_.height ? *style_.height : childSize_.height + in.vertical();
    return {outer_.width + style_.margin.horizontal(), outer_.height + style_.margin.vertical()};
}

void Box::paint(cairo_t* cr, double x, double y) const {
    const double bx = x + style_.margin.left;
    const double by = y + style_.margin.top;
    const double w = outer_.width;
    const double h = outer_.height;
    if (style_.fill) {
        cairo_set_source_rgb(cr, style_.fill->r, style_.fill->g, style_.fill->b);
        roundedRectangle(cr, bx, by, w, h, style_.radius);
        cairo_fill(cr);
    }
    const BorderSides& border = style_.border;
    if (border.allSides()) {
        cairo_set_source_rgb(cr, border.color.r, border.color.g, border.color.b);
        cairo_set_line_width(cr, 1);
        // A stroke lies half on each side of its path, so moving the path in by 0.5 keeps the
        // 1-unit line inside the box. The radius shrinks by the same amount to follow the outer
        // curve.
        roundedRectangle(cr, bx + 0.5, by + 0.5, w - 1, h - 1, std::max(0.0, style_.radius - 0.5));
        cairo_stroke(cr);
    } else if (border.any()) {
        // A partial border is drawn as filled strips 1 unit thick along the inner edges, with
        // square corners whatever the radius. One fill paints them together, so corners where
        // strips meet are covered once.
        cairo_set_source_rgb(cr, border.color.r, border.color.g, border.color.b);
        if (border.top)
            cairo_rectangle(cr, bx, by, w, 1);
        if (border.bottom)
            cairo_rectangle(cr, bx, by + h - 1, w, 1);
        if (border.left)
            cairo_rectangle(cr, bx, by, 1, h);
        if (border.right)
            cairo_rectangle(cr, bx + w - 1, by, 1, h);
        cairo_fill(cr);
    }
    if (!child_)
        return;
    const Edges in = insets();
    // The space left beside the child, which the alignment shares out: with 30 free, Center moves
    // it by 15 and End by 30. Other alignments leave it at the start.
    const double freeX = w - in.horizontal() - childSize_.width;
    const double freeY = h - in.vertical() - childSize_.height;
    auto offset = [](Align a, double free) {
        return a == Align::Center ? free / 2 : a == Align::End ? free : 0.0;
    };
    child_->paint(cr, bx + in.left + offset(style_.childAlign, freeX),
                  by + in.top + offset(style_.childVAlign, freeY));
}

// A fill, a border or a fixed height ties the box to being one piece, so such a box, like one
// without a child, moves to another page whole.
bool Box::divisible() const {
    return child_ && !style_.fill && !style_.border.any() && !style_.height;
}

std::optional<Split> Box::split(LayoutContext& ctx, double height) {
    if (!divisible())
        return std::nullopt;
    // The height offered covers the box from its outer top, so the child gets it less the top
    // margin and padding. There is no border to subtract, since a divisible box has none.
    return wrapParts(ctx, child_->split(ctx, height - style_.margin.top - style_.padding.top));
}

std::optional<Split> Box::splitForced(LayoutContext& ctx, double height) {
    if (!divisible())
        return std::nullopt;
    return wrapParts(ctx, child_->splitForced(ctx, height - style_.margin.top - style_.padding.top));
}

// A box that cannot be divided counts as a single line.
int Box::lineCount() const {
    return divisible() ? child_->lineCount() : 1;
}

std::optional<Split> Box::splitAtLine(LayoutContext& ctx, int lines) {
    if (!divisible())
        return std::nullopt;
    return wrapParts(ctx, child_->splitAtLine(ctx, lines));
}

std::optional<Split> Box::wrapParts(LayoutContext& ctx, std::optional<Split> parts) const {
    if (!parts)
        return std::nullopt;
    // The space after the box follows its last part, the space before it leads its first part.
    Split result;
    if (parts->first) {
        BoxStyle head = style_;
        head.padding.bottom = 0;
        head.margin.bottom = 0;
        result.first = box(head, parts->first);
        // Adding the margins back gives the part the same outer width as the whole box, because
        // layout() subtracts them again.
        result.first->layout(ctx, outer_.width + style_.margin.horizontal());
    }
    if (parts->rest) {
        BoxStyle tail = style_;
        tail.padding.top = 0;
        tail.margin.top = 0;
        result.rest = box(tail, parts->rest);
        result.rest->layout(ctx, outer_.width + style_.margin.horizontal());
    }
    return result;
}

} // namespace covenly::layout
