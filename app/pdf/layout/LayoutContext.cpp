#include "pdf/layout/LayoutContext.h"

#include "pdf/layout/FontFiles.h"

#include <pango/pangocairo.h>

namespace covenly::layout {

namespace {

struct ThreadPango {
    PangoContext* context = nullptr;
    int generation = -1;
};

thread_local ThreadPango threadPango;

PangoContext* makeContext() {
    PangoFontMap* map = pango_cairo_font_map_get_default();
    PangoContext* ctx = pango_font_map_create_context(map);
    pango_cairo_context_set_resolution(ctx, 72);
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
    const int generation = registeredFontGeneration();
    if (threadPango.context && threadPango.generation != generation) {
        // Fonts were added to the configuration after this thread's font map was made: a new map sees them.
        g_object_unref(threadPango.context);
        PangoFontMap* fresh = pango_cairo_font_map_new();
        pango_cairo_font_map_set_default(PANGO_CAIRO_FONT_MAP(fresh));
        g_object_unref(fresh);
        threadPango.context = nullptr;
    }
    if (!threadPango.context) {
        threadPango.context = makeContext();
        threadPango.generation = generation;
    }
    pango_ = threadPango.context;
}

} // namespace covenly::layout
