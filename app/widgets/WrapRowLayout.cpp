/*
 * Breaks a row of items into lines greedily and reports the height they need. heightForWidth and
 * setGeometry share place, the first only measuring and the second also moving the items, so both
 * use the same line breaks. Items that report isEmpty, such as hidden widgets, take neither room
 * nor spacing. The layout owns its items until takeAt hands them out.
 */
#include "widgets/WrapRowLayout.h"

#include <QStyle>
#include <QWidget>

namespace covenly {

WrapRowLayout::WrapRowLayout(QWidget* parent, int spacing)
    : QLayout(parent)
    , spacing_(spacing) {
    setContentsMargins(0, 0, 0, 0);
}

WrapRowLayout::~WrapRowLayout() {
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void WrapRowLayout::addItem(QLayoutItem* item) {
    items_.append(item);
}

QLayoutItem* WrapRowLayout::takeAt(int index) {
    return index >= 0 && index < items_.size() ? items_.takeAt(index) : nullptr;
}

int WrapRowLayout::heightForWidth(int width) const {
    return place(QRect(0, 0, width, 0), false);
}

QSize WrapRowLayout::sizeHint() const {
    // One line when there is room for it.
    int width = 0;
    int height = 0;
    for (const QLayoutItem* item : items_) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize size = item->sizeHint();
        width += (width > 0 ? spacing_ : 0) + size.width();
        height = qMax(height, size.height());
    }
    return {width, height};
}

// The largest single item decides, since a narrow layout can put every item on its own line.
QSize WrapRowLayout::minimumSize() const {
    QSize size;
    for (const QLayoutItem* item : items_) {
        if (!item->isEmpty()) {
            size = size.expandedTo(item->minimumSize());
        }
    }
    return size;
}

void WrapRowLayout::setGeometry(const QRect& rect) {
    QLayout::setGeometry(rect);
    place(rect, true);
}

int WrapRowLayout::place(const QRect& rect, bool apply) const {
    const Qt::LayoutDirection direction =
        parentWidget() ? parentWidget()->layoutDirection() : Qt::LeftToRight;
    // First the lines (which items, how high), then the items centred in their line.
    struct Line {
        int first = 0;
        int end = 0;
        int height = 0;
    };
    QList<Line> lines;
    int x = 0;
    Line line;
    for (int i = 0; i < items_.size(); ++i) {
        if (items_[i]->isEmpty()) {
            continue;
        }
        const QSize size = items_[i]->sizeHint();
        // With width 100 and spacing 8, a 50 pixel item leaves x at 58, so 42 more still fit and
        // 43 wrap. The x > 0 test keeps an item wider than the layout from leaving an empty line
        // before it.
        if (x > 0 && x + size.width() > rect.width()) {
            line.end = i;
            lines.append(line);
            line = Line{i, i, 0};
            x = 0;
        }
        x += size.width() + spacing_;
        line.height = qMax(line.height, size.height());
    }
    // The last line is still open after the loop. Without visible items its height is 0 and adds
    // nothing below.
    line.end = int(items_.size());
    lines.append(line);

    int y = 0;
    for (const Line& current : lines) {
        int left = 0;
        for (int i = current.first; i < current.end; ++i) {
            QLayoutItem* item = items_[i];
            if (item->isEmpty()) {
                continue;
            }
            const QSize size = item->sizeHint();
            if (apply) {
                const int width = qMin(size.width(), rect.width());
                const QRect logical(rect.x() + left, rect.y() + y + (current.height - size.height()) / 2,
                                    width, size.height());
                item->setGeometry(QStyle::visualRect(direction, rect, logical));
            }
            left += size.width() + spacing_;
        }
        y += current.height + (current.height > 0 ? spacing_ : 0);
    }
    // y includes spacing after the last line: heights 30 and 20 with spacing 8 give 66, returned
    // as 58. qMax keeps an empty layout at 0.
    return lines.isEmpty() ? 0 : qMax(0, y - spacing_);
}

} // namespace covenly
