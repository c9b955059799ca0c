#include "widgets/WindowShortcuts.h"

#include <QApplication>
#include <QKeyEvent>
#include <QShortcut>
#include <QWidget>

namespace covenly {

WindowShortcuts::WindowShortcuts(QWidget* host)
    : QObject(host)
    , host_(host) {
    // The focused widget hears of a key first, as a shortcut override, and may claim it: the filter
    // must see the override before any widget of the window does.
    qApp->installEventFilter(this);
}

WindowShortcuts::~WindowShortcuts() {
    qApp->removeEventFilter(this);
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        delete shortcut.data();
    }
}

void WindowShortcuts::add(const QKeySequence& keys, std::function<void()> run) {
    auto* shortcut = new QShortcut(keys, host_);
    connect(shortcut, &QShortcut::activated, this, std::move(run));
    shortcuts_.append(shortcut);
}

void WindowShortcuts::setHost(QWidget* host) {
    host_ = host;
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        if (shortcut) {
            shortcut->setParent(host);
        }
    }
}

bool WindowShortcuts::isOwnKey(const QKeySequence& keys) const {
    for (const QPointer<QShortcut>& shortcut : shortcuts_) {
        if (shortcut && shortcut->isEnabled() && shortcut->key() == keys) {
            return true;
        }
    }
    return false;
}

bool WindowShortcuts::eventFilter(QObject* watched, QEvent* event) {
    if (event->type() != QEvent::ShortcutOverride) {
        return false;
    }
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !host_ || !host_->isVisible() || widget->window() != host_->window()) {
        return false;
    }
    const auto* key = static_cast<QKeyEvent*>(event);
    const QKeySequence pressed(QKeyCombination(key->modifiers() & ~Qt::KeypadModifier, Qt::Key(key->key())));
    // Stopped here and left unclaimed, the override reaches no widget and the shortcut runs.
    return isOwnKey(pressed);
}

} // namespace covenly
