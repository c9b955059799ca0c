#include "pdf/layout/MarkFonts.h"

#include "pdf/layout/LayoutContext.h"
#include "pdf/layout/Utf8.h"

#include <pango/pangocairo.h>

#include <algorithm>
#include <map>
#include <memory>
#include <optional>
#include <vector>

namespace covenly::layout {

namespace {

struct FontRef {
    PangoFont* font = nullptr;
    FontRef() = default;
    explicit FontRef(PangoFont* f)
        : font(f) {}
    FontRef(const FontRef&) = delete;
    FontRef& operator=(const FontRef&) = delete;
    ~FontRef() {
        if (font)
            g_object_unref(font);
    }
};

bool hasAll(PangoFont* font, const std::vector<gunichar>& chars) {
    for (const gunichar c : chars)
        if (!pango_font_has_char(font, c))
            return false;
    return true;
}

// Whether the font sets the letter with its marks as one glyph or moves every mark onto the letter. A
// font without an anchor for the pair leaves the mark where it stands, beside the letter.
bool placesMarks(PangoFont* font, const std::vector<gunichar>& cluster) {
    hb_buffer_t* buffer = hb_buffer_create();
    hb_buffer_add_utf32(buffer, cluster.data(), int(cluster.size()), 0, int(cluster.size()));
    hb_buffer_guess_segment_properties(buffer);
    hb_shape(pango_font_get_hb_font(font), buffer, nullptr, 0);
    unsigned count = 0;
    const hb_glyph_position_t* positions = hb_buffer_get_glyph_positions(buffer, &count);
    bool placed = true;
    for (unsigned i = 1; i < count; ++i)
        placed = placed && (positions[i].x_offset != 0 || positions[i].y_offset != 0);
    hb_buffer_destroy(buffer);
    return placed;
}

// The fonts of the fallback list in the shaper's order, and which of them each character comes from.
class FallbackOrder {
public:
    FallbackOrder(LayoutContext& ctx, FontWeight weight) {
        PangoFontDescription* description = pango_font_description_new();
        pango_font_description_set_family(description, ctx.families().constData());
        pango_font_description_set_weight(description, PangoWeight(int(weight)));
        pango_font_description_set_absolute_size(description, kShapingSize * PANGO_SCALE);
        fontset_ = pango_context_load_fontset(ctx.pango(), description, pango_language_get_default());
        pango_font_description_free(description);
    }
    FallbackOrder(const FallbackOrder&) = delete;
    FallbackOrder& operator=(const FallbackOrder&) = delete;
    ~FallbackOrder() {
        if (fontset_)
            g_object_unref(fontset_);
    }

    explicit operator bool() const { return fontset_ != nullptr; }

    // The font the shaper sets the character in (owned here).
    PangoFont* fontOf(gunichar c) {
        auto it = chosen_.find(c);
        if (it == chosen_.end())
            it = chosen_.emplace(c, pango_fontset_get_font(fontset_, c)).first;
        return it->second.font;
    }

    // The first font of the list that has every character of the cluster and, where `placed` asks,
    // places its marks on the letter; or null (owned here).
    PangoFont* firstWithAll(const std::vector<gunichar>& cluster, bool placed) {
        struct Search {
            const std::vector<gunichar>* cluster;
            bool placed;
            PangoFont* found = nullptr;
        } search{&cluster, placed};
        pango_fontset_foreach(
            fontset_,
            [](PangoFontset*, PangoFont* font, gpointer data) -> gboolean {
                auto* s = static_cast<Search*>(data);
                if (!hasAll(font, *s->cluster) || (s->placed && !placesMarks(font, *s->cluster)))
                    return FALSE;
                s->found = font;
                return TRUE;
            },
            &search);
        if (!search.found)
            return nullptr;
        g_object_ref(search.found);
        kept_.emplace_back(std::make_unique<FontRef>(search.found));
        return search.found;
    }

private:
    PangoFontset* fontset_ = nullptr;
    std::map<gunichar, FontRef> chosen_;
    std::vector<std::unique_ptr<FontRef>> kept_;
};

// The marks shared by the Latin, Greek and Cyrillic scripts and phonetic letters, which each font covers
// and places in its own measure. The marks of other scripts come with their script's font.
bool isGenericMark(gunichar c) {
    return (c >= 0x0300 && c <= 0x036F) || (c >= 0x1AB0 && c <= 0x1AFF) || (c >= 0x1DC0 && c <= 0x1DFF) ||
           (c >= 0x20D0 && c <= 0x20FF) || (c >= 0xFE20 && c <= 0xFE2F);
}

bool hasNonAscii(const char* text, int length) {
    for (int i = 0; i < length; ++i)
        if (uchar(text[i]) >= 0x80)
            return true;
    return false;
}

void setFamily(PangoAttrList* attrs, PangoFont* font, int start, int end) {
    PangoFontDescription* description = pango_font_describe(font);
    PangoAttribute* family = pango_attr_family_new(pango_font_description_get_family(description));
    pango_font_description_free(description);
    family->start_index = guint(start);
    family->end_index = guint(end);
    pango_attr_list_insert(attrs, family);
}

} // namespace

void keepMarksWithTheirLetters(LayoutContext& ctx, PangoAttrList* attrs, const char* text, int length,
                               FontWeight weight) {
    if (!hasNonAscii(text, length))
        return;
    std::optional<FallbackOrder> order;
    const char* end = text + length;
    const char* p = text;
    while (p < end) {
        const char* letter = p;
        std::vector<gunichar> cluster{g_utf8_get_char(p)};
        p = nextCharacter(p);
        while (p < end && g_unichar_ismark(g_utf8_get_char(p))) {
            cluster.push_back(g_utf8_get_char(p));
            p = nextCharacter(p);
        }
        if (cluster.size() == 1 || g_unichar_ismark(cluster.front()))
            continue;
        if (!order) {
            order.emplace(ctx, weight);
            if (!*order)
                return;
        }
        PangoFont* letterFont = order->fontOf(cluster.front());
        bool apart = false;
        for (size_t i = 1; i < cluster.size() && !apart; ++i)
            apart = order->fontOf(cluster[i]) != letterFont;
        const bool generic = std::any_of(cluster.begin() + 1, cluster.end(), isGenericMark);
        const bool letterFontFits =
            letterFont && hasAll(letterFont, cluster) && (!generic || placesMarks(letterFont, cluster));
        if (letterFontFits && !apart)
            continue;
        PangoFont* font = letterFontFits ? letterFont : order->firstWithAll(cluster, generic);
        if (!font && apart)
            font = order->firstWithAll(cluster, false);
        if (font)
            setFamily(attrs, font, int(letter - text), int(p - text));
    }
}

} // namespace covenly::layout
