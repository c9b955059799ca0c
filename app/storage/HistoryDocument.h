#pragma once

#include "storage/DocumentKind.h"
#include "storage/SavedContractEntry.h"

#include <QList>

namespace covenly {

// The "history" document: a JSON array, newest first, of {"id", "savedAt", "total", "data"}.
Json historyToJson(const QList<SavedContractEntry>& entries);

// The entries of a decoded "history" array, in file order, at most `limit` of them. Elements that are not
// objects with a string "id" and an object "data" are skipped; an unreadable "savedAt" becomes now.
QList<SavedContractEntry> historyFromJson(const Json& array, const DocumentKind& kind, int limit);

// Whether historyFromJson leaves out content the array holds over the limits: more elements than `limit`,
// or an entry whose record holds more than a record keeps.
bool historyReadingDropsContent(const Json& array, const DocumentKind& kind, int limit);

// "<kind name>-<microseconds since 1970>", made once per working draft when it first enters the history.
QString newEntryId(const DocumentKind& kind);

} // namespace covenly
