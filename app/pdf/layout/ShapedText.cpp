#include "pdf/layout/ShapedText.h"

#include "pdf/layout/LayoutContext.h"
#include "pdf/layout/MarkFonts.h"
#include "pdf/layout/Utf8.h"

#include <pango/pangocairo.h>

#include <QList>
#include <QString>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace covenly::layout {

namespace {

// The shaper re-shapes the rest of a paragraph for every line it breaks off, so one paragraph of n
// characters costs in the order of n² / line length. Long texts are therefore shaped a window at a time:
// every line of a window but its last is final, as lines are filled first to last and each depends only
// on the text from its own start; the next window starts where that last line starts. Texts up to one
// window are shaped whole. A window holds a few lines: long enough that most of its lines are kept,
// short enough that re-shaping its rest stays cheap.
constexpr qsizetype kWholeBytes = 2048;
constexpr qsizetype kFirstWindowBytes = 256;
constexpr qsizetype kLinesPerWindow = 4;

PangoLayout* newLayout(LayoutContext& ctx, const TextStyle& style, double scale, std::optional<double> width,
                       const char* text, int length) {
    PangoLayout* layout = newShapingLayout(ctx, style, scale, width);

    PangoAttrList* attrs = pango_attr_list_new();
    pango_attr_list_insert(attrs, pango_attr_insert_hyphens_new(FALSE));
    ctx.addLanguage(attrs, QByteArrayView(text, length));
    if (style.letterSpacing) {
        pango_attr_list_insert(attrs, newLetterSpacing(*style.letterSpacing, scale));
        // Spaced-out letters with kerning leave uneven gaps, which text extraction reads as word breaks
        // ("SE RVICE"); evenly spaced letters extract as the word they are.
        if (*style.letterSpacing > 0)
            pango_attr_list_insert(attrs, pango_attr_font_features_new("kern 0"));
    }
    keepMarksWithTheirLetters(ctx, attrs, text, length, style.weight);
    pango_layout_set_attributes(layout, attrs);
    pango_attr_list_unref(attrs);

    if (width && style.singleLine) {
        pango_layout_set_ellipsize(layout, PANGO_ELLIPSIZE_END);
        pango_layout_set_height(layout, -1);
    }
    pango_layout_set_text(layout, text, length);
    return layout;
}

struct WindowLine {
    ShapedText::Line line;
    double right;
    int startIndex;
    PangoDirection direction;
};

// The lines of the layout, one line pitch of the style's own font apart: a line with a taller fallback
// font (Arabic, Devanagari, CJK) keeps the pitch of the others, as the style asks.
std::vector<WindowLine> windowLines(PangoLayout* layout, double scale, LineMetrics metrics) {
    auto points = [scale](int pangoUnits) { return double(pangoUnits) / PANGO_SCALE * scale; };
    const int pitch = metrics.height + pango_layout_get_spacing(layout);
    std::vector<WindowLine> lines;
    PangoLayoutIter* iter = pango_layout_get_iter(layout);
    int top = 0;
    do {
        PangoRectangle rect;
        pango_layout_iter_get_line_extents(iter, nullptr, &rect);
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(iter);
        lines.push_back({{line, points(rect.x), points(top), points(top + metrics.height),
                          points(top + metrics.baseline)},
                         points(rect.x + rect.width),
                         line->start_index,
                         PangoDirection(line->resolved_dir)});
        top += pitch;
    } while (pango_layout_iter_next_line(iter));
    pango_layout_iter_free(iter);
    return lines;
}

// The shaper gives every character its own cluster where it can, a mark apart from its letter. The PDF
// maps each cluster to its text, and a reader puts a lone mark's text where its glyph stands, which
// breaks Thai and Devanagari words apart ("ผูร้ บ"). Glyphs of one grapheme (a letter with its marks, a
// conjunct) are made one cluster, painted with the whole grapheme's text.
void clusterByGrapheme(PangoLayout* layout) {
    const char* text = pango_layout_get_text(layout);
    const int bytes = int(std::strlen(text));
    int attrCount = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout, &attrCount);
    // graphemeStart[b]: the start of the grapheme that byte b lies in.
    std::vector<int> graphemeStart(size_t(bytes) + 1, 0);
    int start = 0;
    int character = 0;
    for (const char* p = text; p < text + bytes; p = nextCharacter(p), ++character) {
        const int at = int(p - text);
        if (character < attrCount && attrs[character].is_cursor_position)
            start = at;
        const int next = int(nextCharacter(p) - text);
        for (int b = at; b < next && b <= bytes; ++b)
            graphemeStart[size_t(b)] = start;
    }
    graphemeStart[size_t(bytes)] = bytes;
    for (GSList* l = pango_layout_get_lines_readonly(layout); l; l = l->next) {
        for (GSList* r = static_cast<PangoLayoutLine*>(l->data)->runs; r; r = r->next) {
            auto* run = static_cast<PangoGlyphItem*>(r->data);
            const int offset = run->item->offset;
            for (int i = 0; i < run->glyphs->num_glyphs; ++i) {
                const int cluster = offset + run->glyphs->log_clusters[i];
                if (cluster >= 0 && cluster < bytes)
                    run->glyphs->log_clusters[i] = std::max(graphemeStart[size_t(cluster)], offset) - offset;
            }
        }
    }
}

