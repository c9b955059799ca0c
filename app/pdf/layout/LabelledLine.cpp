#include "pdf/layout/LabelledLine.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <optional>

namespace covenly::layout {

namespace {

// A renderer of the shaper's own kind: the shaper's base renderer walks the line's runs, sets their
// colours and works out the underline and strike-through, and calls this one to draw glyphs and
// rectangles, which it does with the arithmetic of the shaper's cairo renderer, so that the page is the
// same to the last digit.
struct LabelPainter {
    PangoRenderer parent;
    cairo_t* cr;
    // The current point when the line started, which the shaper's cairo renderer adds to every position.
    double xOffset;
    double yOffset;
    // Whether the surface keeps the text of the glyphs (a PDF does).
    gboolean keepsText;
    const std::vector<LabelledRange>* ranges;
};

LabelPainter* painterOf(PangoRenderer* renderer) {
    return reinterpret_cast<LabelPainter*>(renderer);
}

void setPartColor(LabelPainter* p, PangoRenderPart part) {
    if (const PangoColor* c = pango_renderer_get_color(&p->parent, part))
        cairo_set_source_rgb(p->cr, c->red / 65535., c->green / 65535., c->blue / 65535.);
}

bool drawsNothing(const PangoGlyphInfo& glyph) {
    return glyph.glyph == PANGO_GLYPH_EMPTY || (glyph.glyph & PANGO_GLYPH_UNKNOWN_FLAG);
}

// A glyph of the font that draws nothing: its space.
std::optional<PangoGlyph> invisibleGlyph(PangoFont* font) {
    hb_codepoint_t glyph = 0;
    if (hb_font_get_nominal_glyph(pango_font_get_hb_font(font), ' ', &glyph))
        return PangoGlyph(glyph);
    return std::nullopt;
}

// An invisible glyph that carries a cluster's text where no visible glyph can: beside glyph `glyph` of
// the glyph string, at its left edge or its right one.
struct Companion {
    int glyph = 0;
    bool after = true;
    bool atRightEdge = false;
};

// The text of one item as the PDF gets it, the item's bytes with the labels of the ranges in it, and its
// clusters, logical first.
struct ItemText {
    QByteArray text;
    std::vector<cairo_text_cluster_t> clusters;
    std::vector<Companion> companions;
};

const LabelledRange* rangeAt(const std::vector<LabelledRange>& ranges, int index) {
    for (const LabelledRange& r : ranges) {
        if (index >= r.start && index < r.end)
            return &r;
    }
    return nullptr;
}

// The item's clusters with the labels of the ranges that start or end in it. Left to right, the glyphs
// of a range are one cluster whose text is the label's words with the range's text: cairo writes it as
// the glyphs' replacement text. Right to left they keep their own clusters, and each of the label's
// parts is a cluster of its own on an invisible glyph at the range's edge: a reader of the text layer
// reads a replacement text left to right, and would turn the right-to-left words inside it around.
// A cluster of one glyph whose text is more than the glyph's gets an invisible glyph too: cairo would
// otherwise map that glyph to the whole text everywhere in the document.
ItemText labelledItemText(const char* text, PangoGlyphItem* glyphItem, PangoFont* font,
                          const std::vector<LabelledRange>& ranges) {
    const PangoItem* item = glyphItem->item;
    const PangoGlyphString* glyphs = glyphItem->glyphs;
    const bool rightToLeft = item->analysis.level % 2 == 1;
    const std::optional<PangoGlyph> invisible = invisibleGlyph(font);
    ItemText out;
    // Every byte added belongs to the cluster added last.
    const auto append = [&out](const QByteArray& bytes) {
        out.text += bytes;
        out.clusters.back().num_bytes += int(bytes.size());
    };
    const auto addCompanion = [&](Companion c) {
        if (!invisible)
            return;
        out.companions.push_back(c);
        ++out.clusters.back().num_glyphs;
    };
    bool labelled = false; // whether the last cluster's text has a label's words
    int lastVisible = 0;   // the last cluster's last visible glyph
    const auto finishCluster = [&] {
        if (labelled && !rightToLeft && out.clusters.back().num_glyphs == 1)
            addCompanion({lastVisible, true, false});
    };
    const auto startCluster = [&] {
        if (!out.clusters.empty())
            finishCluster();
        out.clusters.push_back({0, 0});
        labelled = false;
    };
    const auto appendLabel = [&](const QByteArray& words) {
        append(words);
        labelled = true;
    };
    const LabelledRange* open = nullptr;
    int openEdgeGlyph = 0; // right to left: the leftmost glyph of the open range so far
    const auto closeRange = [&] {
        if (!open || open->end > item->offset + item->length)
            return;
        if (rightToLeft) {
            startCluster();
            addCompanion({openEdgeGlyph, false, false});
        }
        appendLabel(open->after);
    };
    PangoGlyphItemIter iter;
    for (gboolean more = pango_glyph_item_iter_init_start(&iter, glyphItem, text); more;
         more = pango_glyph_item_iter_next_cluster(&iter)) {
        const int firstGlyph = std::min(iter.start_glyph, iter.end_glyph + 1);
        const int endGlyph = std::max(iter.start_glyph + 1, iter.end_glyph);
        const LabelledRange* range = rangeAt(ranges, iter.start_index);
        const bool starts = range && range != open && range->start >= item->offset;
        if (range != open)
            closeRange();
        if (starts && rightToLeft) {
            startCluster();
            addCompanion({endGlyph - 1, true, true});
            appendLabel(range->before);
        }
        if (range != open || !range || rightToLeft)
            startCluster();
        if (starts && !rightToLeft)
            appendLabel(range->before);
        open = range;
        openEdgeGlyph = firstGlyph;
        append(QByteArray(text + iter.start_index, iter.end_index - iter.start_index));
        for (int i = firstGlyph; i < endGlyph; ++i) {
            if (!drawsNothing(glyphs->glyphs[i])) {
                ++out.clusters.back().num_glyphs;
                lastVisible = i;
            }
        }
    }
    closeRange();
    if (!out.clusters.empty())
        finishCluster();
    return out;
}

// Draws the glyph string as the shaper's cairo renderer does, with the text and clusters when given.
void showGlyphs(LabelPainter* p, PangoFont* font, const PangoGlyphString* glyphs, int x, int y,
                const ItemText* text, bool backward) {
    const double baseX = p->xOffset + double(x) / PANGO_SCALE;
    const double baseY = p->yOffset + double(y) / PANGO_SCALE;
    const std::optional<PangoGlyph> invisible = text ? invisibleGlyph(font) : std::nullopt;
    double invisibleWidth = 0;
    if (invisible) {
        PangoRectangle logical;
        pango_font_get_glyph_extents(font, *invisible, nullptr, &logical);
        invisibleWidth = double(logical.width) / PANGO_SCALE;
    }
    std::vector<cairo_glyph_t> drawn;
    drawn.reserve(size_t(glyphs->num_glyphs) + (text ? text->companions.size() : 0));
    int xPosition = 0;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        const PangoGlyphInfo& gi = glyphs->glyphs[i];
        const double cx = baseX + double(xPosition + gi.geometry.x_offset) / PANGO_SCALE;
        const double cy =
            gi.geometry.y_offset == 0 ? baseY : baseY + double(gi.geometry.y_offset) / PANGO_SCALE;
        const auto addCompanions = [&](bool after) {
            if (!text || !invisible)
                return;
            for (const Companion& c : text->companions) {
                if (c.glyph == i && c.after == after)
                    drawn.push_back({*invisible,
                                     c.atRightEdge ? cx + double(gi.geometry.width) / PANGO_SCALE
                                     : c.after     ? cx
                                                   : cx - invisibleWidth,
                                     cy});
            }
        };
        addCompanions(false);
        if (!drawsNothing(gi))
            drawn.push_back({gi.glyph, cx, cy});
        addCompanions(true);
        xPosition += gi.geometry.width;
    }
    cairo_save(p->cr);
    setPartColor(p, PANGO_RENDER_PART_FOREGROUND);
    cairo_set_scaled_font(p->cr, pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font)));
    if (text)
        cairo_show_text_glyphs(p->cr, text->text.constData(), int(text->text.size()), drawn.data(),
                               int(drawn.size()), text->clusters.data(), int(text->clusters.size()),
                               backward ? CAIRO_TEXT_CLUSTER_FLAG_BACKWARD : cairo_text_cluster_flags_t(0));
    else
        cairo_show_glyphs(p->cr, drawn.data(), int(drawn.size()));
    cairo_restore(p->cr);
}

