#pragma once

#include "model/ContractRecord.h"

#include <QString>

namespace covenly {

// A file-name-safe form of a text: ASCII letters, digits, "-" and "_" only, at most 60 characters, and
// "contract" when nothing usable is left.
QString fileNameSlug(const QString& text);

// The names the save dialog proposes, from the contract number or, when that is blank, the title.
QString contractFileName(const ContractRecord& record);
QString reviewLogFileName(const ContractRecord& record);

} // namespace covenly
