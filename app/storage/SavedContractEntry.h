#pragma once

#include "model/ContractRecord.h"

#include <optional>

namespace covenly {

// One contract in the saved-contracts history.
struct SavedContractEntry {
    QString id;
    Timestamp savedAt;
    std::optional<double> total; // never written by this system; shown when a stored entry has one
    ContractRecord data;

    friend bool operator==(const SavedContractEntry&, const SavedContractEntry&) = default;
};

} // namespace covenly
