#pragma once

#include "storage/DocumentKind.h"

namespace covenly {

// The contract document kind with the agreement PDF as its document.
DocumentKind contractKind();

} // namespace covenly
