#pragma once

#include "model/ContractRecord.h"

#include <QList>

namespace covenly {

// The number in a label: what follows the first "Version ", read as a whole number; 0 when it is not one.
qint64 versionLabelNumber(const QString& label);

// "Version N", N one above the largest number among the labels (and above 0).
QString nextVersionLabel(const QList<SavedVersion>& versions);

// What a version keeps of the record: its JSON form without "versions" and "logo", with an empty
// "versionNote" and the version's own label, so versions never nest and never carry the logo.
Json versionData(const ContractRecord& record, const QString& label);

} // namespace covenly
