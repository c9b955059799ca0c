#pragma once

#include "model/ContractRecord.h"

namespace covenly {

// A complete, valid contract to try the editor with; built fresh on every call, dated today, headings and
// feedback texts in the user's language.
ContractRecord sampleContract();

} // namespace covenly
