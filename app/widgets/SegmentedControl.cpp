/*
 * Draws a row of equal-width segments by hand and turns clicks and keys into one chosen index.
 * Mouse release and the key handler go through choose, which calls setCurrentIndex and then emits
 * activated; a direct setCurrentIndex repaints and notifies, but stays silent towards activated.
 * Painting and hit testing both take their geometry from segmentRect, so what is drawn and what is
 * clicked agree in either layout direction. Hover and press are kept as segment indices, with -1
 * for none.
 */
#include "widgets/SegmentedControl.h"

#include "theme/FocusRing.h"
#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/Icons.h"

#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QStyle>

namespace covenly {

namespace {
constexpr int kHeight = 40;
constexpr int kPadding = 12;
constexpr int kCheckSize = 18;
constexpr int kCheckGap = 8;
} // namespace

// An out-of-range start is clamped: with three labels, 7 becomes 2 and -4 becomes 0. An empty list
// is handled apart, since qBound would get a maximum of -1 below its minimum of 0.
SegmentedControl::SegmentedControl(const QStringList& labels, int current, QWidget* parent)
    : QWidget(parent)
    , m_labels(labels)
    , m_current(labels.isEmpty() ? -1 : qBound(0, current, int(labels.size()) - 1)) {
    installAccessibleWidgets();
    setAttribute(Qt::WA_Hover);
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // follow the pointer.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setFont(interfaceFont(14, 500));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
}

void SegmentedControl::setCurrentIndex(int index) {
    if (index < 0 || index >= count() || index == m_current)
        return;
    const int previous = m_current;
    m_current = index;
    update();
    notifySegmentChosen(this, previous, index);
}

QSize SegmentedControl::sizeHint() const {
    int widest = 0;
    for (const QString& l : m_labels)
        widest = qMax(widest, fontMetrics().horizontalAdvance(l));
    // Room for the check mark is counted in every segment, so the hint does not change with the
    // selection. Three labels, the widest 60 pixels, give 3 * (60 + 24 + 26) = 330.
    return QSize(qMax(1, count()) * (widest + 2 * kPadding + kCheckSize + kCheckGap), kHeight);
}

QSize SegmentedControl::minimumSizeHint() const {
    return QSize(count() * 48, kHeight);
}

QRect SegmentedControl::segmentRect(int index) const {
    if (index < 0 || index >= count())
        return {};
    const qreal w = qreal(width()) / count();
    // Both edges are rounded and the width is their difference, so neighbours meet without gaps:
    // 100 pixels in three segments give edges 0, 33, 67, 100 and widths 33, 34, 33.
    const QRect logical(qRound(index * w), 0, qRound((index + 1) * w) - qRound(index * w), height());
    return QStyle::visualRect(layoutDirection(), rect(), logical);
}

int SegmentedControl::segmentAt(const QPoint& pos) const {
    for (int i = 0; i < count(); ++i)
        if (segmentRect(i).contains(pos))
            return i;
    return -1;
}

// Repeats the check of setCurrentIndex, whose early return is not reported; without it, choosing
// the current segment again would emit activated.
void SegmentedControl::choose(int index) {
    if (index < 0 || index >= count() || index == m_current)
        return;
    setCurrentIndex(index);
    Q_EMIT activated(index);
}

void SegmentedControl::paintEvent(QPaintEvent*) {
    const ThemeColors& c = currentThemeColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF outer = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    const qreal radius = outer.height() / 2;
    QPainterPath shape;
    shape.addRoundedRect(outer, radius, radius);

    p.save();
    // The fills are plain rectangles; the clip keeps them inside the rounded ends.
    p.setClipPath(shape);
    for (int i = 0; i < count(); ++i) {
        const QRect r = segmentRect(i);
        if (i == m_current)
            p.fillRect(r, c.secondaryContainer);
        if (isEnabled() && (i == m_hovered || i == m_pressed)) {
            QColor state = c.onSurface;
            state.setAlphaF(i == m_pressed ? 0.12f : 0.08f);
            p.fillRect(r, state);
        }
    }
    p.restore();

    // Dividers between segments, then the outline over everything.
    p.setPen(QPen(c.outline, 1));
    for (int i = 1; i < count(); ++i) {
        const QRect r = segmentRect(i);
        // The divider lies where segment i starts in reading order, which is its right edge once
        // mirrored. QRect::right() is the last pixel inside, so 1.5 reaches the middle of the next
        // pixel column, as 0.5 does from the left.
        const qreal x = layoutDirection() == Qt::RightToLeft ? r.right() + 1.5 : r.left() + 0.5;
        p.drawLine(QPointF(x, 0), QPointF(x, height()));
    }
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(showsFocusRing(this) ? c.primary : c.outline, showsFocusRing(this) ? 2 : 1));
    p.drawPath(shape);