// Whether the shaper's own renderer must draw the glyphs: boxes for glyphs no font has, or a font cairo
// cannot use, which it draws as boxes too.
bool needsShaperRenderer(PangoFont* font, const PangoGlyphString* glyphs) {
    cairo_scaled_font_t* scaled = pango_cairo_font_get_scaled_font(PANGO_CAIRO_FONT(font));
    if (!scaled || cairo_scaled_font_status(scaled) != CAIRO_STATUS_SUCCESS)
        return true;
    for (int i = 0; i < glyphs->num_glyphs; ++i) {
        if (glyphs->glyphs[i].glyph != PANGO_GLYPH_EMPTY &&
            (glyphs->glyphs[i].glyph & PANGO_GLYPH_UNKNOWN_FLAG))
            return true;
    }
    return false;
}

void drawGlyphs(PangoRenderer* renderer, PangoFont* font, PangoGlyphString* glyphs, int x, int y) {
    LabelPainter* p = painterOf(renderer);
    if (needsShaperRenderer(font, glyphs)) {
        cairo_save(p->cr);
        setPartColor(p, PANGO_RENDER_PART_FOREGROUND);
        cairo_move_to(p->cr, p->xOffset + double(x) / PANGO_SCALE, p->yOffset + double(y) / PANGO_SCALE);
        pango_cairo_show_glyph_string(p->cr, font, glyphs);
        cairo_restore(p->cr);
        return;
    }
    showGlyphs(p, font, glyphs, x, y, nullptr, false);
}

