/*
 * Derives version numbers from labels and prepares the JSON kept under a label. No counter is
 * held: the next number comes from the labels themselves, and a label without a readable number
 * counts as 0.
 */
#include "storage/VersionRules.h"

#include "model/ContractJson.h"
#include "model/JsonText.h"

#include <algorithm>
#include <limits>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

const QString kVersionPrefix = u"Version "_s;

} // namespace

qint64 versionLabelNumber(const QString& label) {
    QString rest = label;
    const qsizetype at = rest.indexOf(kVersionPrefix);
    if (at >= 0) {
        // Text before the prefix stays, so "Draft Version 3" becomes "Draft 3" and gives 0.
        rest.remove(at, kVersionPrefix.size());
    }
    rest = rest.trimmed();
    // Digits with an optional sign, nothing else.
    const qsizetype start = (rest.startsWith(u'+') || rest.startsWith(u'-')) ? 1 : 0;
    if (rest.size() == start) {
        return 0;
    }
    for (qsizetype i = start; i < rest.size(); ++i) {
        if (rest.at(i) < u'0' || rest.at(i) > u'9') {
            return 0;
        }
    }
    bool ok = false;
    const qint64 number = rest.toLongLong(&ok);
    // Digits too large for qint64 fail the conversion and count as 0.
    return ok ? number : 0;
}

QString nextVersionLabel(const QList<SavedVersion>& versions) {
    qint64 largest = 0;
    for (const SavedVersion& version : versions) {
        largest = std::max(largest, versionLabelNumber(version.label));
    }
    // Adding one to the largest qint64 would overflow, so the number stays there. An empty list
    // gives "Version 1".
    const qint64 next = largest < std::numeric_limits<qint64>::max() ? largest + 1 : largest;
    return kVersionPrefix + QString::number(next);
}

Json versionData(const ContractRecord& record, const QString& label) {
    Json data = toJson(record);
    data.erase("versions");
    data.erase("logo");
    data["versionNote"] = "";
    data["versionLabel"] = toUtf8String(label);
    return data;
}

} // namespace covenly
