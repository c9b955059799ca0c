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

namespace covenly {

namespace {
qreal lerp(qreal a, qreal b, qreal t) {
    return a + (b - a) * t;
}
} // namespace

QRectF FieldOutline::outlineRect(const QRectF& r) {
    return QRectF(r.left() + 0.5, r.top() + kLabelBand + 0.5, r.width() - 1, r.height() - kLabelBand - 1);
}

QRectF FieldOutline::contentRect(const QRectF& r, int leadingInset, int trailingInset,
                                 Qt::LayoutDirection direction) {
    const QRectF o = outlineRect(r);
    QRectF c(o.left() + kPaddingX + leadingInset, o.top() + kPaddingY,
             o.width() - 2 * kPaddingX - leadingInset - trailingInset, o.height() - 2 * kPaddingY);
    if (direction == Qt::RightToLeft)
        c.moveLeft(r.left() + r.right() - c.right());
    return c;
}

void FieldOutline::paint(QPainter& p, const QWidget* w, const State& s) {
    const ThemeColors& colors = currentThemeColors();
    const QRectF bounds = w->rect();
    const QRectF outline = outlineRect(bounds);
    const bool rtl = w->layoutDirection() == Qt::RightToLeft;
    p.setRenderHint(QPainter::Antialiasing);

    QColor stroke = s.focused ? colors.primary : (s.hovered ? colors.onSurface : colors.outline);
    QColor labelColor = s.focused ? colors.primary : colors.onSurfaceVariant;
    if (!s.enabled) {
        stroke = colors.onSurface;
        stroke.setAlphaF(0.12f);
        labelColor = colors.onSurface;
        labelColor.setAlphaF(0.38f);
    }
    if (s.error && s.enabled) {
        stroke = colors.danger;
        labelColor = colors.danger;
    }
    const qreal strokeWidth = s.focused || s.error ? 2.0 : 1.0;

    // Label geometry: resting inside the outline, or floating centred on its top edge.
    QFont restingFont = interfaceFont(kRestingLabelPx);
    QFont floatingFont = interfaceFont(kFloatingLabelPx);
    const qreal t = s.floatProgress;
    QFont labelFont = interfaceFont(int(std::lround(lerp(kRestingLabelPx, kFloatingLabelPx, t))));
    const QFontMetricsF fm(labelFont);
    const QFontMetricsF floatingFm(floatingFont);
    const qreal maxLabelWidth = outline.width() - 2 * kPaddingX - s.trailingInset;
    const QString label = fm.elidedText(s.label, Qt::ElideRight, maxLabelWidth);
    const qreal labelWidth = fm.horizontalAdvance(label);

    const qreal restingY = s.alignLabelTop
                               ? outline.top() + kPaddingY + QFontMetricsF(restingFont).height() / 2
                               : outline.center().y();
    const qreal floatingY = outline.top();
    const qreal centreY = lerp(restingY, floatingY, t);
    const qreal restingX = outline.left() + kPaddingX + s.leadingInset;
    const qreal floatingX = outline.left() + kPaddingX;
    const qreal x = lerp(restingX, floatingX, t);
    QRectF labelRect(x, centreY - fm.height() / 2, labelWidth, fm.height());
    if (rtl)
        labelRect.moveLeft(bounds.left() + bounds.right() - labelRect.right());

    // The counter sits in a gap of the top edge at the trailing end, across from the floating label. It
    // shows only for a moment, so the costlier clip is fine here.
    const QFont counterFont = interfaceFont(kCounterPx, 500);
    QRectF counterRect;
    if (!s.counter.isEmpty()) {
        const QFontMetricsF cfm(counterFont);
        const qreal counterWidth = cfm.horizontalAdvance(s.counter);
        counterRect = QRectF(outline.right() - kPaddingX - counterWidth, outline.top() - cfm.height() / 2,
                             counterWidth, cfm.height());
        if (rtl)
            counterRect.moveLeft(bounds.left() + bounds.right() - counterRect.right());
        QRegion outside(bounds.toAlignedRect());
        outside -= QRegion(counterRect.adjusted(-4, 0, 4, 0).toAlignedRect());
        p.setClipRegion(outside);
    }

    // Outline with a gap behind the floating label, as one path: clipping the stroke instead costs ten
    // times as much, which adds up over a form of a few hundred fields.
    QPen pen(stroke, strokeWidth);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    const qreal inset = (strokeWidth - 1) / 2;
    const QRectF box = outline.adjusted(inset, inset, -inset, -inset);
    const qreal radius = kControlRadius;
    if (t > 0 && !s.label.isEmpty()) {
        const qreal gapWidth =
            (floatingFm.horizontalAdvance(floatingFm.elidedText(s.label, Qt::ElideRight, maxLabelWidth)) +
             8) *
            t;
        qreal gapStart = floatingX - 4;
        qreal gapEnd = gapStart + gapWidth;
        if (rtl) {
            const qreal mirroredStart = bounds.left() + bounds.right() - gapEnd;
            gapEnd = bounds.left() + bounds.right() - gapStart;
            gapStart = mirroredStart;
        }
        gapStart = qMax(gapStart, box.left());
        gapEnd = qMin(gapEnd, box.right());
        const qreal d = 2 * radius;
        const QRectF topRight(box.right() - d, box.top(), d, d);
        const QRectF topLeft(box.left(), box.top(), d, d);
        // Angles (degrees, counter-clockwise from 3 o'clock) at which a corner arc reaches a given x, for a
        // gap that starts or ends inside the rounding.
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
        p.drawPath(path);
    } else {
        p.drawRoundedRect(box, radius, radius);
    }
    if (!s.counter.isEmpty()) {
        p.setClipping(false);
        p.setFont(counterFont);
        p.setPen(stroke);
        p.drawText(counterRect, Qt::AlignCenter | Qt::TextDontClip, s.counter);
    }

    if (!s.label.isEmpty()) {
        p.setFont(labelFont);
        p.setPen(labelColor);
        // Not clipped to its box: the box is measured in Public Sans, and a fallback font (Devanagari)
        // reaches higher.
        p.drawText(labelRect, Qt::AlignVCenter | Qt::TextDontClip | (rtl ? Qt::AlignRight : Qt::AlignLeft),
                   label);
    }
}

} // namespace covenly
