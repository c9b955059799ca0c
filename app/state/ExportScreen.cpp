/*
 * Creates the pointer a screen shares with its handles and clears it on destruction.
 */
#include "state/ExportScreen.h"

namespace covenly {

ExportScreen::ExportScreen()
    : self_(std::make_shared<ExportScreen*>(this)) {}

ExportScreen::~ExportScreen() {
    *self_ = nullptr;
}

} // namespace covenly
