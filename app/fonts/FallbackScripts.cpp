/*
 * Holds two constant tables that the font look-up walks in order. The script table ties each
 * script to the families made for it, a sample letter and the name shown when no font is found;
 * the symbol table lists further families that belong to no script. The order of the rows becomes
 * the order in which a text tries the fonts, with the symbol families after those of the scripts.
 * The key of the stored look-up does not cover these tables, so an edit that changes what is found
 * needs a new kFormat, or an earlier result stays in use.
 */
#include "fonts/FallbackScripts.h"

namespace covenly {

// The first family name of a row is the key of its look-up, so rows that share it, such as Greek
// and Cyrillic, are resolved once and must list the same alternatives. The sample is used only
// when none of the row's families is installed: without Noto Sans Tamil, fontconfig is asked for a
// font that has U+0B95. Each script has one row, since a second would replace the family recorded
// for it. Two rows may share a display name, as the Japanese ones do, and a warning then gives it
// once. Rows without a last value stay out of the interface families.
const QList<FallbackScript>& fallbackScripts() {
    // Scripts with no sans family in Debian's Noto packages name the serif one. Arabic tries Naskh when
    // the sans family is missing; Urdu's Nastaliq face is chosen by the text's language (FallbackFonts.h).
    static const QList<FallbackScript> scripts{
        {"Greek", QChar::Script_Greek, 0x03A9, {"Noto Sans"}, true},
        {"Cyrillic", QChar::Script_Cyrillic, 0x0416, {"Noto Sans"}, true},
        {"Arabic", QChar::Script_Arabic, 0x0628, {"Noto Sans Arabic", "Noto Naskh Arabic"}, true},
        {"Hebrew", QChar::Script_Hebrew, 0x05D0, {"Noto Sans Hebrew"}, true},
        {"Devanagari", QChar::Script_Devanagari, 0x0915, {"Noto Sans Devanagari"}, true},
        {"Bengali", QChar::Script_Bengali, 0x0995, {"Noto Sans Bengali"}, true},
        {"Thai", QChar::Script_Thai, 0x0E01, {"Noto Sans Thai"}, true},
        {"Armenian", QChar::Script_Armenian, 0x0531, {"Noto Sans Armenian"}, true},
        {"Georgian", QChar::Script_Georgian, 0x10D0, {"Noto Sans Georgian"}, true},
        // One collection holds the Chinese, Japanese and Korean faces; the text's language picks
        // one. They come before the further scripts, whose fonts also hold some CJK punctuation.
        {"Chinese", QChar::Script_Han, 0x4E00, {"Noto Sans CJK SC"}, true},
        {"Japanese", QChar::Script_Hiragana, 0x3042, {"Noto Sans CJK SC"}, true},
        {"Japanese", QChar::Script_Katakana, 0x30A2, {"Noto Sans CJK SC"}, true},
        {"Korean", QChar::Script_Hangul, 0xAC00, {"Noto Sans CJK SC"}, true},
        {"Bopomofo", QChar::Script_Bopomofo, 0x3105, {"Noto Sans CJK SC"}, true},
        {"Tamil", QChar::Script_Tamil, 0x0B95, {"Noto Sans Tamil"}},
        {"Telugu", QChar::Script_Telugu, 0x0C15, {"Noto Sans Telugu"}},
        {"Kannada", QChar::Script_Kannada, 0x0C95, {"Noto Sans Kannada"}},
        {"Malayalam", QChar::Script_Malayalam, 0x0D15, {"Noto Sans Malayalam"}},
        {"Gujarati", QChar::Script_Gujarati, 0x0A95, {"Noto Sans Gujarati"}},
        {"Gurmukhi", QChar::Script_Gurmukhi, 0x0A15, {"Noto Sans Gurmukhi"}},
        {"Oriya", QChar::Script_Oriya, 0x0B15, {"Noto Sans Oriya"}},
        {"Sinhala", QChar::Script_Sinhala, 0x0D9A, {"Noto Sans Sinhala"}},
        {"Khmer", QChar::Script_Khmer, 0x1780, {"Noto Sans Khmer"}},
        {"Lao", QChar::Script_Lao, 0x0E81, {"Noto Sans Lao"}},
        {"Myanmar", QChar::Script_Myanmar, 0x1000, {"Noto Sans Myanmar"}},
        {"Ethiopic", QChar::Script_Ethiopic, 0x1200, {"Noto Sans Ethiopic"}},
        {"Tibetan", QChar::Script_Tibetan, 0x0F40, {"Noto Serif Tibetan"}},
        {"Thaana", QChar::Script_Thaana, 0x0780, {"Noto Sans Thaana"}},
        {"Syriac", QChar::Script_Syriac, 0x0710, {"Noto Sans Syriac"}},
        {"Mongolian", QChar::Script_Mongolian, 0x1820, {"Noto Sans Mongolian"}},
        {"Cherokee", QChar::Script_Cherokee, 0x13A0, {"Noto Sans Cherokee"}},
        {"Canadian Aboriginal", QChar::Script_CanadianAboriginal, 0x1401, {"Noto Sans Canadian Aboriginal"}},
        {"Tifinagh", QChar::Script_Tifinagh, 0x2D30, {"Noto Sans Tifinagh"}},
        {"N'Ko", QChar::Script_Nko, 0x07CA, {"Noto Sans NKo"}},
        {"Vai", QChar::Script_Vai, 0xA500, {"Noto Sans Vai"}},
        {"Adlam", QChar::Script_Adlam, 0x1E900, {"Noto Sans Adlam"}},
        {"Bamum", QChar::Script_Bamum, 0xA6A0, {"Noto Sans Bamum"}},
        {"Osage", QChar::Script_Osage, 0x104B0, {"Noto Sans Osage"}},
        {"Javanese", QChar::Script_Javanese, 0xA984, {"Noto Sans Javanese"}},
        {"Balinese", QChar::Script_Balinese, 0x1B13, {"Noto Sans Balinese"}},
        {"Sundanese", QChar::Script_Sundanese, 0x1B8A, {"Noto Sans Sundanese"}},
        {"Batak", QChar::Script_Batak, 0x1BC0, {"Noto Sans Batak"}},
        {"Buginese", QChar::Script_Buginese, 0x1A00, {"Noto Sans Buginese"}},
        {"Cham", QChar::Script_Cham, 0xAA00, {"Noto Sans Cham"}},
        {"Tai Le", QChar::Script_TaiLe, 0x1950, {"Noto Sans Tai Le"}},
        {"New Tai Lue", QChar::Script_NewTaiLue, 0x1980, {"Noto Sans New Tai Lue"}},
        {"Tai Tham", QChar::Script_TaiTham, 0x1A20, {"Noto Sans Tai Tham"}},
        {"Tai Viet", QChar::Script_TaiViet, 0xAA80, {"Noto Sans Tai Viet"}},
        {"Kayah Li", QChar::Script_KayahLi, 0xA90A, {"Noto Sans Kayah Li"}},
        {"Lepcha", QChar::Script_Lepcha, 0x1C00, {"Noto Sans Lepcha"}},
        {"Limbu", QChar::Script_Limbu, 0x1900, {"Noto Sans Limbu"}},
        {"Lisu", QChar::Script_Lisu, 0xA4D0, {"Noto Sans Lisu"}},
        {"Meetei Mayek", QChar::Script_MeeteiMayek, 0xABC0, {"Noto Sans Meetei Mayek"}},
        {"Ol Chiki", QChar::Script_OlChiki, 0x1C5A, {"Noto Sans Ol Chiki"}},
        {"Saurashtra", QChar::Script_Saurashtra, 0xA882, {"Noto Sans Saurashtra"}},
        {"Syloti Nagri", QChar::Script_SylotiNagri, 0xA807, {"Noto Sans Syloti Nagri"}},
        {"Chakma", QChar::Script_Chakma, 0x11103, {"Noto Sans Chakma"}},
        {"Newa", QChar::Script_Newa, 0x11400, {"Noto Sans Newa"}},
        {"Mandaic", QChar::Script_Mandaic, 0x0840, {"Noto Sans Mandaic"}},
        {"Hanifi Rohingya", QChar::Script_HanifiRohingya, 0x10D00, {"Noto Sans Hanifi Rohingya"}},
        {"Wancho", QChar::Script_Wancho, 0x1E2C0, {"Noto Sans Wancho"}},
        {"Miao", QChar::Script_Miao, 0x16F00, {"Noto Sans Miao"}},
        {"Nyiakeng Puachue Hmong",
         QChar::Script_NyiakengPuachueHmong,
         0x1E100,
         {"Noto Serif Hmong Nyiakeng"}},
        {"Yi", QChar::Script_Yi, 0xA000, {"Noto Sans Yi"}},
    };
    return scripts;
}

// Outside Windows these are not alternatives to each other: each name is looked up separately, and
// those installed join both the document and the interface families in this order. One that is
// absent adds no name to the missing scripts, but it leaves the look-up incomplete, so nothing is
// stored and the fonts are looked up again on each run until it is installed.
const QList<const char*>& symbolFamilies() {
    static const QList<const char*> families{"Symbola", "Noto Sans Symbols", "Noto Sans Symbols2"};
    return families;
}

} // namespace covenly
