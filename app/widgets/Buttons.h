#pragma once

#include <QPushButton>
#include <QToolButton>

namespace covenly {

enum class ButtonKind {
    Filled,   // the primary action: primary fill, weight 600
    Outlined, // secondary actions: 1-px outline
    Text,     // quiet actions inside cards and lists
};

// A push button in one of the theme's kinds, with an optional icon tinted to match its text. At least
// 48 x 48, corner radius 10 (from the application style sheet).
class Button : public QPushButton {
    Q_OBJECT

public:
    Button(const QString& text, ButtonKind kind, const QString& iconName = {}, QWidget* parent = nullptr);

    ButtonKind kind() const { return m_kind; }
    // Destructive actions: text and icon in the theme's danger colour.
    void setDanger(bool danger);
    bool isDanger() const { return m_danger; }
    void setIconName(const QString& name);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    bool event(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    void refreshIcon();
    QColor contentColor() const;

    ButtonKind m_kind;
    QString m_iconName;
    bool m_danger = false;
};

// A round 48 x 48 icon button; the tooltip doubles as its accessible name.
class IconButton : public QToolButton {
    Q_OBJECT

public:
    IconButton(const QString& iconName, const QString& toolTip, QWidget* parent = nullptr);
    void setIconName(const QString& name);
    QString iconName() const { return m_iconName; }
    // Icons that point along the reading direction (arrows back and forward) mirror in right-to-left.
    void setMirrorsInRightToLeft(bool mirrors);

protected:
    bool event(QEvent* event) override;

private:
    void refreshIcon();

    QString m_iconName;
    bool m_mirrors = false;
};

// Enables or disables a control without moving the user's place. Disabling the control that holds the
// keyboard focus would hand the focus on to the next one in the tab chain: the form scrolls away to it
// and a text field there gets all of its text selected, ready to be typed over. The focus is parked
// instead and comes back when the control is enabled again, unless the user has put it elsewhere.
void setEnabledKeepingFocus(QWidget* control, bool enabled);

} // namespace covenly
