#pragma once

#include <optional>

class QWidget;

namespace covenly {

class MainWindow;

// Hooks for tests of the whole program, read from the environment. Only mailsift-hooked, the variant the
// process tests and benchmarks start, has them (ProcessTestHooks.cpp); the installed mailsift links
// NoProcessTestHooks.cpp, so it ignores these variables.
//
// COVENLY_TYPE_TEXT: once the stored work has been loaded, the text is typed into the first text field
// of the window, one key event per character through the field's own key handling, as a keyboard
// would; then "typed" is logged in the category covenly.host.test.
//
// COVENLY_TYPE_INTERVAL_MS: the text of COVENLY_TYPE_TEXT is typed one key every this many milliseconds
// instead of all at once, each key logged as "key N of M sent" as it goes.
//
// COVENLY_PRESS_SHORTCUT: once the window is shown, or just after the typing when COVENLY_TYPE_TEXT is
// set, the window's shortcut for these keys (as QKeySequence writes them, "Ctrl+Q") is activated, as a
// key press would; "pressing" and the keys are logged. It takes the place of COVENLY_CLOSE_AFTER_MS.
//
// COVENLY_CLOSE_AFTER_MS: the window is closed, as the user would close it, this many milliseconds after
// it was shown, or after the last typed key when COVENLY_TYPE_TEXT is set. A message box of a start
// that cannot go on closes after this delay too.

// Arms the hooks for the window, just after the application root was revealed in it.
void armWindowTestHooks(MainWindow& window);

// Closes `box` after COVENLY_CLOSE_AFTER_MS, when that is set.
void armMessageBoxTestHook(QWidget& box);

} // namespace covenly
