#pragma once

namespace covenly {

constexpr int kMaxSections = 40;
constexpr int kMaxFeedback = 60;
constexpr int kMaxVersions = 20;
constexpr int kMaxSavedContracts = 15;
// Longest logo text, in characters of Base64, that a record keeps.
constexpr int kMaxLogoBase64 = 307200;

} // namespace covenly
