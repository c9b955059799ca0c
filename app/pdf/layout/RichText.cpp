/*
 * Shapes the runs of a paragraph as one text, so that lines wrap across run borders, and paints or
 * divides the resulting lines. Laying out joins the runs into UTF-8 with attributes by byte range
 * and keeps the shaped result with the range of lines it stands for. Dividing shapes nothing
 * again: the parts share that result and differ in their range. Before a layout, painting draws
 * nothing and splitting returns nothing.
 */
#include "pdf/layout/RichText.h"

#include "pdf/layout/LayoutContext.h"
#include "pdf/layout/MarkFonts.h"
#include "pdf/layout/ParagraphBreaks.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace covenly::layout {

namespace {

// Clamped first, as 1.2 would give 78642 and wrap to 13106 in 16 bits; 0.5 gives 32768.
guint16 channel(double value) {
    return guint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

// The range is set before the insertion because the list orders attributes by start index; the
// list then owns the attribute.
void insert(PangoAttrList* attrs, PangoAttribute* attr, guint start, guint end) {
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(attrs, attr);
}

} // namespace

RichText::RichText(std::vector<TextRun> runs, TextStyle style)
    : runs_(std::move(runs))
    , style_(style) {}

RichText::~RichText() = default;

QString RichText::plainText() const {
    QString text;
    for (const TextRun& run : runs_)
        text += run.text;
    return text;
}

double RichText::intrinsicWidth(LayoutContext& ctx) {
    if (slice_)
        return shaped_->extentWidth;
    // Measured without wrapping, and the shaping for the width laid out before is kept.
    const std::shared_ptr<const ShapedText> kept = shaped_;
    // A new shaping resets the line range too, so the range is put back together with the shaping
    // it indexes.
    const size_t begin = begin_;
    const size_t end = end_;
    layout(ctx, -1);
    const double width = shaped_->extentWidth;
    shaped_ = kept;
    begin_ = begin;
    end_ = end;
    // Rounded up to 1/1024 point, so that the result is not below the measured width: 100.0003
    // becomes about 100.00098.
    return std::ceil(width * 1024.0) / 1024.0;
}

Size RichText::layout(LayoutContext& ctx, double maxWidth) {
    // A slice keeps its lines whatever maxWidth is, as shaping again would bring back the text of
    // all runs.
    if (slice_ || (shaped_ && shaped_->width == maxWidth))
        return shaped_->lines.empty() || begin_ >= end_
                   ? Size{0, 0}
                   : Size{std::min(shaped_->extentWidth, maxWidth < 0 ? shaped_->extentWidth : maxWidth),
                          shaped_->height(begin_, end_)};

    auto shaped = std::make_shared<ShapedText>();
    shaped->scale = shapingScale(style_);
    shaped->width = maxWidth;
    PangoLayout* pango =
        newShapingLayout(ctx, style_, shaped->scale, maxWidth >= 0 ? std::optional(maxWidth) : std::nullopt);

    QByteArray utf8;
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    for (const TextRun& run : runs_) {
        // Attributes count bytes of the converted text, so offsets are taken around the
        // conversion: "é" then "ab" gives [0, 2) and [2, 4).
        const guint start = guint(utf8.size());
        utf8 += ctx.printable(run.text);
        const guint end = guint(utf8.size());
        if (start == end)
            continue;
        if (!run.label.before.isEmpty() || !run.label.after.isEmpty())
            shaped->labels.push_back(
                {int(start), int(end), ctx.printable(run.label.before), ctx.printable(run.label.after)});
        const guint16 r = channel(run.color.r);
        const guint16 g = channel(run.color.g);
        const guint16 b = channel(run.color.b);
        insert(attrs, pango_attr_foreground_new(r, g, b), start, end);
        insert(attrs, pango_attr_weight_new(PangoWeight(int(run.weight))), start, end);
        if (run.decoration == TextDecoration::Underline) {
            insert(attrs, pango_attr_underline_new(PANGO_UNDERLINE_SINGLE), start, end);
            insert(attrs, pango_attr_underline_color_new(r, g, b), start, end);
        } else if (run.decoration == TextDecoration::StrikeThrough) {
            insert(attrs, pango_attr_strikethrough_new(TRUE), start, end);
            insert(attrs, pango_attr_strikethrough_color_new(r, g, b), start, end);
        }
    }
    ctx.addLanguage(attrs, utf8);
    if (style_.letterSpacing)
        pango_attr_list_insert(attrs, newLetterSpacing(*style_.letterSpacing, shaped->scale));
    keepMarksWithTheirLetters(ctx, attrs, utf8.constData(), int(utf8.size()), style_.weight);
    pango_layout_set_attributes(pango, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_text(pango, utf8.constData(), int(utf8.size()));
    addShapedLayout(*shaped, pango, ctx.lineMetrics(style_));

    shaped_ = std::move(shaped);
    begin_ = 0;
    end_ = shaped_->lines.size();
    // The stored width now equals maxWidth, so this call takes the early return above, which works
    // out the size.
    return layout(ctx, maxWidth);
}

void RichText::paint(cairo_t* cr, double x, double y) const {
    if (!shaped_ || begin_ >= end_)
        return;
    cairo_set_source_rgb(cr, style_.color.r, style_.color.g, style_.color.b);
    shaped_->paintLines(cr, begin_, end_, x, y);
}

Split RichText::divideAt(size_t cut) const {
    // Cuts are indices into the shared lines, not into the part, so a slice can be divided again
    // in the same way.
    auto part = [this](size_t b, size_t e) {
        auto t = std::make_shared<RichText>(runs_, style_);
        t->shaped_ = shaped_;
        t->begin_ = b;
        t->end_ = e;
        t->slice_ = true;
        return t;
    };
    return divideLines(begin_, cut, end_, part);
}

std::optional<Split> RichText::split(LayoutContext&, double height) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    return divideAt(pageCut(*shaped_, begin_, end_, height));
}

std::optional<Split> RichText::splitForced(LayoutContext&, double height) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    // With three lines of one paragraph and room for two, split() would keep none here; this cuts
    // after the second.
    return divideAt(forcedPageCut(*shaped_, begin_, end_, height));
}

std::optional<Split> RichText::splitAtLine(LayoutContext&, int lines) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    // For lines [4, 10) and a count of 3 the cut starts at 7 and may only move earlier.
    return divideAt(cutAfterLines(*shaped_, begin_, end_, lines));
}

} // namespace covenly::layout
