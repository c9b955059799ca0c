#pragma once

#include <cstddef>

namespace covenly::layout {

struct ShapedText;

// Where lines [begin, end) of a shaped text divide between pages. A text divides between two of its
// paragraphs (up to a line break), or inside one where at least two of its lines stay on either side: a
// paragraph of fewer than four lines is never divided, so no page starts or ends with a single line of
// one. Each gives the first line of the part that moves on, `begin` when nothing stays.

// Below the lines that fit in `height`.
size_t pageCut(const ShapedText& shaped, size_t begin, size_t end, double height);
// As pageCut, but where no allowed place fits (on an empty page), below the last line that fits.
size_t forcedPageCut(const ShapedText& shaped, size_t begin, size_t end, double height);
// After the first `lines` lines, or earlier where the rule asks.
size_t cutAfterLines(const ShapedText& shaped, size_t begin, size_t end, int lines);

} // namespace covenly::layout
