#pragma once

#include "model/ContractRecord.h"

#include <QString>

#include <optional>

namespace covenly {

// The message of the first rule the record breaks, or none. Messages are plain English; the screen passes
// them through uiText when it shows them.
std::optional<QString> validateContract(const ContractRecord& record);

// The valid e-mail address rule of HTML forms, on the text exactly as typed (no trimming).
bool isValidEmail(const QString& address);

} // namespace covenly
