#pragma once

#include "model/Timestamp.h"

#include <QDate>
#include <QString>

#include <optional>

namespace covenly {

// YYYY-MM-DD with ASCII digits, month 1-12 and day 1-31; a day past the month's end runs on into the next
// month (2024-02-30 is 1 March 2024). Year 0000 is accepted (QDate's year -1, the year before 1).
std::optional<QDate> parseDateText(const QString& text);
// YYYY-MM-DD, the year zero-filled to four digits.
QString dateText(QDate date);

// The local calendar day of a saved time: a local time as written, a time in UTC moved to local time.
QDate localCalendarDate(const Timestamp& time);
// dateText of the local current date.
QString todayText();

// 2026-03-14T09:26:53.589, with three more digits when the microseconds are not zero, and "Z" for UTC.
QString isoDateTimeText(const Timestamp& time);
// Reads every form isoDateTimeText writes, a plain date too; a trailing "Z" or numeric offset gives UTC.
std::optional<Timestamp> parseIsoDateTime(const QString& text);

// The date form of the PDFs and the editor's date fields: "2025-03-07" gives "Mar 07, 2025", anything that
// is not a date text gives "-". Month names are always English.
QString formatPdfDate(const QString& text);

} // namespace covenly
