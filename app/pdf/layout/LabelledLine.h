#pragma once

#include <QByteArray>

#include <vector>

typedef struct _cairo cairo_t;
typedef struct _PangoLayoutLine PangoLayoutLine;

namespace covenly::layout {

// A byte range [start, end) of a layout's text whose text-layer text is `before` + its text + `after`:
// what a reader copies or reads aloud where the page shows the range's meaning only by its look.
struct LabelledRange {
    int start = 0;
    int end = 0;
    QByteArray before;
    QByteArray after;
};

// Draws the line at the current point exactly as pango_cairo_show_layout_line does (the same glyphs at
// the same positions, the same underline and strike-through), but the glyphs of each labelled range in
// each of the line's runs are one cluster whose text is the range's labelled text. The PDF writer puts
// such a cluster's text into the text layer as its replacement text. `ranges` are in the text of the
// line's layout, in order and apart.
void showLabelledLine(cairo_t* cr, PangoLayoutLine* line, const std::vector<LabelledRange>& ranges);

} // namespace covenly::layout
