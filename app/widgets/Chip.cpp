/*
 * Paints a toggle button by hand and sizes it to its text. The checked state drives both halves:
 * sizeHint() reserves room for a check mark and paintEvent() draws into that room, so both must
 * keep using the same constants. Enter and leave events only record the hover state and request a
 * repaint, and colours are read from the current theme at each paint.
 */
#include "widgets/Chip.h"

#include "theme/FocusRing.h"
#include "theme/Theme.h"
#include "widgets/Icons.h"

#include <QPainter>
#include <QStyle>

namespace covenly {

namespace {
constexpr int kHeight = 32;
constexpr int kPadding = 12;
constexpr int kCheckSize = 18;
constexpr int kCheckGap = 6;
} // namespace

Chip::Chip(const QString& text, QWidget* parent)
    : QAbstractButton(parent) {
    setText(text);
    setAttribute(Qt::WA_Hover);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::PointingHandCursor);
    setFont(interfaceFont(13, 500));
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
    setAccessibleName(text);
    // The size policy is fixed and the hint grows when checked, so the layout has to ask again
    // after each toggle or the check mark would squeeze the text.
    connect(this, &QAbstractButton::toggled, this, [this] { updateGeometry(); });
}

QSize Chip::sizeHint() const {
    const int textWidth = fontMetrics().horizontalAdvance(text());
    // A text 40 wide gives 40 + 24 = 64 unchecked and 64 + 18 + 6 = 88 checked.
    const int check = isChecked() ? kCheckSize + kCheckGap : 0;
    return QSize(textWidth + 2 * kPadding + check, kHeight);
}

void Chip::paintEvent(QPaintEvent*) {
    const ThemeColors& c = currentThemeColors();
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
    QColor fill = isChecked() ? c.secondaryContainer : Qt::transparent;
    QColor textColor = isChecked() ? c.onSecondaryContainer : c.onSurfaceVariant;
    if (!isEnabled())
        textColor.setAlphaF(0.38f);
    p.setPen(isChecked() ? QPen(Qt::NoPen) : QPen(c.outline, 1));
    p.setBrush(fill);
    p.drawRoundedRect(box, 8, 8);
    // A translucent layer over the base fill, so it works for checked and unchecked chips alike;
    // pressed wins over hovered.
    if (isEnabled() && (m_hovered || isDown() || showsFocusRing(this))) {
        QColor state = c.onSurface;
        state.setAlphaF(isDown() ? 0.12f : 0.08f);
        p.setPen(showsFocusRing(this) ? QPen(c.primary, 2) : Qt::NoPen);
        p.setBrush(state);
        p.drawRoundedRect(box, 8, 8);
    }
    QRect content = rect().adjusted(kPadding, 0, -kPadding, 0);
    if (isChecked()) {
        QRect check(content.left(), (height() - kCheckSize) / 2, kCheckSize, kCheckSize);
        check = QStyle::visualRect(layoutDirection(), rect(), check);
        p.drawPixmap(check, themedPixmap(QStringLiteral("check"), textColor, kCheckSize));
        // The room is cut off in left-to-right coordinates first and mirrored afterwards. In a
        // chip 100 wide the text starts at 36, or at 12 when mirrored, with the mark at 70.
        content.setLeft(content.left() + kCheckSize + kCheckGap);
        content = QStyle::visualRect(layoutDirection(), rect(), content);
    }
    p.setPen(textColor);
    p.setFont(font());
    p.drawText(content, Qt::AlignCenter, text());
}

void Chip::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void Chip::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

} // namespace covenly
