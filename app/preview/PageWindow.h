#pragma once

#include <atomic>

namespace covenly {

// A run of page indices, first to last; empty when last < first.
struct PageRange {
    int first = 0;
    int last = -1;

    bool contains(int index) const { return index >= first && index <= last; }
    bool isEmpty() const { return last < first; }
};

// The pages of a column whose boxes come within `margin` of the view, the band from viewTop to viewTop +
// viewHeight: page i spans from padding + i x (pageHeight + padding) for pageHeight. pageCount < 0 means
// the count is not known yet (the range then ends where the band does).
PageRange pagesNear(double viewTop, double viewHeight, double margin, double pageHeight, double padding,
                    int pageCount);

// What the view wants drawn at full size, published for the rasteriser's thread so that a pass draws
// those pages sharp and a queued page render that scrolled out of reach is skipped.
class SharedPageWindow {
public:
    void publish(PageRange near, PageRange keep) {
        nearFirst_.store(near.first);
        nearLast_.store(near.last);
        keepFirst_.store(keep.first);
        keepLast_.store(keep.last);
    }
    // Nothing is wanted any more: the view is gone.
    void close() { publish({}, {}); }
    bool isNear(int index) const { return index >= nearFirst_.load() && index <= nearLast_.load(); }
    bool isKept(int index) const { return index >= keepFirst_.load() && index <= keepLast_.load(); }

private:
    std::atomic<int> nearFirst_{0};
    std::atomic<int> nearLast_{-1};
    std::atomic<int> keepFirst_{0};
    std::atomic<int> keepLast_{-1};
};

} // namespace covenly
