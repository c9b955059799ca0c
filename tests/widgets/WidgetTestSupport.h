#pragma once

#include "theme/Theme.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

namespace covenly::test {

// Every widget test paints with the real interface font and the light theme unless it says otherwise.
inline void useLightTheme() {
    registerInterfaceFonts();
    applyTheme(*qApp, false);
}

// A mouse event with explicit button state, for drags (QTest keeps no pressed state for moves).
inline void sendMouseGlobal(QWidget* target, QEvent::Type type, const QPoint& global, Qt::MouseButton button,
                            Qt::MouseButtons buttons) {
    QMouseEvent event(type, QPointF(target->mapFromGlobal(global)), QPointF(global), button, buttons,
                      Qt::NoModifier);
    QApplication::sendEvent(target, &event);
}

// Drags by (dx, dy) from a point of target, in screen coordinates, so that a target that moves with the
// drag (a sheet) still sees the pointer where a user's pointer would be.
inline void drag(QWidget* target, const QPoint& from, const QPoint& delta, int steps = 8) {
    const QPoint start = target->mapToGlobal(from);
    sendMouseGlobal(target, QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 1; i <= steps; ++i)
        sendMouseGlobal(target, QEvent::MouseMove, start + delta * i / steps, Qt::NoButton, Qt::LeftButton);
    sendMouseGlobal(target, QEvent::MouseButtonRelease, start + delta, Qt::LeftButton, Qt::NoButton);
}

} // namespace covenly::test