void drawGlyphItem(PangoRenderer* renderer, const char* text, PangoGlyphItem* glyphItem, int x, int y) {
    LabelPainter* p = painterOf(renderer);
    PangoFont* font = glyphItem->item->analysis.font;
    if (!p->keepsText || !text) {
        drawGlyphs(renderer, font, glyphItem->glyphs, x, y);
        return;
    }
    if (needsShaperRenderer(font, glyphItem->glyphs)) {
        // Rare enough (no font has the character) that its label may go: the text of boxes reads as
        // nothing anyway.
        cairo_save(p->cr);
        setPartColor(p, PANGO_RENDER_PART_FOREGROUND);
        cairo_move_to(p->cr, p->xOffset + double(x) / PANGO_SCALE, p->yOffset + double(y) / PANGO_SCALE);
        pango_cairo_show_glyph_item(p->cr, text, glyphItem);
        cairo_restore(p->cr);
        return;
    }
    const ItemText labelled = labelledItemText(text, glyphItem, font, *p->ranges);
    showGlyphs(p, font, glyphItem->glyphs, x, y, &labelled, glyphItem->item->analysis.level % 2 == 1);
}

void drawRectangle(PangoRenderer* renderer, PangoRenderPart part, int x, int y, int width, int height) {
    LabelPainter* p = painterOf(renderer);
    cairo_save(p->cr);
    setPartColor(p, part);
    cairo_rectangle(p->cr, p->xOffset + double(x) / PANGO_SCALE, p->yOffset + double(y) / PANGO_SCALE,
                    double(width) / PANGO_SCALE, double(height) / PANGO_SCALE);
    cairo_fill(p->cr);
    cairo_restore(p->cr);
}

GType labelPainterType() {
    static const GType type = g_type_register_static_simple(
        PANGO_TYPE_RENDERER, "CovenlyLabelPainter", sizeof(PangoRendererClass),
        [](gpointer klass, gpointer) {
            auto* c = static_cast<PangoRendererClass*>(klass);
            c->draw_glyphs = drawGlyphs;
            c->draw_glyph_item = drawGlyphItem;
            c->draw_rectangle = drawRectangle;
        },
        sizeof(LabelPainter), nullptr, GTypeFlags(0));
    return type;
}

} // namespace

void showLabelledLine(cairo_t* cr, PangoLayoutLine* line, const std::vector<LabelledRange>& ranges) {
    auto* p = static_cast<LabelPainter*>(g_object_new(labelPainterType(), nullptr));
    p->cr = cr;
    p->ranges = &ranges;
    const bool hadPoint = cairo_has_current_point(cr);
    cairo_get_current_point(cr, &p->xOffset, &p->yOffset);
    p->keepsText = cairo_surface_has_show_text_glyphs(cairo_get_target(cr));
    pango_renderer_draw_layout_line(&p->parent, line, 0, 0);
    if (hadPoint)
        cairo_move_to(cr, p->xOffset, p->yOffset);
    else
        cairo_new_sub_path(cr);
    g_object_unref(p);
}

} // namespace covenly::layout
