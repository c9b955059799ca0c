/*
 * Forwards to buildEditorHome, so the home screen is the editor.
 */
#include "shell/HomeScreen.h"

namespace covenly {

EditorHome createHomeScreen(AppState& state, QWidget* parent) {
    return buildEditorHome(state, parent);
}

} // namespace covenly
