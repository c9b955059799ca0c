#pragma once

#include <QList>
#include <QString>

namespace covenly::test {

// A party name in each script in modern use, with the face it must print in.
struct ScriptSample {
    QString row;
    QString name;
    QString font;
    QString avoided; // a face of the same collection the text must not take
    // False where the text extraction takes the words apart: Nastaliq steps each word down its baseline,
    // which reads as several lines, and Thaana's vowel signs come out before their letters.
    bool inOrder = true;
};

inline QList<ScriptSample> scriptSamples() {
    using namespace Qt::StringLiterals;
    return {
        {u"Arabic"_s, u"استوديو نورثستار"_s, u"NotoSansArabic-Bold"_s, u"NotoNastaliq"_s, true},
        // Urdu's own letters (heh goal, yeh barree, noon ghunna) set the text in Nastaliq.
        {u"Urdu"_s, u"معاہدہ نمونہ"_s, u"NotoNastaliqUrdu-Bold"_s, u"NotoSansArabic"_s, false},
        {u"Urdu, yeh barree"_s, u"سیکھنے والے"_s, u"NotoNastaliqUrdu-Bold"_s, u"NotoSansArabic"_s, false},
        // Heh doachashmee alone is Uyghur or Kurdish as well: the text stays in the Arabic family.
        {u"Uyghur, heh doachashmee"_s, u"ھەممە"_s, u"NotoSansArabic-Bold"_s, u"NotoNastaliq"_s, true},
        {u"Hebrew"_s, u"סטודיו נורת׳סטאר"_s, u"NotoSansHebrew-Bold"_s, {}, true},
        {u"Cyrillic"_s, u"Студия Нортстар"_s, u"NotoSans-Bold"_s, {}, true},
        {u"Greek"_s, u"Στούντιο Νόρθσταρ"_s, u"NotoSans-Bold"_s, {}, true},
        {u"Devanagari"_s, u"नॉर्थस्टार स्टूडियो"_s, u"NotoSansDevanagari-Bold"_s, {}, true},
        {u"Bengali"_s, u"নর্থস্টার স্টুডিও"_s, u"NotoSansBengali-Bold"_s, {}, true},
        {u"Thai"_s, u"สตูดิโอ นอร์ทสตาร์"_s, u"NotoSansThai-Bold"_s, {}, true},
        {u"Armenian"_s, u"Նորթսթար ստուդիա"_s, u"NotoSansArmenian-Bold"_s, {}, true},
        {u"Georgian"_s, u"ნორთსტარ სტუდია"_s, u"NotoSansGeorgian-Bold"_s, {}, true},
        {u"Tamil"_s, u"நார்த்ஸ்டார் ஸ்டுடியோ"_s, u"NotoSansTamil-Bold"_s, {}, true},
        {u"Telugu"_s,
         u"నార్త్‌స్టార్ స్టూడియో"_s,
         u"NotoSansTelugu-Bold"_s,
         {},
         true},
        {u"Kannada"_s,
         u"ನಾರ್ತ್‌ಸ್ಟಾರ್ ಸ್ಟುಡಿಯೋ"_s,
         u"NotoSansKannada-Bold"_s,
         {},
         true},
        {u"Malayalam"_s, u"നോർത്ത്സ്റ്റാർ സ്റ്റുഡിയോ"_s, u"NotoSansMalayalam-Bold"_s, {}, true},
        {u"Gujarati"_s, u"નોર્થસ્ટાર સ્ટુડિયો"_s, u"NotoSansGujarati-Bold"_s, {}, true},
        {u"Gurmukhi"_s, u"ਨੌਰਥਸਟਾਰ ਸਟੂਡੀਓ"_s, u"NotoSansGurmukhi-Bold"_s, {}, true},
        {u"Oriya"_s, u"ନର୍ଥଷ୍ଟାର ଷ୍ଟୁଡିଓ"_s, u"NotoSansOriya-Bold"_s, {}, true},
        {u"Sinhala"_s, u"නෝත්ස්ටාර් ස්ටුඩියෝ"_s, u"NotoSansSinhala-Bold"_s, {}, true},
        {u"Khmer"_s, u"ស្ទូឌីយោ ភ្នំពេញ"_s, u"NotoSansKhmer-Bold"_s, {}, true},
        {u"Lao"_s, u"ສະຕູດິໂອ ວຽງຈັນ"_s, u"NotoSansLao-Bold"_s, {}, true},
        {u"Myanmar"_s, u"မြောက်ကြယ် စတူဒီယို"_s, u"NotoSansMyanmar-Bold"_s, {}, true},
        {u"Ethiopic"_s, u"ሰሜን ኮከብ ስቱዲዮ"_s, u"NotoSansEthiopic-Bold"_s, {}, true},
        {u"Tibetan"_s, u"བོད་ཡིག་ལས་ཁང་"_s, u"NotoSerifTibetan-Bold"_s, {}, true},
        {u"Thaana"_s, u"ދިވެހި ސްޓޫޑިއޯ"_s, u"NotoSansThaana-Bold"_s, {}, false},
        {u"Syriac"_s, u"ܣܛܘܕܝܘ"_s, u"NotoSansSyriac-Regular"_s, {}, true},
        {u"Cherokee"_s, u"ᏣᎳᎩ ᎦᏬᏂᎯᏍᏗ"_s, u"NotoSansCherokee-Bold"_s, {}, true},
        {u"Canadian syllabics"_s, u"ᐃᓄᒃᑎᑐᑦ"_s, u"NotoSansCanadianAboriginal-Bold"_s, {}, true},
        {u"Tifinagh"_s, u"ⵜⴰⵎⴰⵣⵉⵖⵜ"_s, u"NotoSansTifinagh-Regular"_s, {}, true},
        {u"Yi"_s, u"ꆈꌠꁱꂷ"_s, u"NotoSansYi-Regular"_s, {}, true},
        // One collection holds the CJK faces: each text takes the face of its language's forms.
        {u"Japanese"_s, u"ノーススター・スタジオ"_s, u"NotoSansCJKjp-Bold"_s, u"NotoSansCJKsc"_s, true},
        {u"Japanese, kanji and kana"_s, u"北極星スタジオ"_s, u"NotoSansCJKjp-Bold"_s, u"NotoSansCJKsc"_s,
         true},
        {u"Korean"_s, u"노스스타 스튜디오"_s, u"NotoSansCJKkr-Bold"_s, u"NotoSansCJKjp"_s, true},
        {u"Chinese"_s, u"北极星工作室"_s, u"NotoSansCJKsc-Bold"_s, u"NotoSansCJKjp"_s, true},
        {u"Vietnamese"_s, u"Xưởng thiết kế Bắc Đẩu"_s, u"PublicSans-Bold"_s, {}, true},
        {u"emoji"_s, u"Northstar \U0001F389"_s, u"Symbola"_s, {}, true},
    };
}

} // namespace covenly::test
