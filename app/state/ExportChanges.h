#pragma once

#include "pdf/ChangesPdf.h"
#include "state/AppState.h"
#include "state/ExportScreen.h"

#include <QFuture>

namespace covenly {

// "Export changes": builds the changes document of the two sides with the cached fonts, offers it in the
// save dialog under the contract's changes file name and confirms with "Changes saved as <file>.". The draft
// is not recorded in the history: the document describes versions, it is not the agreement. A failed build or
// write says that nothing was saved.
QFuture<void> exportChanges(AppState& state, ExportScreen& screen, ChangesInput input);

} // namespace covenly
