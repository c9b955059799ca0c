/*
 * Lays children out side by side or one under another. In both classes layout() records the sizes
 * that paint() later reads, so paint() needs a layout() before it and draws the result of the
 * latest one. A row measures its fixed children first, because the expanded ones divide what those
 * leave.
 */
#include "pdf/layout/Flex.h"

#include <algorithm>

namespace covenly::layout {

Row::Row(std::vector<NodePtr> children, Align crossAlign)
    : children_(std::move(children))
    , crossAlign_(crossAlign) {}

double Row::intrinsicWidth(LayoutContext& ctx) {
    double sum = 0;
    for (const NodePtr& c : children_)
        sum += c->intrinsicWidth(ctx);
    return sum;
}

Size Row::layout(LayoutContext& ctx, double maxWidth) {
    sizes_.assign(children_.size(), {});
    offsets_.assign(children_.size(), 0);
    double used = 0;
    int expandedCount = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->expanded) {
            ++expandedCount;
            continue;
        }
        // Earlier children are served first: in a width of 300, children wanting 100 and 250 get
        // 100 and 200, and a later one gets 0.
        const double w = std::min(
            {children_[i]->intrinsicWidth(ctx), children_[i]->widthLimit, std::max(0.0, maxWidth - used)});
        sizes_[i] = children_[i]->layout(ctx, w);
        // The slot's width replaces the one the child reports, so that the offsets below add up to
        // the widths handed out.
        sizes_[i].width = w;
        used += w;
    }
    // With 300 to fill, 120 used and two expanded children, each gets 90. The test for zero avoids
    // a division by zero.
    const double share = expandedCount ? std::max(0.0, maxWidth - used) / expandedCount : 0;
    height_ = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        if (children_[i]->expanded) {
            sizes_[i] = children_[i]->layout(ctx, share);
            sizes_[i].width = share;
        }
        height_ = std::max(height_, sizes_[i].height);
    }
    double x = 0;
    for (size_t i = 0; i < children_.size(); ++i) {
        offsets_[i] = x;
        x += sizes_[i].width;
    }
    return {maxWidth, height_};
}

void Row::paint(cairo_t* cr, double x, double y) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        // The row is as high as its tallest child, so that child has nothing free and only shorter
        // ones move.
        const double free = height_ - sizes_[i].height;
        const double dy = crossAlign_ == Align::Center ? free / 2 : crossAlign_ == Align::End ? free : 0;
        children_[i]->paint(cr, x + offsets_[i], y + dy);
    }
}

Column::Column(std::vector<NodePtr> children, Align crossAlign)
    : children_(std::move(children))
    , crossAlign_(crossAlign) {}

double Column::intrinsicWidth(LayoutContext& ctx) {
    double widest = 0;
    for (const NodePtr& c : children_)
        widest = std::max(widest, c->intrinsicWidth(ctx));
    return widest;
}

Size Column::layout(LayoutContext& ctx, double maxWidth) {
    // Kept for paint(), which needs the full width to align narrower children.
    width_ = maxWidth;
    sizes_.clear();
    double height = 0;
    for (const NodePtr& c : children_) {
        sizes_.push_back(c->layout(ctx, maxWidth));
        height += sizes_.back().height;
    }
    return {maxWidth, height};
}

void Column::paint(cairo_t* cr, double x, double y) const {
    for (size_t i = 0; i < children_.size(); ++i) {
        // Uses the width the child reported: one of 100 in a column of 300 moves by 100 when
        // centred, while one that reports the full width stays at the left.
        const double free = width_ - sizes_[i].width;
        const double dx = crossAlign_ == Align::Center ? free / 2 : crossAlign_ == Align::End ? free : 0;
        children_[i]->paint(cr, x + dx, y);
        y += sizes_[i].height;
    }
}

} // namespace covenly::layout
