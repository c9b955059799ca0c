/*
 * Replaces the combo box's own painting with the shared field outline, the elided current choice
 * and an arrow, while the base class keeps the items, the selection and the list. Painting reads
 * focus, hover and enabled state afresh each time, plus a flag that showPopup() sets and
 * hidePopup() clears.
 */
#include "widgets/OutlinedDropDown.h"

#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/FieldOutline.h"
#include "widgets/Icons.h"

#include <QAbstractItemView>
#include <QEvent>
#include <QPainter>
#include <QStyle>
#include <QWheelEvent>

using namespace Qt::StringLiterals;

namespace covenly {

namespace {
constexpr int kArrowSize = 24;
}

OutlinedDropDown::OutlinedDropDown(const QString& label, const QStringList& choices, int current,
                                   QWidget* parent)
    : QComboBox(parent)
    , m_label(label) {
    installAccessibleWidgets();
    setAttribute(Qt::WA_Hover);
    // Focus comes by Tab or click but not by wheel, so scrolling the form over the field does not
    // move the focus.
    setFocusPolicy(Qt::StrongFocus);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::PointingHandCursor);
    addItems(choices);
    // Out-of-range indexes are clamped: with three choices, 7 selects 2 and -1 selects 0. An empty
    // list needs its own case, as its upper bound would be -1, below the lower one.
    setCurrentIndex(choices.isEmpty() ? -1 : qBound(0, current, int(choices.size()) - 1));
    setAccessibleName(label);
}

void OutlinedDropDown::setLabel(const QString& label) {
    m_label = label;
    setAccessibleName(label);
    update();
}

QSize OutlinedDropDown::sizeHint() const {
    int widest = 0;
    for (int i = 0; i < count(); ++i)
        widest = qMax(widest, fontMetrics().horizontalAdvance(itemText(i)));
    // Room for the widest choice, both paddings, the arrow and 8 px to spare: a widest text of 100
    // gives 100 + 24 + 24 + 8 = 156.
    return QSize(widest + 2 * FieldOutline::kPaddingX + kArrowSize + 8,
                 FieldOutline::heightFor(qCeil(QFontMetricsF(font()).height())));
}

QSize OutlinedDropDown::minimumSizeHint() const {
    // The width ignores the choices, since paintEvent() elides a text that does not fit.
    return QSize(96, FieldOutline::heightFor(qCeil(QFontMetricsF(font()).height())));
}

void OutlinedDropDown::paintEvent(QPaintEvent*) {
    const ThemeColors& c = currentThemeColors();
    QPainter p(this);
    FieldOutline::State s;
    s.label = m_label;
    s.floatProgress = 1;
    // The open list may hold the keyboard focus itself; the flag keeps the outline looking focused
    // meanwhile.
    s.focused = hasFocus() || m_popupOpen;
    s.hovered = underMouse();
    s.enabled = isEnabled();
    s.trailingInset = kArrowSize;
    FieldOutline::paint(p, this, s);

    const QRectF content = FieldOutline::contentRect(rect(), 0, kArrowSize + 4, layoutDirection());
    QColor textColor = c.onSurface;
    if (!isEnabled())
        textColor.setAlphaF(0.38f);
    p.setPen(textColor);
    p.setFont(font());
    const QString text = fontMetrics().elidedText(currentText(), Qt::ElideRight, int(content.width()));
    p.drawText(content, Qt::AlignVCenter | Qt::AlignLeading | Qt::TextSingleLine, text);

    const QRectF outline = FieldOutline::outlineRect(rect());
    // Placed for left-to-right first, its right edge 8 px inside the outline (12 + 24 - 4 - 24),
    // then mirrored by visualRect() for right-to-left.
    QRect arrow(int(outline.right()) - FieldOutline::kPaddingX - kArrowSize + 4,
                int(outline.center().y()) - kArrowSize / 2, kArrowSize, kArrowSize);
    arrow = QStyle::visualRect(layoutDirection(), rect(), arrow);
    p.drawPixmap(arrow,
                 themedPixmap(u"expand_more"_s, isEnabled() ? c.onSurfaceVariant : textColor, kArrowSize));
}

// The list is made on first use: asking it whether it shows would make one for every drop-down.
void OutlinedDropDown::showPopup() {
    m_popupOpen = true;
    QComboBox::showPopup();
    update();
}

void OutlinedDropDown::hidePopup() {
    m_popupOpen = false;
    QComboBox::hidePopup();
    update();
}

// The wheel scrolls the form the drop-down sits in. Turning it over a closed list would otherwise step
// through the choices and silently change the value under the pointer.
void OutlinedDropDown::wheelEvent(QWheelEvent* event) {
    // An ignored wheel event goes on to the parent widget; accepting it would stop the form from
    // scrolling here.
    event->ignore();
}

bool OutlinedDropDown::event(QEvent* event) {
    // paintEvent() asks underMouse() itself, so hover needs no stored state, just a repaint.
    if (event->type() == QEvent::HoverEnter || event->type() == QEvent::HoverLeave)
        update();
    return QComboBox::event(event);
}

} // namespace covenly
