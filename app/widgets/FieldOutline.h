#pragma once

#include <QColor>
#include <QFont>
#include <QRectF>
#include <QString>

class QPainter;
class QWidget;

namespace covenly {

// The outline shared by the text field, the drop-down and the date field: a rounded rectangle with a
// label that either rests inside it or floats in a gap of the top edge.
struct FieldOutline {
    static constexpr int kLabelBand = 8; // space above the outline for the floating label's upper half
    static constexpr int kPaddingX = 12; // inner padding at the sides
    static constexpr int kPaddingY = 11; // inner padding above and below the text
    static constexpr int kFloatingLabelPx = 12;
    static constexpr int kRestingLabelPx = 14;
    static constexpr int kCounterPx = 11;

    struct State {
        QString label;
        qreal floatProgress = 0; // 0 resting, 1 floating
        bool focused = false;
        bool hovered = false;
        bool enabled = true;
        bool alignLabelTop = false; // rest on the first line (multi-line fields) instead of the middle
        int leadingInset = 0;       // extra space before the resting label
        int trailingInset = 0;      // space kept free at the trailing side (icons)
        bool error = false;         // outline, label and counter in the danger colour
        QString counter;            // shown in a gap of the top edge at the trailing end, if set
    };

    // The outline rectangle for a widget rectangle.
    static QRectF outlineRect(const QRectF& widgetRect);
    // The area for the field's own text, in the same coordinates.
    static QRectF contentRect(const QRectF& widgetRect, int leadingInset = 0, int trailingInset = 0,
                              Qt::LayoutDirection direction = Qt::LeftToRight);
    // Height of a field whose text area is contentHeight high.
    static int heightFor(int contentHeight) { return kLabelBand + 2 * kPaddingY + contentHeight + 1; }

    static void paint(QPainter& painter, const QWidget* widget, const State& state);
};

} // namespace covenly
