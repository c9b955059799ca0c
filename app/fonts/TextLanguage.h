#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

namespace covenly {

// Which face of the CJK collection a text is set in: the forms of Chinese, Japanese and Korean writing
// differ for the same character.
enum class CjkForm { None, Simplified, Traditional, Japanese, Korean };

// What a text's own characters tell of its language, where the choice of face depends on it.
struct TextLanguage {
    CjkForm cjk = CjkForm::None;
    // Urdu (and the other languages read in Nastaliq, such as Punjabi in Shahmukhi) rather than Arabic.
    bool urdu = false;

    // The language tag the shaper is told: "zh-cn", "zh-tw", "ja", "ko", "ur", or empty when nothing is
    // known (the text then keeps the shaper's own choice by script).
    const char* tag() const;
    friend bool operator==(const TextLanguage&, const TextLanguage&) = default;
};

// The language of a UTF-8 text as far as its letters tell it. Kana say Japanese and Hangul Korean; Han
// characters alone say Chinese, in simplified forms, as most Chinese written today is. Arabic letters
// that only Urdu and its neighbours use (ٹ ڈ ڑ ں ہ ۂ ۃ ے ۓ) say Urdu; ھ does not, as Uyghur and Kurdish write
// it too.
TextLanguage languageOfText(QByteArrayView utf8);

// The language a text is in as far as its letters tell it, for whoever reads the text rather than for the
// choice of a face: what languageOfText tells, or else the one language a script is written in when every
// letter of the text is in that script (Hebrew, Greek, Thai, Khmer, Tamil, ...). Empty when the letters
// leave it open: Latin, Cyrillic, Arabic, Devanagari and the other scripts many languages share.
QByteArray readerLanguageOfText(const QString& text);

} // namespace covenly
