#pragma once

class QWidget;

namespace covenly {

class AppState;

// The screen the application root shows over the state: the editor screen.
QWidget* createHomeScreen(AppState& state, QWidget* parent);

} // namespace covenly
