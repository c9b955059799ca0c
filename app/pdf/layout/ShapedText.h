#pragma once

#include "pdf/layout/Style.h"

#include <QByteArray>

#include <memory>
#include <optional>
#include <vector>

typedef struct _PangoLayout PangoLayout;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace covenly::layout {

class LayoutContext;

// A text shaped for one wrapping width (or not wrapped), as lines ready to be painted. Never changed
// once made, so the parts of a divided text and equal texts of one document share it.
struct ShapedText {
    struct Line {
        PangoLayoutLine* line; // owned by one of `layouts`
        double x;              // left of the line's logical extent
        double top;            // top of the line's logical extent
        double bottom;         // bottom of the line's logical extent
        double baseline;       // baseline position
    };

    std::vector<PangoLayout*> layouts;
    double width = -1; // the wrapping width, or -1
    double extentWidth = 0;
    std::vector<Line> lines;

    ShapedText() = default;
    ShapedText(const ShapedText&) = delete;
    ShapedText& operator=(const ShapedText&) = delete;
    ~ShapedText();
};

// Shapes UTF-8 text (see printableUtf8) in the style, wrapped at `width` when one is given: at word
// boundaries, inside a word only when it is wider than the line. With `maxHeight`, the lines below it
// are left out and not shaped at all (the first line always stays). A long text without a width is only
// measured: it has an extent and no lines.
std::shared_ptr<const ShapedText> shapeText(LayoutContext& ctx, const QByteArray& utf8,
                                            const TextStyle& style, std::optional<double> width,
                                            std::optional<double> maxHeight);

} // namespace covenly::layout
