/*
 * Decides whether the focused widget shows a ring by watching the whole application's events. One
 * watcher remembers whether the last input was a key or a pointer press and, as focus comes and
 * goes, writes the answer to a dynamic property of the widget, from which showsFocusRing() reads
 * it. Installation needs an application object and does nothing without one.
 */
#include "theme/FocusRing.h"

#include <QAbstractButton>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QPointer>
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
                // Both must hold: focus passed on "by Tab" after a click finds the flag false, and
                // a mouse reason gives no ring even if a key came last.
                setRing(widget, lastInputWasKeyboard_ && reason != Qt::MouseFocusReason);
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
        // The filter only observes; returning true would stop the event from reaching its
        // receiver.
        return false;
    }

private:
    static void setRing(QWidget* widget, bool ring) {
        // An unset property reads as false, so a widget that never had a ring is not polished
        // again when it loses the focus.
        if (widget->property(kProperty).toBool() == ring) {
            return;
        }
        widget->setProperty(kProperty, ring);
        // Buttons draw their ring from the style sheet, which reads properties only when polishing.
        if (qobject_cast<QAbstractButton*>(widget) != nullptr) {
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
