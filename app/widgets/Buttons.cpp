/*
 * Provides a text button that paints its own icon and label over a styled shape, a square icon
 * button, and a helper that disables controls without passing the focus on. Both button classes
 * keep the icon's name rather than a finished picture, so refreshIcon() can tint it again whenever
 * the name, a state it depends on or the theme changes.
 */
#include "widgets/Buttons.h"

#include "theme/Theme.h"
#include "theme/ThemeEvents.h"
#include "widgets/Icons.h"

#include <QEvent>
#include <QStyle>
#include <QStyleOptionButton>
#include <QStylePainter>

namespace covenly {

namespace {
constexpr int kIconSize = 18;
constexpr int kIconGap = 8;
// Shared by the size hints and paintEvent(); they must agree, or labels would be elided at the
// preferred width.
int sidePadding(ButtonKind kind) {
    return kind == ButtonKind::Text ? 12 : 20;
}
} // namespace

Button::Button(const QString& text, ButtonKind kind, const QString& iconName, QWidget* parent)
    : QPushButton(text, parent)
    , m_kind(kind)
    , m_iconName(iconName) {
    switch (kind) {
    case ButtonKind::Filled:
        setProperty("variant", QStringLiteral("filled"));
        break;
    case ButtonKind::Outlined:
        setProperty("variant", QStringLiteral("outlined"));
        break;
    case ButtonKind::Text:
        setProperty("variant", QStringLiteral("text"));
        break;
    }
    setCursor(Qt::PointingHandCursor);
    setIconSize(QSize(18, 18));
    refreshIcon();
}

void Button::setDanger(bool danger) {
    m_danger = danger;
    setProperty("danger", danger);
    // A style sheet does not re-evaluate property selectors when a dynamic property changes, so
    // the button is polished again to pick up the new value.
    style()->unpolish(this);
    style()->polish(this);
    refreshIcon();
}

void Button::setIconName(const QString& name) {
    m_iconName = name;
    refreshIcon();
}

void Button::refreshIcon() {
    if (m_iconName.isEmpty()) {
        setIcon(QIcon());
        return;
    }
    const ThemeColors& c = currentThemeColors();
    // Keep this choice in step with contentColor(), which colours the label, or icon and text will
    // differ.
    const QColor color = m_danger ? c.danger : (m_kind == ButtonKind::Filled ? c.onPrimary : c.primary);
    setIcon(themedIcon(m_iconName, color, kIconSize));
}

QColor Button::contentColor() const {
    const ThemeColors& c = currentThemeColors();
    QColor color = m_danger ? c.danger : (m_kind == ButtonKind::Filled ? c.onPrimary : c.primary);
    // Being disabled overrides both danger and kind.
    if (!isEnabled()) {
        color = c.onSurface;
        color.setAlphaF(0.38f);
    }
    return color;
}

QSize Button::sizeHint() const {
    // The style sheet sets the weight of the label; measure with it.
    ensurePolished();
    const int iconPart = icon().isNull() ? 0 : kIconSize + kIconGap;
    // A filled button with an icon and a 60-pixel label gives 60 + 2 + 26 + 40 = 128; a text
    // button without an icon gives 60 + 2 + 24 = 86.
    const int width = fontMetrics().horizontalAdvance(text()) + 2 + iconPart + 2 * sidePadding(m_kind);
    return QSize(qMax(kMinButtonSize, width), kMinButtonSize);
}

QSize Button::minimumSizeHint() const {
    // Lets a layout squeeze the button to its padding plus one icon width, 58 when filled;
    // paintEvent() then elides the label.
    return QSize(qMin(sizeHint().width(), 2 * sidePadding(m_kind) + kIconSize), kMinButtonSize);
}

// The style draws the button's shape from the style sheet; icon and label are drawn here, kept together
// and centred, in reading order (the style sheet engine parts them in right-to-left layouts).
void Button::paintEvent(QPaintEvent*) {
    QStylePainter p(this);
    QStyleOptionButton option;
    initStyleOption(&option);
    // Text and icon are blanked in the option so that the style draws just the shape and neither
    // appears twice.
    option.text.clear();
    option.icon = QIcon();
    p.drawControl(QStyle::CE_PushButtonBevel, option);

    const int padding = sidePadding(m_kind);
    const bool hasIcon = !icon().isNull();
    const int available = width() - 2 * padding - (hasIcon ? kIconSize + kIconGap : 0);
    const QString label = fontMetrics().elidedText(text(), Qt::ElideRight, qMax(0, available));
    const int textWidth = fontMetrics().horizontalAdvance(label);
    const int total = textWidth + (hasIcon ? kIconSize + kIconGap : 0);
    const QRect logical((width() - total) / 2, 0, total, height());
    QRect iconRect(logical.left(), (height() - kIconSize) / 2, kIconSize, kIconSize);
    // QRect::right() is the last pixel inside, hence the + 1. At width 128 with an icon and a
    // 60-pixel label, the group is 86 wide from x 21, the icon starts at 21 and the text at 47.
    QRect textRect(logical.right() - textWidth + 1, 0, textWidth, height());
    // Left-to-right positions are mirrored within the button for right-to-left: in that example
    // the icon moves to 89 and the text to 21.
    iconRect = QStyle::visualRect(layoutDirection(), rect(), iconRect);
    textRect = QStyle::visualRect(layoutDirection(), rect(), textRect);
    if (hasIcon)
        p.drawPixmap(iconRect, icon().pixmap(QSize(kIconSize, kIconSize), devicePixelRatioF(),
                                             isEnabled() ? QIcon::Normal : QIcon::Disabled));
    p.setPen(contentColor());
    p.setFont(font());
    p.drawText(textRect, Qt::AlignCenter | Qt::TextSingleLine, label);
}

bool Button::event(QEvent* event) {
    if (isThemeChangeEvent(event))
        refreshIcon();
    return QPushButton::event(event);
}

IconButton::IconButton(const QString& iconName, const QString& toolTip, QWidget* parent)
    : QToolButton(parent)
    , m_iconName(iconName) {
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    setAutoRaise(true);
    setIconSize(QSize(24, 24));
    setFixedSize(kMinButtonSize, kMinButtonSize);
    setCursor(Qt::PointingHandCursor);
    refreshIcon();
}

void IconButton::setIconName(const QString& name) {
    m_iconName = name;
    refreshIcon();
}

void IconButton::setMirrorsInRightToLeft(bool mirrors) {
    m_mirrors = mirrors;
    refreshIcon();
}

void IconButton::refreshIcon() {
    // Starts from a fresh icon each time, so repeated refreshes cannot flip an already mirrored
    // one back.
    QIcon icon = themedIcon(m_iconName, currentThemeColors().onSurfaceVariant, 24);
    if (m_mirrors && layoutDirection() == Qt::RightToLeft && !icon.isNull()) {
        QIcon mirrored;
        for (auto mode : {QIcon::Normal, QIcon::Disabled}) {
            const QPixmap pm = icon.pixmap(QSize(24, 24), devicePixelRatioF(), mode);
            mirrored.addPixmap(QPixmap::fromImage(pm.toImage().mirrored(true, false)), mode);
        }
        icon = mirrored;
    }
    setIcon(icon);
}

bool IconButton::event(QEvent* event) {
    // Mirroring depends on the layout direction, so a change of direction needs a new icon as much
    // as a theme change does.
    if (isThemeChangeEvent(event) || event->type() == QEvent::LayoutDirectionChange)
        refreshIcon();
    return QToolButton::event(event);
}

void setEnabledKeepingFocus(QWidget* control, bool enabled) {
    static const char* const kParked = "covenlyParkedFocus";
    // The focus is cleared before disabling, so Qt has none to hand on. The mark lives on the
    // control itself, and disabling it a second time leaves the mark in place.
    if (!enabled && control->hasFocus()) {
        control->setProperty(kParked, true);
        control->clearFocus();
    }
    control->setEnabled(enabled);
    if (enabled && control->property(kParked).toBool()) {
        // The mark is used up even when the focus stays elsewhere, so a later enable cannot bring
        // back an outdated claim.
        control->setProperty(kParked, false);
        if (!control->window()->focusWidget()) {
            control->setFocus(Qt::OtherFocusReason);
        }
    }
}

} // namespace covenly
