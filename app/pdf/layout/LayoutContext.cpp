/*
 * Sets up the Pango context that text is shaped with and caches what shaping yields. A thread
 * keeps one context, made for its first LayoutContext and replaced when the registered font
 * generation has changed. That check runs only in the constructor, so fonts must be registered
 * before the LayoutContext that needs them is made. shaped() and lineMetrics() look in the
 * object's caches and shape only on a miss.
 */
#include "pdf/layout/LayoutContext.h"

#include "fonts/FallbackFonts.h"
#include "fonts/TextLanguage.h"

#include "pdf/layout/CoveredText.h"
#include "pdf/layout/FontFiles.h"
#include "pdf/layout/Node.h"
#include "pdf/layout/PrintableText.h"

#include <QtGlobal>

#include <pango/pangocairo.h>
#ifndef Q_OS_WIN
#include <pango/pangofc-fontmap.h>
#endif

namespace covenly::layout {

namespace {

struct ThreadPango {
    PangoContext* context = nullptr;
    int generation = -1;
};

thread_local ThreadPango threadPango;

PangoFontMap* makeFontMap() {
#ifdef Q_OS_WIN
    return pango_cairo_font_map_new();
#else
    // The FreeType kind is requested by name because the cast below needs a fontconfig-based map,
    // and the platform's default may be another kind.
    PangoFontMap* map = pango_cairo_font_map_new_for_font_type(CAIRO_FONT_TYPE_FT);
    if (!map)
        throw LayoutError("no FreeType font map");
    pango_fc_font_map_set_config(PANGO_FC_FONT_MAP(map), pdfFontConfig());
    return map;
#endif
}

PangoContext* makeContext() {
    PangoFontMap* map = makeFontMap();
    PangoContext* ctx = pango_font_map_create_context(map);
    g_object_unref(map); // the context keeps its map alive
    // At 72 dots per inch a point is one cairo unit: 12 pt text gets size 12, where 96 would give
    // 16.
    pango_cairo_context_set_resolution(ctx, 72);
    // With metric hinting off below, advances stay fractional instead of snapping to whole units.
    pango_context_set_round_glyph_positions(ctx, FALSE);
    cairo_font_options_t* options = cairo_font_options_create();
    cairo_font_options_set_hint_metrics(options, CAIRO_HINT_METRICS_OFF);
    cairo_font_options_set_hint_style(options, CAIRO_HINT_STYLE_NONE);
    pango_cairo_context_set_font_options(ctx, options);
    cairo_font_options_destroy(options);
    return ctx;
}

} // namespace

LayoutContext::LayoutContext(QByteArray families)
    : families_(std::move(families)) {
    // Read once, before the map is built: if fonts arrive meanwhile and 3 becomes 4, the slot
    // records 3 and the next constructor rebuilds.
    const int generation = registeredFontGeneration();
    if (threadPango.context && threadPango.generation != generation) {
        // Fonts were added to the configuration after this thread's font map was made: a new map sees them.
        g_object_unref(threadPango.context);
        threadPango.context = nullptr;
    }
    if (!threadPango.context) {
        threadPango.context = makeContext();
        threadPango.generation = generation;
    }
    pango_ = threadPango.context;
#ifndef Q_OS_WIN
    coverage_ = pdfFontCoverage();
#endif
}

void LayoutContext::addLanguage(PangoAttrList* attrs, QByteArrayView utf8) const {
    const TextLanguage language = languageOfText(utf8);
    if (language == TextLanguage{})
        return;
    // New attributes span the whole text, and the list takes ownership of them.
    pango_attr_list_insert(attrs, pango_attr_language_new(pango_language_from_string(language.tag())));
    pango_attr_list_insert(attrs, pango_attr_family_new(pdfFamilyList(language).constData()));
}

QByteArray LayoutContext::printable(const QString& text) const {
    return printableUtf8(withReplacementMarks(text, coverage_));
}

LineMetrics LayoutContext::lineMetrics(const TextStyle& style) {
    // Only the weight is taken from the style; the size stays at TextStyle's default, so styles of
    // one weight share an entry.
    auto it = lineMetrics_.find(int(style.weight));
    if (it != lineMetrics_.end())
        return it->second;
    // A line of Latin text, which the first family (Public Sans) prints, measured as the shaper measures
    // every line: from its glyphs' logical extents.
    TextStyle plain;
    plain.weight = style.weight;
    PangoLayout* layout = newShapingLayout(*this, plain, 1, std::nullopt);
    pango_layout_set_text(layout, "x", 1);
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    PangoRectangle rect;
    pango_layout_iter_get_line_extents(iter, nullptr, &rect);
    // Both values are in Pango units; subtracting rect.y turns the baseline from layout
    // coordinates into a distance from the line's top.
    const LineMetrics metrics{rect.height, pango_layout_iter_get_baseline(iter) - rect.y};
    pango_layout_iter_free(iter);
    g_object_unref(layout);
    return lineMetrics_.emplace(int(style.weight), metrics).first->second;
}

std::shared_ptr<const ShapedText> LayoutContext::shaped(const QString& text, const TextStyle& style,
                                                        std::optional<double> width,
                                                        std::optional<double> maxHeight) {
    // Anything that changes the shaping result must be in this key, or a hit returns the wrong
    // shape. It holds the raw text, so a hit skips printable() too.
    ShapeKey key{text,
                 style.size,
                 int(style.weight),
                 style.letterSpacing,
                 style.lineSpacing,
                 style.singleLine,
                 width.value_or(-1),
                 maxHeight};
    auto it = shapedTexts_.find(key);
    if (it == shapedTexts_.end())
        it = shapedTexts_.emplace(std::move(key), shapeText(*this, printable(text), style, width, maxHeight))
                 .first;
    return it->second;
}

} // namespace covenly::layout
