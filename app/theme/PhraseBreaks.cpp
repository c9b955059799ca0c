/*
 * Keeps Japanese phrases together by sorting characters into kinds and inserting a joiner where
 * two neighbouring kinds must not be parted. In "東京で食べる" the only gap left without a joiner is
 * between "で" and "食", where hiragana meets kanji.
 */
#include "theme/PhraseBreaks.h"

namespace covenly {

namespace {

constexpr QChar kWordJoiner(0x2060);

enum class Kind { Hiragana, Katakana, Kanji, Opening, Closing, Other };

Kind kindOf(QChar c) {
    const char16_t u = c.unicode();
    if (u >= 0x3041 && u <= 0x309F)
        return Kind::Hiragana;
    if ((u >= 0x30A0 && u <= 0x30FF) || (u >= 0x31F0 && u <= 0x31FF) || (u >= 0xFF66 && u <= 0xFF9F))
        return Kind::Katakana;
    if (c.script() == QChar::Script_Han || u == 0x3005 || u == 0x3006)
        return Kind::Kanji;
    if (QStringView(u"「『（〔【〈《｛［").contains(c))
        return Kind::Opening;
    if (QStringView(u"、。，．」』）〕】〉》｝］！？：；").contains(c))
        return Kind::Closing;
    return Kind::Other;
}

// Whether a line may break between two neighbouring characters of Japanese text.
bool phraseEndsBetween(Kind before, Kind after) {
    // After closing punctuation a kana, a kanji or an opening bracket may start a line: "。「" can
    // break, "。」" cannot.
    if (before == Kind::Closing)
        return after != Kind::Closing;
    if (after == Kind::Opening)
        return before != Kind::Opening;
    // A phrase is a word in kanji or katakana with the hiragana that follow it (endings, particles).
    return before == Kind::Hiragana && (after == Kind::Kanji || after == Kind::Katakana);
}

bool hasKana(const QString& text) {
    for (QChar c : text) {
        const Kind kind = kindOf(c);
        if (kind == Kind::Hiragana || kind == Kind::Katakana)
            return true;
    }
    return false;
}

} // namespace

QString withPhraseBreaks(const QString& text) {
    if (!hasKana(text))
        return text;
    QString shown;
    // Room for one joiner per two characters is an estimate; a text that needs more makes the
    // string grow.
    shown.reserve(text.size() + text.size() / 2);
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0) {
            const Kind before = kindOf(text[i - 1]);
            const Kind after = kindOf(text[i]);
            // Beside a Latin letter, a digit or a space no joiner is added, which leaves that gap
            // to the text engine's own rules.
            if (before != Kind::Other && after != Kind::Other && !phraseEndsBetween(before, after))
                shown.append(kWordJoiner);
        }
        shown.append(text[i]);
    }
    return shown;
}

QString withoutPhraseBreaks(const QString& shown) {
    QString text = shown;
    return text.remove(kWordJoiner);
}

} // namespace covenly
