#include "widgets/ButtonKeys.h"

#include <QAbstractButton>
#include <QApplication>
#include <QKeyEvent>
#include <QPointer>
#include <QWidget>

namespace covenly {
namespace {

constexpr const char* kGroupProperty = "arrowKeyGroup";
// More than any window of the application holds; ends the walk should the chain not close on itself.
constexpr int kMaxChainSteps = 2000;

bool isPlainKey(const QKeyEvent* key) {
    return (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier;
}

QWidget* markedGroupOf(QWidget* widget) {
    for (QWidget* w = widget->parentWidget(); w; w = w->isWindow() ? nullptr : w->parentWidget()) {
        if (w->property(kGroupProperty).toBool()) {
            return w;
        }
    }
    return nullptr;
}

bool isTabStop(const QWidget* w) {
    return (w->focusPolicy() & Qt::TabFocus) && w->isVisible() && w->isEnabled() && !w->focusProxy();
}

// The button an arrow key moves to from `from`: the next Tab stop in that direction, if it is a button
// of the same group. The group ends at the first stop that is not, so the keys never wrap round the
// window's chain back into it.
QAbstractButton* neighbourInGroup(QAbstractButton* from, bool forward) {
    QWidget* group = markedGroupOf(from);
    auto belongs = [&](QWidget* w) {
        return group ? group->isAncestorOf(w) : w->parentWidget() == from->parentWidget();
    };
    QWidget* w = from;
    for (int step = 0; step < kMaxChainSteps; ++step) {
        w = forward ? w->nextInFocusChain() : w->previousInFocusChain();
        if (!w || w == from) {
            return nullptr;
        }
        if (isTabStop(w)) {
            auto* button = qobject_cast<QAbstractButton*>(w);
            return button && belongs(button) ? button : nullptr;
        }
    }
    return nullptr;
}

class ButtonKeyHandler : public QObject {
public:
    using QObject::QObject;

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::KeyPress) {
            return false;
        }
        auto* button = qobject_cast<QAbstractButton*>(watched);
        auto* key = static_cast<QKeyEvent*>(event);
        if (!button || !button->hasFocus() || !button->isEnabled() || !isPlainKey(key)) {
            return false;
        }
        switch (key->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // A held key presses once, as a held Space does.
            if (!key->isAutoRepeat()) {
                button->click();
            }
            return true;
        case Qt::Key_Left:
        case Qt::Key_Right:
        case Qt::Key_Up:
        case Qt::Key_Down:
            return moveFocus(button, key);
        default:
            return false;
        }
    }

private:
    static bool moveFocus(QAbstractButton* button, QKeyEvent* key) {
        if (button->autoExclusive() || button->group()) {
            return false;
        }
        const bool rtl = button->isRightToLeft();
        const bool forward = key->key() == Qt::Key_Down || (key->key() == Qt::Key_Right && !rtl) ||
                             (key->key() == Qt::Key_Left && rtl);
        if (QAbstractButton* next = neighbourInGroup(button, forward)) {
            next->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
            return true;
        }
        // Unclaimed, the key goes on to the button's containers.
        key->ignore();
        return true;
    }
};

} // namespace

void installButtonKeys() {
    static QPointer<ButtonKeyHandler> handler;
    if (!handler && qApp) {
        handler = new ButtonKeyHandler(qApp);
        qApp->installEventFilter(handler);
    }
}

void setArrowKeyGroup(QWidget* container) {
    container->setProperty(kGroupProperty, true);
}

} // namespace covenly
