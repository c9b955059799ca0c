#include "pdf/layout/Text.h"

#include "pdf/layout/LayoutContext.h"

#include <pango/pangocairo.h>

#include <cmath>

namespace covenly::layout {

namespace {

double points(int pangoUnits) {
    return double(pangoUnits) / PANGO_SCALE;
}

} // namespace

Text::Shaped::~Shaped() {
    if (layout)
        g_object_unref(layout);
}

Text::Text(QString text, TextStyle style)
    : text_(std::move(text))
    , style_(style) {}

Text::~Text() = default;

std::shared_ptr<Text::Shaped> Text::shape(LayoutContext& ctx, std::optional<double> width) const {
    auto shaped = std::make_shared<Shaped>();
    shaped->layout = pango_layout_new(ctx.pango());
    PangoLayout* layout = shaped->layout;

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, ctx.families().constData());
    pango_font_description_set_weight(font, PangoWeight(int(style_.weight)));
    pango_font_description_set_absolute_size(font, double(std::lround(style_.size * PANGO_SCALE)));
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    if (style_.letterSpacing) {
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(int(std::lround(*style_.letterSpacing * PANGO_SCALE))));
        // Spaced-out letters with kerning leave uneven gaps, which text extraction reads as word breaks
        // ("SE RVICE"); evenly spaced letters extract as the word they are.
        if (*style_.letterSpacing > 0)
            pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0"));
    }
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    pango_layout_set_spacing(layout, int(std::lround(style_.lineSpacing * PANGO_SCALE)));
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    if (width) {
        pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // One unit more than asked, so that a width measured from this very text never wraps it.
        pango_layout_set_width(layout, int(std::ceil(*width * PANGO_SCALE)) + 1);
    }
    const QByteArray utf8 = text_.toUtf8();
    pango_layout_set_text(layout, utf8.constData(), int(utf8.size()));

    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    shaped->width = width.value_or(-1);
    shaped->extentWidth = points(logical.x + logical.width);

    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    do {
        PangoRectangle lineRect;
        pango_layout_iter_get_line_extents(iter, nullptr, &lineRect);
        shaped->lines.push_back({points(lineRect.x), points(lineRect.y), points(lineRect.y + lineRect.height),
                                 points(pango_layout_iter_get_baseline(iter))});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return shaped;
}

double Text::intrinsicWidth(LayoutContext& ctx) {
    if (slice_)
        return shaped_->extentWidth;
    return std::ceil(shape(ctx, std::nullopt)->extentWidth * 1024.0) / 1024.0;
}

Size Text::layout(LayoutContext& ctx, double maxWidth) {
    // A divided part keeps the shaping of its whole paragraph.
    if (!slice_ && (!shaped_ || shaped_->width != maxWidth)) {
        shaped_ = shape(ctx, std::max(0.0, maxWidth));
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
        PangoLayoutLine* line = pango_layout_get_line_readonly(shaped_->layout, int(i));
        const Line& m = shaped_->lines[i];
        cairo_move_to(cr, x + m.x, y + m.baseline - top);
        pango_cairo_show_layout_line(cr, line);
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
        auto t = std::make_shared<Text>(text_, style_);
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
