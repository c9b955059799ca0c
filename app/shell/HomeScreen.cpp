#include "shell/HomeScreen.h"

#include "editor/EditorScreen.h"

namespace covenly {

QWidget* createHomeScreen(AppState& state, QWidget* parent) {
    return createEditorHome(state, parent);
}

} // namespace covenly
