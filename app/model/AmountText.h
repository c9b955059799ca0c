#pragma once

#include <QString>

namespace covenly {

// A saved contract's total as shown: "$5,730.00", "-$12.50", rounded half up on the shortest decimal
// form of the number; "USD Infinity", "USD -Infinity" or "USD NaN" when it is not finite.
QString amountText(double amount);

} // namespace covenly
