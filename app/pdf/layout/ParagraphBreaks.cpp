#include "pdf/layout/ParagraphBreaks.h"

#include "pdf/layout/ShapedText.h"

#include <pango/pangocairo.h>

#include <algorithm>

namespace covenly::layout {

namespace {

// Whether a line begins a paragraph: the first line, or one that follows a line break.
bool beginsParagraph(const ShapedText& shaped, size_t line) {
    if (line == 0)
        return true;
    const PangoLayoutLine* before = shaped.lines[line - 1].line;
    const char* after = pango_layout_get_text(before->layout) + before->start_index + before->length;
    return after[0] == '\n' || after[0] == '\r' ||
           (uchar(after[0]) == 0xe2 && uchar(after[1]) == 0x80 && uchar(after[2]) == 0xa9);
}

// Only the two lines next to the break on each side are looked at, so dividing stays cheap in long texts.
bool breakAllowedBefore(const ShapedText& shaped, size_t line) {
    if (line >= shaped.lines.size() || beginsParagraph(shaped, line))
        return true;
    const bool twoBefore = line >= 2 && !beginsParagraph(shaped, line - 1);
    const bool twoAfter = line + 1 < shaped.lines.size() && !beginsParagraph(shaped, line + 1);
    return twoBefore && twoAfter;
}

size_t allowedCut(const ShapedText& shaped, size_t begin, size_t end, size_t cut) {
    while (cut > begin && cut < end && !breakAllowedBefore(shaped, cut))
        --cut;
    return cut;
}

} // namespace

size_t pageCut(const ShapedText& shaped, size_t begin, size_t end, double height) {
    return allowedCut(shaped, begin, end, shaped.fittingEnd(begin, end, height));
}

size_t forcedPageCut(const ShapedText& shaped, size_t begin, size_t end, double height) {
    const size_t cut = pageCut(shaped, begin, end, height);
    return cut > begin ? cut : shaped.fittingEnd(begin, end, height);
}

size_t cutAfterLines(const ShapedText& shaped, size_t begin, size_t end, int lines) {
    return allowedCut(shaped, begin, end, std::min(end, begin + size_t(std::max(0, lines))));
}

} // namespace covenly::layout
