#include "pdf/layout/RichText.h"

#include "pdf/layout/LayoutContext.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <cmath>

namespace covenly::layout {

namespace {

double points(int pangoUnits) {
    return double(pangoUnits) / PANGO_SCALE;
}

guint16 channel(double value) {
    return guint16(std::lround(std::clamp(value, 0.0, 1.0) * 65535));
}

void insert(PangoAttrList* attrs, PangoAttribute* attr, guint start, guint end) {
    attr->start_index = start;
    attr->end_index = end;
    pango_attr_list_insert(attrs, attr);
}

} // namespace

struct RichText::Shaped {
    struct Line {
        PangoLayoutLine* line;
        double x;
        double top;
        double bottom;
        double baseline;
    };

    PangoLayout* layout = nullptr;
    double width = -1;
    double extentWidth = 0;
    std::vector<Line> lines;

    Shaped() = default;
    Shaped(const Shaped&) = delete;
    Shaped& operator=(const Shaped&) = delete;
    ~Shaped() {
        if (layout)
            g_object_unref(layout);
    }
};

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
    const std::shared_ptr<const Shaped> kept = shaped_;
    const size_t begin = begin_;
    const size_t end = end_;
    layout(ctx, -1);
    const double width = shaped_->extentWidth;
    shaped_ = kept;
    begin_ = begin;
    end_ = end;
    return std::ceil(width * 1024.0) / 1024.0;
}

Size RichText::layout(LayoutContext& ctx, double maxWidth) {
    if (slice_ || (shaped_ && shaped_->width == maxWidth))
        return shaped_->lines.empty() || begin_ >= end_
                   ? Size{0, 0}
                   : Size{std::min(shaped_->extentWidth, maxWidth < 0 ? shaped_->extentWidth : maxWidth),
                          shaped_->lines[end_ - 1].bottom - shaped_->lines[begin_].top};

    auto shaped = std::make_shared<Shaped>();
    shaped->width = maxWidth;
    PangoLayout* pango = pango_layout_new(ctx.pango());
    shaped->layout = pango;

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, ctx.families().constData());
    pango_font_description_set_weight(font, PangoWeight(int(style_.weight)));
    pango_font_description_set_absolute_size(font, double(std::lround(style_.size * PANGO_SCALE)));
    pango_layout_set_font_description(pango, font);
    pango_font_description_free(font);

    QByteArray utf8;
    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    for (const TextRun& run : runs_) {
        const guint start = guint(utf8.size());
        utf8 += ctx.printable(run.text);
        const guint end = guint(utf8.size());
        if (start == end)
            continue;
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
    if (style_.letterSpacing)
        pango_attr_list_insert(
            attrs, pango_attr_letter_spacing_new(int(std::lround(*style_.letterSpacing * PANGO_SCALE))));
    pango_layout_set_attributes(pango, attrs);
    pango_attr_list_unref(attrs);
    pango_layout_set_spacing(pango, int(std::lround(style_.lineSpacing * PANGO_SCALE)));
    pango_layout_set_alignment(pango, PANGO_ALIGN_LEFT);
    if (maxWidth >= 0) {
        pango_layout_set_wrap(pango, PANGO_WRAP_WORD_CHAR);
        pango_layout_set_width(pango, int(std::ceil(maxWidth * PANGO_SCALE)) + 1);
    }
    pango_layout_set_text(pango, utf8.constData(), int(utf8.size()));

    PangoRectangle logical;
    pango_layout_get_extents(pango, nullptr, &logical);
    shaped->extentWidth = points(logical.x + logical.width);
    PangoLayoutIter* iter = pango_layout_get_iter(pango);
    do {
        PangoRectangle rect;
        pango_layout_iter_get_line_extents(iter, nullptr, &rect);
        shaped->lines.push_back({pango_layout_iter_get_line_readonly(iter), points(rect.x), points(rect.y),
                                 points(rect.y + rect.height), points(pango_layout_iter_get_baseline(iter))});
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);

    shaped_ = std::move(shaped);
    begin_ = 0;
    end_ = shaped_->lines.size();
    return layout(ctx, maxWidth);
}

void RichText::paint(cairo_t* cr, double x, double y) const {
    if (!shaped_ || begin_ >= end_)
        return;
    cairo_set_source_rgb(cr, style_.color.r, style_.color.g, style_.color.b);
    const double top = shaped_->lines[begin_].top;
    for (size_t i = begin_; i < end_; ++i) {
        const Shaped::Line& m = shaped_->lines[i];
        cairo_move_to(cr, x + m.x, y + m.baseline - top);
        pango_cairo_show_layout_line(cr, m.line);
    }
}

std::optional<Split> RichText::split(LayoutContext&, double height) {
    if (!shaped_ || begin_ >= end_)
        return std::nullopt;
    const double top = shaped_->lines[begin_].top;
    size_t cut = begin_;
    while (cut < end_ && shaped_->lines[cut].bottom - top <= height + 1e-6)
        ++cut;
    auto part = [this](size_t b, size_t e) {
        auto t = std::make_shared<RichText>(runs_, style_);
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
