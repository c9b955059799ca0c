#pragma once

#include "model/ContractRecord.h"

#include <optional>

namespace covenly {

// The record a saved version stands for, as opening it would make it: the version's content with its
// owner's logo and versions, labelled with the version's label.
ContractRecord versionRecord(const ContractRecord& owner, const SavedVersion& version);

// The owner's version with exactly this label; the latest one when several share it.
std::optional<SavedVersion> versionLabelled(const ContractRecord& owner, const QString& label);

} // namespace covenly
