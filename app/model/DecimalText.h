#pragma once

#include <QString>

namespace covenly {

// Adds one to a run of ASCII digits of any length ("0099" -> "0100", "999" -> "1000"). The empty run
// gives "1".
QString addOneToDigits(QString digits);

} // namespace covenly
