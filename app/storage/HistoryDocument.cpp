/*
 * Converts the saved history between entries in memory and a JSON array, and makes ids for new
 * entries. Writing keeps every entry in list order, while reading skips malformed elements and
 * stops at a limit. A separate check on the same array, kind and limit tells whether reading would
 * lose content; no state is shared between the functions.
 */
#include "storage/HistoryDocument.h"

#include "model/ContractJson.h"
#include "model/DateText.h"
#include "model/JsonText.h"

#include <algorithm>

using namespace Qt::StringLiterals;

namespace covenly {

Json historyToJson(const QList<SavedContractEntry>& entries) {
    Json array = Json::array();
    for (const SavedContractEntry& entry : entries) {
        Json object = Json::object();
        object["id"] = toUtf8String(entry.id);
        object["savedAt"] = toUtf8String(isoDateTimeText(entry.savedAt));
        // An absent total is written as null, which historyFromJson reads back as absent because
        // null is not a number.
        object["total"] = entry.total ? Json(*entry.total) : Json(nullptr);
        object["data"] = toJson(entry.data);
        array.push_back(std::move(object));
    }
    return array;
}

QList<SavedContractEntry> historyFromJson(const Json& array, const DocumentKind& kind, int limit) {
    QList<SavedContractEntry> entries;
    if (!array.is_array()) {
        return entries;
    }
    for (const Json& element : array) {
        // The limit counts kept entries, not elements: with limit 2, [malformed, A, B, C] yields A
        // and B.
        if (entries.size() >= limit) {
            break;
        }
        if (!element.is_object()) {
            continue;
        }
        const auto id = element.find("id");
        const auto data = element.find("data");
        if (id == element.end() || !id->is_string() || data == element.end() || !data->is_object()) {
            continue;
        }
        SavedContractEntry entry;
        entry.id = fromUtf8String(id->get<std::string>());
        // Set before the lookup, so a missing "savedAt" also ends up as now.
        entry.savedAt = Timestamp::nowLocal();
        if (const auto savedAt = element.find("savedAt"); savedAt != element.end()) {
            // A value that is not a string is tried as its JSON text, so the number 2024 is parsed
            // as "2024".
            const QString text = savedAt->is_string() ? fromUtf8String(savedAt->get<std::string>())
                                                      : fromUtf8String(savedAt->dump());
            if (const std::optional<Timestamp> time = parseIsoDateTime(text)) {
                entry.savedAt = *time;
            }
        }
        if (const auto total = element.find("total"); total != element.end() && total->is_number()) {
            entry.total = total->get<double>();
        }
        entry.data = kind.read(*data);
        entries.append(std::move(entry));
    }
    return entries;
}

bool historyReadingDropsContent(const Json& array, const DocumentKind& kind, int limit) {
    if (!array.is_array()) {
        return false;
    }
    // Malformed elements count here too: with limit 2, [malformed, A, B] gives true although A and
    // B are both kept.
    if (array.size() > std::size_t(limit)) {
        return true;
    }
    if (!kind.readDropsContent) {
        return false;
    }
    return std::any_of(array.begin(), array.end(), [&kind](const Json& element) {
        const auto data = element.find("data"); // end() of anything but an object
        return data != element.end() && kind.readDropsContent(*data);
    });
}

// historyFromJson takes any string as an id, so nothing there depends on this form.
QString newEntryId(const DocumentKind& kind) {
    return kind.name + u'-' + QString::number(microsecondsSinceEpochNow());
}

} // namespace covenly
