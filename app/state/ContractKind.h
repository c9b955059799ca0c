#pragma once

#include "storage/DocumentKind.h"

namespace covenly {

// The contract document kind with the agreement PDF as its document.
DocumentKind contractKind();

// The folder that holds the contract documents, created if needed; empty when it cannot be resolved or
// created. Reading it touches no document.
QString dataFolderPath();

} // namespace covenly