bool startsParagraph(const QByteArray& utf8, qsizetype at) {
    if (at == 0)
        return true;
    const char before = utf8.at(at - 1);
    return before == '\n' || before == '\r' || (at >= 3 && utf8.sliced(at - 3, 3) == "\u2029");
}

// The direction of the first paragraph of the text by the shaper's rule: that of its first strong
// character, or neutral when it has none.
PangoDirection firstParagraphDirection(const char* text, int length) {
    int paragraphEnd = 0;
    int next = 0;
    pango_find_paragraph_boundary(text, length, &paragraphEnd, &next);
    for (const uint c : QString::fromUtf8(text, paragraphEnd).toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirL:
        case QChar::DirLRE:
        case QChar::DirLRO:
            return PANGO_DIRECTION_LTR;
        case QChar::DirR:
        case QChar::DirAL:
        case QChar::DirRLE:
        case QChar::DirRLO:
            return PANGO_DIRECTION_RTL;
        default:
            break;
        }
    }
    return PANGO_DIRECTION_NEUTRAL;
}

// The direction the shaper gives a text's first paragraph when it is laid out on its own.
PangoDirection ownDirection(const char* text, int length) {
    const PangoDirection found = firstParagraphDirection(text, length);
    return found == PANGO_DIRECTION_NEUTRAL ? PANGO_DIRECTION_LTR : found;
}

// Whether the lines so far reach past the height the text may take (always keeping its first line).
bool beyond(const ShapedText& out, std::optional<double> maxHeight) {
    return maxHeight && out.lines.size() > 1 && out.lines.back().bottom > *maxHeight + 1e-6;
}

void dropLinesBeyond(ShapedText& out, std::optional<double> maxHeight) {
    while (beyond(out, maxHeight))
        out.lines.pop_back();
}

