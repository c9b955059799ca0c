#include "pdf/layout/Text.h"

#include "pdf/layout/LayoutContext.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace covenly::layout {

Text::Text(QString text, TextStyle style, std::optional<double> maxHeight)
    : text_(std::move(text))
    , style_(style)
    , maxHeight_(maxHeight) {}

Text::~Text() = default;

double Text::intrinsicWidth(LayoutContext& ctx) {
    if (slice_)
        return shaped_->extentWidth;
    return std::ceil(ctx.shaped(text_, style_, std::nullopt, std::nullopt)->extentWidth * 1024.0) / 1024.0;
}

Size Text::layout(LayoutContext& ctx, double maxWidth) {
    // A divided part keeps the shaping of its whole paragraph.
    if (!slice_ && (!shaped_ || shaped_->width != maxWidth)) {
        shaped_ = ctx.shaped(text_, style_, std::max(0.0, maxWidth), maxHeight_);
        begin_ = 0;
        end_ = shaped_->lines.size();
    }
    return rangeSize();
}

Size Text::rangeSize() const {
    if (begin_ >= end_)
        return {0, 0};
    return {std::min(shaped_->extentWidth, std::max(0.0, shaped_->width)),
            shaped_->lines[end_ - 1].bottom - shaped_->lines[begin_].top};
}

void Text::paint(cairo_t* cr, double x, double y) const {
    if (!shaped_ || begin_ >= end_)
        return;
    cairo_set_source_rgb(cr, style_.color.r, style_.color.g, style_.color.b);
    const double top = shaped_->lines[begin_].top;
    for (size_t i = begin_; i < end_; ++i) {
        const ShapedText::Line& m = shaped_->lines[i];
        cairo_move_to(cr, x + m.x, y + m.baseline - top);
        pango_cairo_show_layout_line(cr, m.line);
    }
}

std::optional<Split> Text::split(LayoutContext&, double height) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    const double top = shaped_->lines[begin_].top;
    size_t cut = begin_;
    while (cut < end_ && shaped_->lines[cut].bottom - top <= height + 1e-6)
        ++cut;
    auto part = [this](size_t b, size_t e) {
        auto t = std::make_shared<Text>(text_, style_, maxHeight_);
        t->shaped_ = shaped_;
        t->begin_ = b;
        t->end_ = e;
        t->slice_ = true;
        return t;
    };
    Split result;
    if (cut > begin_)
        result.first = part(begin_, cut);
    result.rest = cut < end_ ? part(cut, end_) : nullptr;
    return result;
}

} // namespace covenly::layout
