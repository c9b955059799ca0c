#pragma once

#include <QString>

namespace covenly {

// The number after this one: the last run of digits plus one, zero-filled to at least its old length
// (CTR-0099 -> CTR-0100, CTR-9999 -> CTR-10000). Empty counts as "CTR-0001"; a text without digits gives
// "CTR-0001".
QString nextContractNumber(const QString& number);

} // namespace covenly
