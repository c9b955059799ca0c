#pragma once

#include <QString>

namespace covenly {

// Japanese text as a label wraps it: lines break between phrases, not between any two characters. The
// text engine's rules (no break before "。" or a small kana) allow a break between any two kanji or kana,
// so "エクスポート" could be split and "ん。" left alone on a line. A word joiner (U+2060, invisible)
// is put between the characters of each phrase: a run of kana or kanji up to the end of its trailing
// hiragana, or up to a closing punctuation mark. Text without kana (Chinese, every other language) is
// returned as given.
QString withPhraseBreaks(const QString& text);

// The text given to withPhraseBreaks(), from what it returned.
QString withoutPhraseBreaks(const QString& shown);

} // namespace covenly