void shapeInWindows(LayoutContext& ctx, const QByteArray& utf8, const TextStyle& style, double width,
                    std::optional<double> maxHeight, ShapedText& out) {
    const qsizetype n = utf8.size();
    qsizetype start = 0;
    double yOffset = 0;
    // Direction of the paragraph the window starts in (when it starts inside one), and of the paragraph
    // before the window (which a paragraph without strong characters takes on).
    PangoDirection continuedDirection = PANGO_DIRECTION_LTR;
    PangoDirection previousDirection = PANGO_DIRECTION_LTR;
    qsizetype longestLine = 0;
    const LineMetrics metrics = ctx.lineMetrics(style);
    for (;;) {
        for (qsizetype window = std::max(kFirstWindowBytes, kLinesPerWindow * longestLine);; window *= 2) {
            qsizetype end = std::min(n, start + window);
            while (end < n && (uchar(utf8.at(end)) & 0xC0) == 0x80)
                --end;
            if (end < n && utf8.at(end - 1) == '\r' && utf8.at(end) == '\n')
                ++end;
            const bool last = end == n;
            const char* text = utf8.constData() + start;
            const int length = int(end - start);

            // A window taken out of a paragraph keeps the paragraph's direction: a leading mark sets it
            // where the window's own first strong character would give the other one.
            PangoDirection wanted = continuedDirection;
            if (startsParagraph(utf8, start)) {
                const PangoDirection found = firstParagraphDirection(text, length);
                wanted = found == PANGO_DIRECTION_NEUTRAL ? previousDirection : found;
            }
            QByteArray marked;
            int markBytes = 0;
            if (start > 0 && ownDirection(text, length) != wanted) {
                marked = (wanted == PANGO_DIRECTION_RTL ? QByteArray("\u200f") : QByteArray("\u200e"));
                markBytes = int(marked.size());
                marked.append(text, length);
            }
            PangoLayout* layout =
                markBytes ? newLayout(ctx, style, out.scale, width, marked.constData(), int(marked.size()))
                          : newLayout(ctx, style, out.scale, width, text, length);
            const std::vector<WindowLine> lines = windowLines(layout, out.scale, metrics);
            if (!last && lines.size() < 2) {
                g_object_unref(layout);
                continue;
            }
            clusterByGrapheme(layout);
            out.layouts.push_back(layout);
            const size_t kept = last ? lines.size() : lines.size() - 1;
            for (size_t i = 0; i < kept; ++i) {
                if (i + 1 < lines.size())
                    longestLine =
                        std::max(longestLine, qsizetype(lines[i + 1].startIndex - lines[i].startIndex));
                ShapedText::Line line = lines[i].line;
                line.top += yOffset;
                line.bottom += yOffset;
                line.baseline += yOffset;
                out.lines.push_back(line);
                out.extentWidth = std::max(out.extentWidth, lines[i].right);
            }
            if (last || beyond(out, maxHeight)) {
                dropLinesBeyond(out, maxHeight);
                return;
            }
            const WindowLine& carried = lines.back();
            previousDirection = lines[kept - 1].direction;
            continuedDirection = carried.direction;
            yOffset += carried.line.top;
            start += carried.startIndex - markBytes;
            break;
        }
    }
}

// The width of a long text without wrapping, its widest paragraph, summed from pieces of one window
// each (the kerning between two pieces is left out). Rows only need it up to the page width, so the
// sum stops far beyond any page.
double measureInWindows(LayoutContext& ctx, const QByteArray& utf8, const TextStyle& style, double scale) {
    constexpr double kBeyondAnyPage = 10000;
    const qsizetype n = utf8.size();
    double widest = 0;
    double paragraph = 0;
    for (qsizetype start = 0; start < n && widest < kBeyondAnyPage;) {
        qsizetype end = std::min(n, start + kWholeBytes);
        while (end < n && (uchar(utf8.at(end)) & 0xC0) == 0x80)
            --end;
        if (end < n && utf8.at(end - 1) == '\r' && utf8.at(end) == '\n')
            ++end;
        PangoLayout* layout =
            newLayout(ctx, style, scale, std::nullopt, utf8.constData() + start, int(end - start));
        const std::vector<WindowLine> lines = windowLines(layout, scale, ctx.lineMetrics(style));
        for (size_t i = 0; i < lines.size(); ++i) {
            const double width = lines[i].right - lines[i].line.x;
            paragraph = i == 0 && !startsParagraph(utf8, start) ? paragraph + width : width;
            widest = std::max(widest, paragraph);
        }
        g_object_unref(layout);
        start = end;
    }
    return widest;
}

bool touchesLabel(const std::vector<LabelledRange>& labels, const PangoLayoutLine* line) {
    const int end = line->start_index + line->length;
    return std::any_of(labels.begin(), labels.end(), [line, end](const LabelledRange& r) {
        return r.start < end && r.end > line->start_index;
    });
}

} // namespace

double shapingScale(const TextStyle& style) {
    return double(std::lround(style.size * PANGO_SCALE)) / (kShapingSize * PANGO_SCALE);
}

