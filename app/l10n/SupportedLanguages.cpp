/*
 * Holds the table of interface languages and looks rows up by code. Each lookup walks the one
 * static list, so the references handed out stay valid until the program ends, and normalising is
 * the same lookup reduced to its code.
 */
#include "l10n/SupportedLanguages.h"

using namespace Qt::StringLiterals;

namespace covenly {

const QList<SupportedLanguage>& supportedLanguages() {
    static const QList<SupportedLanguage> languages = {
        {u"en"_s, u"English"_s, false},   {u"ar"_s, u"العربية"_s, true},
        {u"bn"_s, u"বাংলা"_s, false},     {u"de"_s, u"Deutsch"_s, false},
        {u"es"_s, u"Español"_s, false},   {u"fr"_s, u"Français"_s, false},
        {u"hi"_s, u"हिन्दी"_s, false},     {u"id"_s, u"Bahasa Indonesia"_s, false},
        {u"ja"_s, u"日本語"_s, false},    {u"ko"_s, u"한국어"_s, false},
        {u"pt"_s, u"Português"_s, false}, {u"ru"_s, u"Русский"_s, false},
        {u"sw"_s, u"Kiswahili"_s, false}, {u"tr"_s, u"Türkçe"_s, false},
        {u"ur"_s, u"اردو"_s, true},       {u"vi"_s, u"Tiếng Việt"_s, false},
        {u"zh"_s, u"中文"_s, false},
    };
    return languages;
}

const SupportedLanguage& supportedLanguage(const QString& code) {
    const auto& languages = supportedLanguages();
    for (const auto& language : languages) {
        if (language.code == code) {
            return language;
        }
    }
    // Rests on "en" being the first row: "EN" or "xx" ends here, so moving that row would change
    // the fallback language.
    return languages.front();
}

QString normaliseLanguageCode(const QString& code) {
    return supportedLanguage(code).code;
}

} // namespace covenly
