#include "theme/FocusRing.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
#include <QPushButton>
#include <QStyle>
#include <QWidget>

namespace covenly {
namespace {

constexpr const char* kProperty = "focusRing";

class KeyboardFocusWatcher : public QObject {
public:
    explicit KeyboardFocusWatcher(QObject* parent)
        : QObject(parent) {}

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        switch (event->type()) {
        case QEvent::KeyPress:
        case QEvent::ShortcutOverride:
            lastInputWasKeyboard_ = true;
            break;
        case QEvent::MouseButtonPress:
        case QEvent::MouseButtonDblClick:
        case QEvent::TouchBegin:
        case QEvent::TabletPress:
            lastInputWasKeyboard_ = false;
            // A click on the control that has the focus already takes its ring away too.
            if (QWidget* focused = QApplication::focusWidget()) {
                setRing(focused, false);
            }
            break;
        case QEvent::FocusIn:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                const auto reason = static_cast<QFocusEvent*>(event)->reason();
                setRing(widget,
                        reason != Qt::MouseFocusReason && (lastInputWasKeyboard_ || isDefaultButton(widget)));
            }
            break;
        case QEvent::FocusOut:
            if (auto* widget = qobject_cast<QWidget*>(watched)) {
                setRing(widget, false);
            }
            break;
        default:
            break;
        }
        return false;
    }

private:
    // A dialog's default button takes the focus when the dialog opens, however it was opened: Enter
    // presses it then, so it shows what Enter will do.
    static bool isDefaultButton(const QWidget* widget) {
        const auto* button = qobject_cast<const QPushButton*>(widget);
        return button != nullptr && button->isDefault();
    }

    static void setRing(QWidget* widget, bool ring) {
        if (widget->property(kProperty).toBool() == ring) {
            return;
        }
        widget->setProperty(kProperty, ring);
        // Buttons and scroll areas draw their ring from the style sheet, which reads properties only when
        // polishing.
        if (qobject_cast<QAbstractButton*>(widget) != nullptr ||
            qobject_cast<QAbstractScrollArea*>(widget) != nullptr) {
            widget->style()->unpolish(widget);
            widget->style()->polish(widget);
        }
        widget->update();
    }

    bool lastInputWasKeyboard_ = false;
};

// Becomes null when the application object deletes the watcher, its child, so that a later
// application object gets a new one.
QPointer<KeyboardFocusWatcher> watcher;

} // namespace

void trackKeyboardFocus() {
    if (watcher || qApp == nullptr) {
        return;
    }
    watcher = new KeyboardFocusWatcher(qApp);
    qApp->installEventFilter(watcher);
}

bool showsFocusRing(const QWidget* widget) {
    trackKeyboardFocus();
    return widget->hasFocus() && widget->property(kProperty).toBool();
}

} // namespace covenly
