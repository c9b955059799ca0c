#pragma once

#include "model/ContractRecord.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>

#include <optional>

namespace covenly {

// The JSON form is the record's only persisted and only copied form. Readers never fail: every missing or
// unusable value falls back to its field's default.

Json toJson(const ContractRecord& record);
// A value that is not an object gives the blank record.
ContractRecord fromJson(const Json& value);

Json toJson(const AgreementSection& section);
AgreementSection agreementSectionFromJson(const Json& value);
Json toJson(const FeedbackItem& item);
FeedbackItem feedbackItemFromJson(const Json& value);
Json toJson(const SavedVersion& version);
// None unless the value is an object whose "data" is an object; such elements are dropped by the reader.
std::optional<SavedVersion> savedVersionFromJson(const Json& value);

// A copy that shares nothing with the original, made through compact JSON text, so it comes back
// normalised by the reading rules.
ContractRecord deepCopy(const ContractRecord& record);

// A record with every default: today's effective date and the built-in sections.
ContractRecord blankContract();
// A fresh copy of the five sections every new record starts with; headings in the user's language.
QList<AgreementSection> builtInSections();

// Compact UTF-8 text (no spaces or line breaks between tokens).
QByteArray compactJsonText(const Json& value);
// Deepest nesting of arrays and objects parseJsonText accepts.
inline constexpr int kMaxJsonDepth = 256;
// None when the bytes are not one complete JSON value in valid UTF-8, or nest deeper than kMaxJsonDepth.
std::optional<Json> parseJsonText(QByteArrayView bytes);

} // namespace covenly
