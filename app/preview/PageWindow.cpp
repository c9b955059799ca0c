#include "preview/PageWindow.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace covenly {
namespace {

// The last index while the count is not known: far enough below the int limit that a count or an index
// past the last, worked out from it, still fits.
constexpr int kLastIndexOfUnknownCount = std::numeric_limits<int>::max() / 2;

} // namespace

PageRange pagesNear(double viewTop, double viewHeight, double margin, double pageHeight, double padding,
                    int pageCount) {
    const double stride = pageHeight + padding;
    if (stride <= 0 || pageCount == 0) {
        return {};
    }
    const double top = viewTop - margin - padding;
    const double bottom = viewTop + viewHeight + margin - padding;
    // Page i covers [i x stride, i x stride + pageHeight] once the padding above the first is taken off; a
    // page that only touches the band is not in it.
    const double firstAt = std::floor((top - pageHeight) / stride) + 1;
    const double lastAt = std::ceil(bottom / stride) - 1;
    const double maxIndex = pageCount < 0 ? double(kLastIndexOfUnknownCount) : double(pageCount - 1);
    PageRange range;
    range.first = static_cast<int>(std::clamp(firstAt, 0.0, maxIndex));
    range.last = static_cast<int>(std::clamp(lastAt, -1.0, maxIndex));
    if (bottom <= 0 || firstAt > maxIndex) {
        return {};
    }
    return range;
}

} // namespace covenly
