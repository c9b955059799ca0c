#pragma once

#include "model/ContractRecord.h"

#include <QStringList>

namespace covenly {

// What `fromJson` leaves out of a contract's JSON object because a list or the logo is over the limit a
// record keeps, one English description each, such as "80 sections: only the first 40 are kept". Empty
// when the record holds everything the object has. Counts what the reader would count: sections and
// feedback items that are objects, versions that have their data.
QStringList contentOverLimits(const Json& object);

} // namespace covenly
