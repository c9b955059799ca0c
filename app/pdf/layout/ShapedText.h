#pragma once

#include "pdf/layout/LabelledLine.h"
#include "pdf/layout/Node.h"
#include "pdf/layout/Style.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;
typedef struct _PangoAttribute PangoAttribute;
typedef struct _cairo cairo_t;

namespace covenly::layout {

class LayoutContext;

// The size every text is shaped at, whatever size it prints in: the shaper makes a font (and starts
// threads to match it) for each distinct size, so one size per weight keeps that to a handful per
// process. Without hinting and position rounding (LayoutContext), shaping scales with the size, so the
// shaped text is scaled to its own size. A power of two, so that the scales are exact.
inline constexpr double kShapingSize = 16;

// A text shaped for one wrapping width (or not wrapped), as lines ready to be painted. Never changed
// once made, so the parts of a divided text and equal texts of one document share it.
struct ShapedText {
    // Every length here is in document points, the shaped lengths times `scale`.
    struct Line {
        PangoLayoutLine* line; // owned by one of `layouts`
        double x;              // left of the line's logical extent
        double top;            // top of the line's logical extent
        double bottom;         // bottom of the line's logical extent
        double baseline;       // baseline position
    };

    std::vector<PangoLayout*> layouts; // shaped at kShapingSize
    double scale = 1;                  // the text's size over kShapingSize
    double width = -1;                 // the wrapping width, or -1
    double extentWidth = 0;
    std::vector<Line> lines;
    // Ranges of the text that the text layer reads with a label, in the text of a text shaped as one
    // layout; the lines they touch are painted with showLabelledLine.
    std::vector<LabelledRange> labels;

    ShapedText() = default;
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;
    ~ShapedText();

    // The distance from the left of the line to the edge of the character at byte `index` of its layout.
    double indexToX(const Line& line, int index) const;

    // The height of lines [begin, end), which must not be empty.
    double height(size_t begin, size_t end) const { return lines[end - 1].bottom - lines[begin].top; }

    // The end of the lines from `begin` on (up to `end`) that fit in `height`.
    size_t fittingEnd(size_t begin, size_t end, double height) const;

    // Paints lines [begin, end) with the current source, the top of line `begin` at y.
    void paintLines(cairo_t* cr, size_t begin, size_t end, double x, double y) const;
};

// Lines [begin, end) of a text divided before line `cut`: the part above (none when it is empty) and the
// rest (none when it is empty), each made by `part(first line, end line)`.
template <typename MakePart> Split divideLines(size_t begin, size_t cut, size_t end, MakePart part) {
    Split result;
    if (cut > begin)
        result.first = part(begin, cut);
    result.rest = cut < end ? part(cut, end) : nullptr;
    return result;
}

// The height of a line of a style's own font and the distance from its top to its baseline, at
// kShapingSize in the shaper's units: every line of a text of the style is that high.
struct LineMetrics {
    int height = 0;
    int baseline = 0;
};

// The scale of a text of the style: its size, rounded to the shaper's unit, over kShapingSize.
double shapingScale(const TextStyle& style);

// A layout to shape text of the style on: the family and the weight at kShapingSize, the style's line
// spacing, and the wrapping width when one is given, all divided by `scale`; each paragraph aligned at
// the start edge of its own direction. The caller adds the text and the attributes.
PangoLayout* newShapingLayout(LayoutContext& ctx, const TextStyle& style, double scale,
                              std::optional<double> width);

// The letter spacing of the style at the shaping size.
PangoAttribute* newLetterSpacing(double letterSpacing, double scale);

// Takes the layout, with its text set, into `out` (which owns it from then on): its lines, each
// `metrics` high, and its extent, scaled.
void addShapedLayout(ShapedText& out, PangoLayout* layout, LineMetrics metrics);

// Shapes UTF-8 text (see printableUtf8) in the style, wrapped at `width` when one is given: at word
// boundaries, inside a word only when it is wider than the line. With `maxHeight`, the lines below it
// are left out and not shaped at all (the first line always stays). A long text without a width is only
// measured: it has an extent and no lines.
std::shared_ptr<const ShapedText> shapeText(LayoutContext& ctx, const QByteArray& utf8,
                                            const TextStyle& style, std::optional<double> width,
                                            std::optional<double> maxHeight);

} // namespace covenly::layout
