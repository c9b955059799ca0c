/*
 * Paints a paragraph as a range of lines, begin_ up to but not including end_, in a shaping that
 * its divided parts share. layout() shapes the text and sets the range, so it has to run before
 * painting or dividing, which do nothing without lines. The split methods differ only in how they
 * choose the cut; divideAt() then makes both parts.
 */
#include "pdf/layout/Text.h"

#include "pdf/layout/Tags.h"

#include "pdf/layout/LayoutContext.h"
#include "pdf/layout/ParagraphBreaks.h"

#include <pango/pangocairo.h>

#include <QStringList>

#include <algorithm>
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
    // Rounded up to the next 1/1024, Pango's own unit, so that a line given exactly this width is
    // not a fraction too narrow and wrapped: 10.0001 becomes 10241/1024.
    return std::ceil(ctx.shaped(text_, style_, std::nullopt, std::nullopt)->extentWidth * 1024.0) / 1024.0;
}

Size Text::layout(LayoutContext& ctx, double maxWidth) {
    // A divided part keeps the shaping of its whole paragraph.
    if (!slice_ && (!shaped_ || shaped_->width != maxWidth)) {
        shaped_ = ctx.shaped(text_, style_, std::max(0.0, maxWidth), maxHeight_);
        // A new shaping may break into other lines, so the old range means nothing and starts over
        // as the whole text.
        begin_ = 0;
        end_ = shaped_->lines.size();
        // The link's place in the shaped bytes, after the same replacements the shaped text had.
        if (link)
            linkBytes_ = {int(ctx.printable(text_.left(link->from)).size()),
                          int(ctx.printable(text_.left(link->from + link->length)).size())};
    }
    return rangeSize();
}

Size Text::rangeSize() const {
    if (begin_ >= end_)
        return {0, 0};
    // The width is that of the whole paragraph, even for a divided part, and no more than the
    // width it was wrapped to; only the height follows the range.
    return {std::min(shaped_->extentWidth, std::max(0.0, shaped_->width)), shaped_->height(begin_, end_)};
}

void Text::paint(cairo_t* cr, double x, double y) const {
    if (!shaped_ || begin_ >= end_)
        return;
    cairo_set_source_rgb(cr, style_.color.r, style_.color.g, style_.color.b);
    // The element around the text holds the link beside it, so the text needs its own.
    const bool linked = link && !link->uri.isEmpty() && shaped_->layouts.size() == 1;
    if (linked)
        beginTag(cr, "Span");
    shaped_->paintLines(cr, begin_, end_, x, y);
    if (linked) {
        endTag(cr, "Span");
        paintLink(cr, x, y);
    }
}

void Text::paintLink(cairo_t* cr, double x, double y) const {
    // A line's start index counts bytes within its own Pango layout, so linkBytes_ fits only where
    // one layout holds the whole text.
    if (shaped_->layouts.size() != 1 || link->uri.isEmpty())
        return;
    const auto [from, to] = linkBytes_;
    const double top = shaped_->lines[begin_].top;
    QStringList rects;
    for (size_t i = begin_; i < end_; ++i) {
        const ShapedText::Line& m = shaped_->lines[i];
        // The bytes that the link and this line have in common: a link over 10 to 30 and a line
        // over 20 to 45 give 20 to 30.
        const int a = std::max(from, m.line->start_index);
        const int b = std::min(to, m.line->start_index + m.line->length);
        if (a >= b)
            continue;
        const double xa = shaped_->indexToX(m, a);
        const double xb = shaped_->indexToX(m, b);
        // In right-to-left text the end lies left of the start, hence the smaller x and the
        // absolute width. Subtracting top puts the range's first line at y, also in a part that
        // begins mid-paragraph.
        rects << QString::asprintf("%.3f %.3f %.3f %.3f", x + m.x + std::min(xa, xb), y + m.top - top,
                                   std::abs(xb - xa), m.bottom - m.top);
    }
    if (rects.isEmpty())
        return;
    // Percent-encoded, the address holds no quote that would end the attribute.
    const QByteArray attributes = "uri='" + link->uri + "' rect=[" + rects.join(u' ').toLatin1() + "]";
    linkTag(cr, attributes);
}

Split Text::divideAt(size_t cut) const {
    auto part = [this](size_t b, size_t e) {
        auto t = std::make_shared<Text>(text_, style_, maxHeight_);
        t->shaped_ = shaped_;
        t->begin_ = b;
        t->end_ = e;
        // Keeps layout() from shaping again, which would reset the range and show the whole
        // paragraph in each part. It also skips the link's byte range there, so that is copied
        // below.
        t->slice_ = true;
        t->link = link;
        t->linkBytes_ = linkBytes_;
        return t;
    };
    return divideLines(begin_, cut, end_, part);
}

std::optional<Split> Text::split(LayoutContext&, double height) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    return divideAt(pageCut(*shaped_, begin_, end_, height));
}

std::optional<Split> Text::splitForced(LayoutContext&, double height) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    return divideAt(forcedPageCut(*shaped_, begin_, end_, height));
}

std::optional<Split> Text::splitAtLine(LayoutContext&, int lines) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    return divideAt(cutAfterLines(*shaped_, begin_, end_, lines));
}

} // namespace covenly::layout
