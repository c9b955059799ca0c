#pragma once

namespace covenly {

constexpr int kMaxSections = 40;
constexpr int kMaxFeedback = 60;
constexpr int kMaxVersions = 20;
constexpr int kMaxSavedContracts = 15;
// Longest logo text, in characters of Base64, that a record keeps.
constexpr int kMaxLogoBase64 = 307200;

// The longest text, in UTF-16 code units, the editor lets the user type into each field. The largest
// record the editor can make, and so the documents that must always be saved, follow from these
// (model/StoredSize.h).
constexpr int kMaxTitleLength = 160;
constexpr int kMaxContractNumberLength = 60;
constexpr int kMaxJurisdictionLength = 120;
constexpr int kMaxPartyFieldLength = 120; // name, representative, email
constexpr int kMaxAddressLength = 300;
constexpr int kMaxSignatoryLength = 120; // the signatories and their titles
constexpr int kMaxVersionNoteLength = 300;
constexpr int kMaxSectionHeadingLength = 120;
constexpr int kMaxSectionTextLength = 4000;
constexpr int kMaxFeedbackAreaLength = 120;
constexpr int kMaxFeedbackTextLength = 1000; // the feedback and its resolution
constexpr int kMaxHexColorLength = 7;

} // namespace covenly
