#pragma once

class QWidget;

namespace covenly {

// Focus rings are for the keyboard, as on the desktop: a control that took the focus from a click or a
// tap shows none, one reached with Tab, Shift+Tab or a shortcut does. The focused control carries the
// dynamic property focusRing (true or false), which the style sheet matches; self-painting controls
// ask showsFocusRing().
//
// What decides is the user's last input, not only the focus reason: after a mouse click that closes a
// menu or hides the focused button, the toolkit passes the focus on "by Tab", and no ring should follow.
// One exception: a dialog's default button, which Enter presses, shows its ring whenever it got the
// focus other than by a click, so the dialog opened by a click still shows what Enter will do.

// Installs the application-wide watcher of input and focus; idempotent. applyTheme() calls it.
void trackKeyboardFocus();

// True while `widget` has the focus and got it by keyboard.
bool showsFocusRing(const QWidget* widget);

} // namespace covenly