    p.setFont(font());
    for (int i = 0; i < count(); ++i) {
        const QRect r = segmentRect(i);
        const bool selected = i == m_current;
        QColor textColor = selected ? c.onSecondaryContainer : c.onSurface;
        if (!isEnabled())
            textColor.setAlphaF(0.38f);
        const QString text = fontMetrics().elidedText(
            m_labels[i], Qt::ElideRight, r.width() - 2 * kPadding - (selected ? kCheckSize + kCheckGap : 0));
        const int textWidth = fontMetrics().horizontalAdvance(text);
        const int total = textWidth + (selected ? kCheckSize + kCheckGap : 0);
        // Check mark first in reading order, the pair centred in the segment.
        QRect logicalContent((r.width() - total) / 2, 0, total, r.height());
        QRect checkRect(logicalContent.left(), (r.height() - kCheckSize) / 2, kCheckSize, kCheckSize);
        // The + 1 makes up for right() being the last pixel inside. With 60 pixels of text in a
        // 110 pixel segment, the content spans 12 to 97, the check mark starts at 12 and the text
        // at 38.
        QRect textRect(logicalContent.right() - textWidth + 1, 0, textWidth, r.height());
        const QRect local(0, 0, r.width(), r.height());
        // r is already mirrored within the control; here the check mark and text swap sides within
        // the segment, in local coordinates, before moving to its place.
        checkRect = QStyle::visualRect(layoutDirection(), local, checkRect).translated(r.topLeft());
        textRect = QStyle::visualRect(layoutDirection(), local, textRect).translated(r.topLeft());
        if (selected)
            p.drawPixmap(checkRect, themedPixmap(QStringLiteral("check"), textColor, kCheckSize));
        p.setPen(textColor);
        p.drawText(textRect, Qt::AlignCenter, text);
    }
}

void SegmentedControl::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        m_pressed = segmentAt(event->position().toPoint());
        update();
    }
}

void SegmentedControl::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return;
    const int at = segmentAt(event->position().toPoint());
    const int pressed = m_pressed;
    m_pressed = -1;
    update();
    // Press and release must hit the same segment, so dragging to another one before letting go
    // chooses nothing.
    if (at >= 0 && at == pressed)
        choose(at);
}

void SegmentedControl::mouseMoveEvent(QMouseEvent* event) {
    const int at = segmentAt(event->position().toPoint());
    if (at != m_hovered) {
        m_hovered = at;
        update();
    }
}

void SegmentedControl::leaveEvent(QEvent* event) {
    m_hovered = -1;
    update();
    QWidget::leaveEvent(event);
}

void SegmentedControl::keyPressEvent(QKeyEvent* event) {
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    switch (event->key()) {
    case Qt::Key_Left:
        // The selection stops at the ends without wrapping: a step to -1 or count() is ignored by
        // choose.
        choose(m_current + (rtl ? 1 : -1));
        break;
    case Qt::Key_Right:
        choose(m_current + (rtl ? -1 : 1));
        break;
    case Qt::Key_Home:
        choose(0);
        break;
    case Qt::Key_End:
        choose(count() - 1);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

// Screen readers follow the chosen segment, not the control as a whole.
void SegmentedControl::focusInEvent(QFocusEvent* event) {
    QWidget::focusInEvent(event);
    notifySegmentChosen(this, -1, m_current);
}

} // namespace covenly