PangoLayout* newShapingLayout(LayoutContext& ctx, const TextStyle& style, double scale,
                              std::optional<double> width) {
    PangoLayout* layout = pango_layout_new(ctx.pango());

    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, ctx.families().constData());
    pango_font_description_set_weight(font, PangoWeight(int(style.weight)));
    pango_font_description_set_absolute_size(font, kShapingSize * PANGO_SCALE);
    pango_layout_set_font_description(layout, font);
    pango_font_description_free(font);

    pango_layout_set_spacing(layout, int(std::lround(style.lineSpacing / scale * PANGO_SCALE)));
    // Each paragraph lines up and wraps in its own direction, as a word processor's automatic direction
    // does: with the direction found from the text, the shaper reads "left" as the paragraph's start
    // edge, the right one for a paragraph that starts right to left.
    pango_layout_set_auto_dir(layout, TRUE);
    pango_layout_set_alignment(layout, PANGO_ALIGN_LEFT);
    if (width) {
        if (!style.singleLine)
            pango_layout_set_wrap(layout, PANGO_WRAP_WORD_CHAR);
        // One unit more than asked, so that a width measured from this very text never wraps it.
        // The shaper fits a line with the letter spacing after its last letter, which the finished line
        // does not have: a line measured without wrapping would otherwise not fit its own width.
        const double fitted = *width + style.letterSpacing.value_or(0);
        pango_layout_set_width(layout, int(std::ceil(fitted / scale * PANGO_SCALE)) + 1);
    }
    return layout;
}

PangoAttribute* newLetterSpacing(double letterSpacing, double scale) {
    return pango_attr_letter_spacing_new(int(std::lround(letterSpacing / scale * PANGO_SCALE)));
}

void addShapedLayout(ShapedText& out, PangoLayout* layout, LineMetrics metrics) {
    clusterByGrapheme(layout);
    out.layouts.push_back(layout);
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    out.extentWidth = double(logical.x + logical.width) / PANGO_SCALE * out.scale;
    for (const WindowLine& line : windowLines(layout, out.scale, metrics))
        out.lines.push_back(line.line);
}

ShapedText::~ShapedText() {
    for (PangoLayout* layout : layouts)
        g_object_unref(layout);
}

double ShapedText::indexToX(const Line& line, int index) const {
    int x = 0;
    pango_layout_line_index_to_x(line.line, index, FALSE, &x);
    return double(x) / PANGO_SCALE * scale;
}

size_t ShapedText::fittingEnd(size_t begin, size_t end, double height) const {
    const double top = lines[begin].top;
    size_t cut = begin;
    while (cut < end && lines[cut].bottom - top <= height + 1e-6)
        ++cut;
    return cut;
}

void ShapedText::paintLines(cairo_t* cr, size_t begin, size_t end, double x, double y) const {
    if (begin >= end)
        return;
    const double top = lines[begin].top;
    for (size_t i = begin; i < end; ++i) {
        const Line& m = lines[i];
        cairo_save(cr);
        cairo_translate(cr, x + m.x, y + m.baseline - top);
        cairo_scale(cr, scale, scale);
        cairo_move_to(cr, 0, 0);
        if (touchesLabel(labels, m.line))
            showLabelledLine(cr, m.line, labels);
        else
            pango_cairo_show_layout_line(cr, m.line);
        cairo_restore(cr);
    }
}

std::shared_ptr<const ShapedText> shapeText(LayoutContext& ctx, const QByteArray& utf8,
                                            const TextStyle& style, std::optional<double> width,
                                            std::optional<double> maxHeight) {
    auto shaped = std::make_shared<ShapedText>();
    shaped->scale = shapingScale(style);
    shaped->width = width.value_or(-1);
    if (width && utf8.size() > kWholeBytes) {
        shapeInWindows(ctx, utf8, style, *width, maxHeight, *shaped);
        return shaped;
    }
    if (utf8.size() > kWholeBytes) {
        shaped->extentWidth = measureInWindows(ctx, utf8, style, shaped->scale);
        return shaped;
    }
    addShapedLayout(*shaped, newLayout(ctx, style, shaped->scale, width, utf8.constData(), int(utf8.size())),
                    ctx.lineMetrics(style));
    dropLinesBeyond(*shaped, maxHeight);
    return shaped;
}

} // namespace covenly::layout
