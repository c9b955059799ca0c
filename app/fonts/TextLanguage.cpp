/*
 * Tells the language of a text from its characters alone. languageOfText() looks for Chinese,
 * Japanese, Korean and Urdu characters, and tag() turns its answer into a language tag.
 * readerLanguageOfText() takes that tag when there is one, and otherwise answers only if the
 * letters all belong to one script that is written for a single language. An empty tag means that
 * the characters do not settle it.
 */
#include "fonts/TextLanguage.h"

#include <QList>
#include <QString>

#include <algorithm>
#include <map>

namespace covenly {

namespace {

bool isKana(char32_t c) {
    return (c >= 0x3040 && c <= 0x30FF) || (c >= 0x31F0 && c <= 0x31FF) || (c >= 0xFF66 && c <= 0xFF9F) ||
           (c >= 0x1B000 && c <= 0x1B16F);
}

bool isHangul(char32_t c) {
    return (c >= 0xAC00 && c <= 0xD7AF) || (c >= 0x1100 && c <= 0x11FF) || (c >= 0x3130 && c <= 0x318F) ||
           (c >= 0xA960 && c <= 0xA97F) || (c >= 0xD7B0 && c <= 0xD7FF);
}

bool isHan(char32_t c) {
    return (c >= 0x4E00 && c <= 0x9FFF) || (c >= 0x3400 && c <= 0x4DBF) || (c >= 0xF900 && c <= 0xFAFF) ||
           (c >= 0x20000 && c <= 0x3FFFF);
}

bool isUrduLetter(char32_t c) {
    switch (c) {
    case 0x0679: // tteh
    case 0x0688: // ddal
    case 0x0691: // rreh
    case 0x06BA: // noon ghunna
    case 0x06C1: // heh goal
    case 0x06C2: // heh goal with hamza
    case 0x06C3: // teh marbuta goal
    case 0x06D2: // yeh barree
    case 0x06D3: // yeh barree with hamza
        return true;
    default:
        return false;
    }
}

} // namespace

const char* TextLanguage::tag() const {
    switch (cjk) {
    case CjkForm::Simplified:
        return "zh-cn";
    case CjkForm::Traditional:
        return "zh-tw";
    case CjkForm::Japanese:
        return "ja";
    case CjkForm::Korean:
        return "ko";
    case CjkForm::None:
        break;
    }
    // The CJK form goes first: a text with both Han and Urdu letters is tagged zh-cn, although
    // urdu stays set.
    return urdu ? "ur" : "";
}

TextLanguage languageOfText(QByteArrayView utf8) {
    bool kana = false, hangul = false, han = false, urdu = false;
    // Plain ASCII holds none of these characters, so it skips the conversion to UTF-32. The cast
    // matters where char is signed, as such bytes would then be negative.
    if (std::any_of(utf8.begin(), utf8.end(), [](char b) { return uchar(b) >= 0x80; })) {
        for (const char32_t c : QString::fromUtf8(utf8).toUcs4()) {
            kana = kana || isKana(c);
            hangul = hangul || isHangul(c);
            han = han || isHan(c);
            urdu = urdu || isUrduLetter(c);
        }
    }
    TextLanguage language;
    // Japanese and Korean texts can hold Han as well, so kana and Hangul are asked first: 日本の
    // gives Japanese, while 日本 alone gives Simplified. Traditional is not told from the
    // characters.
    language.cjk = kana     ? CjkForm::Japanese
                   : hangul ? CjkForm::Korean
                   : han    ? CjkForm::Simplified
                            : CjkForm::None;
    language.urdu = urdu;
    return language;
}

QByteArray readerLanguageOfText(const QString& text) {
    if (const QByteArray known = languageOfText(text.toUtf8()).tag(); !known.isEmpty())
        return known;
    // Scripts written for one language today (Hangul and kana are told above).
    static const std::map<QChar::Script, const char*> kOneLanguage{
        {QChar::Script_Hebrew, "he"},   {QChar::Script_Greek, "el"},     {QChar::Script_Thai, "th"},
        {QChar::Script_Lao, "lo"},      {QChar::Script_Khmer, "km"},     {QChar::Script_Georgian, "ka"},
        {QChar::Script_Armenian, "hy"}, {QChar::Script_Sinhala, "si"},   {QChar::Script_Tamil, "ta"},
        {QChar::Script_Telugu, "te"},   {QChar::Script_Kannada, "kn"},   {QChar::Script_Malayalam, "ml"},
        {QChar::Script_Gujarati, "gu"}, {QChar::Script_Gurmukhi, "pa"},  {QChar::Script_Oriya, "or"},
        {QChar::Script_Thaana, "dv"},   {QChar::Script_Cherokee, "chr"}, {QChar::Script_Yi, "ii"},
    };
    const char* language = nullptr;
    for (const char32_t c : text.toUcs4()) {
        const QChar::Script script = QChar::script(c);
        if (script == QChar::Script_Common || script == QChar::Script_Inherited)
            continue;
        const auto one = kOneLanguage.find(script);
        // Greek with digits and spaces gives "el"; a single Latin letter, or a Thai word beside
        // the Greek, gives an empty result. Comparing the pointers is enough because each language
        // has one entry in the map.
        if (one == kOneLanguage.end() || (language && language != one->second))
            return {};
        language = one->second;
    }
    return language ? QByteArray(language) : QByteArray();
}

} // namespace covenly
