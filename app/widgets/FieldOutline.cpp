#include "widgets/FieldOutline.h"

#include "theme/Theme.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QRegion>
#include <QStyle>
#include <QWidget>
#include <QtMath>

#include <cmath>
#include <utility>

namespace covenly {

namespace {

using State = FieldOutline::State;

qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}

// Where a field paints: the widget's rectangle, the outline inside it and the way its text runs.
struct Frame {
    QRectF bounds;
    QRectF outline;
    bool rtl;

    // The same x seen from the other side of the widget.
    qreal mirroredX(qreal x) const { return bounds.left() + bounds.right() - x; }
    // Moves a rectangle laid out left to right to its place for right-to-left text.
    void placeForDirection(QRectF& r) const {
        if (rtl)
            r.moveLeft(mirroredX(r.right()));
    }
    // Where the floating label starts, and the widest the label may be.
    qreal floatingLabelX() const { return outline.left() + FieldOutline::kPaddingX; }
    qreal maxLabelWidth(const State& s) const {
        return outline.width() - 2 * FieldOutline::kPaddingX - s.trailingInset;
    }
};

// The colours of the outline and the label for a field's state, and the outline's width.
struct Ink {
    QColor stroke;
    QColor label;
    QColor counter;
    qreal strokeWidth;
};

Ink inkFor(const State& s) {
    const ThemeColors& colors = currentThemeColors();
    Ink ink{s.focused ? colors.primary : (s.hovered ? colors.onSurface : colors.outline),
            s.focused ? colors.primary : colors.onSurfaceVariant, colors.onSurfaceVariant,
            s.focused || s.error ? 2.0 : 1.0};
    if (!s.enabled) {
        ink.stroke = colors.onSurface;
        ink.stroke.setAlphaF(0.12f);
        ink.label = colors.onSurface;
        ink.label.setAlphaF(0.38f);
        ink.counter = ink.label;
    }
    if (s.error && s.enabled) {
        ink.stroke = colors.danger;
        ink.label = colors.danger;
        ink.counter = colors.danger;
    }
    return ink;
}

struct PlacedLabel {
    QFont font;
    QString text; // elided to the room there is
    QRectF rect;
};

// The label between resting inside the outline and floating centred on its top edge, as far along as the
// state's progress says.
PlacedLabel placeLabel(const State& s, const Frame& f) {
    const qreal t = s.floatProgress;
    PlacedLabel label{interfaceFont(int(std::lround(
                          lerp(FieldOutline::kRestingLabelPx, FieldOutline::kFloatingLabelPx, t)))),
                      {},
                      {}};
    const QFontMetricsF fm(label.font);
    label.text = fm.elidedText(s.label, Qt::ElideRight, f.maxLabelWidth(s));
    const qreal restingY = s.alignLabelTop
                               ? f.outline.top() + FieldOutline::kPaddingY +
                                     QFontMetricsF(interfaceFont(FieldOutline::kRestingLabelPx)).height() / 2
                               : f.outline.center().y();
    const qreal centreY = lerp(restingY, f.outline.top(), t);
    const qreal restingX = f.outline.left() + FieldOutline::kPaddingX + s.leadingInset;
    const qreal x = lerp(restingX, f.floatingLabelX(), t);
    label.rect = QRectF(x, centreY - fm.height() / 2, fm.horizontalAdvance(label.text), fm.height());
    f.placeForDirection(label.rect);
    return label;
}

// The counter's place: in a gap of the top edge at the trailing end, across from the floating label.
QRectF counterRect(const QString& counter, const QFont& font, const Frame& f) {
    const QFontMetricsF cfm(font);
    const qreal counterWidth = cfm.horizontalAdvance(counter);
    QRectF rect(f.outline.right() - FieldOutline::kPaddingX - counterWidth,
                f.outline.top() - cfm.height() / 2, counterWidth, cfm.height());
    f.placeForDirection(rect);
    return rect;
}

// Keeps the outline out of the counter's gap. The counter shows only at the limit, so the costlier clip is
// fine here.
void clipAwayCounter(QPainter& p, const QRectF& counter, const Frame& f) {
    QRegion outside(f.bounds.toAlignedRect());
    outside -= QRegion(counter.adjusted(-4, 0, 4, 0).toAlignedRect());
    p.setClipRegion(outside);
}

// The stretch of the box's top edge left open behind the floating label, growing with the progress.
std::pair<qreal, qreal> labelGap(const State& s, const Frame& f, const QRectF& box) {
    const QFontMetricsF floatingFm(interfaceFont(FieldOutline::kFloatingLabelPx));
    const qreal gapWidth =
        (floatingFm.horizontalAdvance(floatingFm.elidedText(s.label, Qt::ElideRight, f.maxLabelWidth(s))) +
         8) *
        s.floatProgress;
    qreal gapStart = f.floatingLabelX() - 4;
    qreal gapEnd = gapStart + gapWidth;
    if (f.rtl) {
        const qreal mirroredStart = f.mirroredX(gapEnd);
        gapEnd = f.mirroredX(gapStart);
        gapStart = mirroredStart;
    }
    return {qMax(gapStart, box.left()), qMin(gapEnd, box.right())};
}

// The rounded box as one open path from gapEnd round to gapStart on its top edge. Either end may fall in
// a top corner's rounding.
QPainterPath outlineWithGap(const QRectF& box, qreal gapStart, qreal gapEnd) {
    const qreal radius = kControlRadius;
    const qreal d = 2 * radius;
    const QRectF topRight(box.right() - d, box.top(), d, d);
    const QRectF topLeft(box.left(), box.top(), d, d);
    // Angles (degrees, counter-clockwise from 3 o'clock) at which a corner arc reaches a given x.
    const auto angleAt = [radius](qreal edgeX, qreal centreX) {
        return qRadiansToDegrees(std::acos(qBound(-1.0, (edgeX - centreX) / radius, 1.0)));
    };
    QPainterPath path;
    if (gapEnd <= box.right() - radius) {
        path.moveTo(gapEnd, box.top());
        path.lineTo(box.right() - radius, box.top());
        path.arcTo(topRight, 90, -90);
    } else {
        const qreal a = angleAt(gapEnd, box.right() - radius);
        path.arcMoveTo(topRight, a);
        path.arcTo(topRight, a, -a);
    }
    path.lineTo(box.right(), box.bottom() - radius);
    path.arcTo(QRectF(box.right() - d, box.bottom() - d, d, d), 0, -90);
    path.lineTo(box.left() + radius, box.bottom());
    path.arcTo(QRectF(box.left(), box.bottom() - d, d, d), 270, -90);
    path.lineTo(box.left(), box.top() + radius);
    if (gapStart >= box.left() + radius) {
        path.arcTo(topLeft, 180, -90);
        path.lineTo(gapStart, box.top());
    } else {
        path.arcTo(topLeft, 180, angleAt(gapStart, box.left() + radius) - 180);
    }
    return path;
}

// The outline, with a gap behind the floating label drawn as one path: clipping the stroke instead costs
// ten times as much, which adds up over a form of a few hundred fields.
void strokeOutline(QPainter& p, const State& s, const Ink& ink, const Frame& f) {
    p.setPen(QPen(ink.stroke, ink.strokeWidth));
    p.setBrush(Qt::NoBrush);
    const qreal inset = (ink.strokeWidth - 1) / 2;
    const QRectF box = f.outline.adjusted(inset, inset, -inset, -inset);
    if (s.floatProgress > 0 && !s.label.isEmpty()) {
        const auto [gapStart, gapEnd] = labelGap(s, f, box);
        p.drawPath(outlineWithGap(box, gapStart, gapEnd));
    } else {
        p.drawRoundedRect(box, kControlRadius, kControlRadius);
    }
}

void drawCounter(QPainter& p, const QString& counter, const QFont& font, const QRectF& rect,
                 const QColor& colour) {
    p.setClipping(false);
    p.setFont(font);
    p.setPen(colour);
    p.drawText(rect, Qt::AlignCenter | Qt::TextDontClip, counter);
}

void drawLabel(QPainter& p, const PlacedLabel& label, const QColor& colour, bool rtl) {
    p.setFont(label.font);
    p.setPen(colour);
    // Not clipped to its box: the box is measured in Public Sans, and a fallback font (Devanagari) reaches
    // higher.
    p.drawText(label.rect, Qt::AlignVCenter | Qt::TextDontClip | (rtl ? Qt::AlignRight : Qt::AlignLeft),
               label.text);
}

} // namespace

