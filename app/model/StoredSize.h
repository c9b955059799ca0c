#pragma once

#include "model/Limits.h"

#include <QtGlobal>

namespace covenly {

// The largest compact JSON, in UTF-8 bytes, of what the editor can make: every field at its longest,
// every list full, the longest logo. These bound the documents that must always be saved; nothing the
// user can type makes a document larger.
//
// A UTF-16 code unit takes at most 6 bytes of JSON (a control character is written as \u00XX; any other
// unit takes at most 3 bytes of UTF-8), so a field costs 6 bytes per unit of its limit. Keys, quotes and
// separators are covered by an allowance per object, well above what any object's own keys take.
namespace stored_size {

constexpr qint64 kBytesPerUnit = 6;
// A value picked rather than typed: a date, the agreement type, the template, a status, a version label
// ("Version 123"), an entry id or a saved time.
constexpr qint64 kShortValue = 64 * kBytesPerUnit;
constexpr qint64 kRecordKeys = 1024;     // the record's 25 keys, at most 28 bytes each with their punctuation
constexpr qint64 kSmallObjectKeys = 256; // a section, a feedback item, a version or a history entry

constexpr qint64 kSection =
    (kMaxSectionHeadingLength + kMaxSectionTextLength) * kBytesPerUnit + kSmallObjectKeys;
constexpr qint64 kFeedbackItem = (kMaxFeedbackAreaLength + 2 * kMaxFeedbackTextLength) * kBytesPerUnit +
                                 2 * kShortValue + kSmallObjectKeys;
constexpr qint64 kTypedFields = kMaxTitleLength + kMaxContractNumberLength + kMaxJurisdictionLength +
                                2 * (3 * kMaxPartyFieldLength + kMaxAddressLength) + kMaxVersionNoteLength +
                                4 * kMaxSignatoryLength + kMaxHexColorLength;

// One record without its versions and its logo: what a version's data holds.
constexpr qint64 kRecordContent = kTypedFields * kBytesPerUnit + 5 * kShortValue + kRecordKeys +
                                  kMaxSections * kSection + kMaxFeedback * kFeedbackItem;
constexpr qint64 kVersion =
    kRecordContent + kShortValue + kMaxVersionNoteLength * kBytesPerUnit + kShortValue + kSmallObjectKeys;

} // namespace stored_size

// A whole record: its content, its full list of versions and the longest logo (Base64, one byte a letter).
constexpr qint64 kMaxRecordJsonBytes =
    stored_size::kRecordContent + kMaxVersions * stored_size::kVersion + kMaxLogoBase64;

// A full history: its entries, each an id, a saved time, a total and a whole record, and the brackets.
constexpr qint64 kMaxHistoryJsonBytes =
    kMaxSavedContracts *
        (kMaxRecordJsonBytes + 3 * stored_size::kShortValue + stored_size::kSmallObjectKeys) +
    2;

} // namespace covenly