QRectF FieldOutline::outlineRect(const QRectF& r) {
    // A band at the top is left free for the upper half of the floating label. The half-pixel
    // shift puts a stroke 1 wide exactly on one row of pixels.
    return QRectF(r.left() + 0.5, r.top() + kLabelBand + 0.5, r.width() - 1, r.height() - kLabelBand - 1);
}

QRectF FieldOutline::contentRect(const QRectF& r, int leadingInset, int trailingInset,
                                 Qt::LayoutDirection direction) {
    // For right-to-left the rectangle is reflected within r: with r from 0 to 200, a content from
    // 10 to 150 moves to 50 to 190, so the insets change sides too.
    const QRectF o = outlineRect(r);
    QRectF c(o.left() + kPaddingX + leadingInset, o.top() + kPaddingY,
             o.width() - 2 * kPaddingX - leadingInset - trailingInset, o.height() - 2 * kPaddingY);
    if (direction == Qt::RightToLeft)
        c.moveLeft(r.left() + r.right() - c.right());
    return c;
}

void FieldOutline::paint(QPainter& p, const QWidget* w, const State& s) {
    const QRectF bounds = w->rect();
    const Frame frame{bounds, outlineRect(bounds), w->layoutDirection() == Qt::RightToLeft};
    p.setRenderHint(QPainter::Antialiasing);
    const Ink ink = inkFor(s);
    const PlacedLabel label = placeLabel(s, frame);
    const QFont counterFont = interfaceFont(kCounterPx, 500);
    const bool hasCounter = !s.counter.isEmpty();
    const QRectF counter = hasCounter ? counterRect(s.counter, counterFont, frame) : QRectF();
    if (hasCounter)
        clipAwayCounter(p, counter, frame);
    strokeOutline(p, s, ink, frame);
    if (hasCounter)
        drawCounter(p, s.counter, counterFont, counter, ink.counter);
    if (!s.label.isEmpty())
        drawLabel(p, label, ink.label, frame.rtl);
}

} // namespace covenly
