#include "l10n/SystemLanguage.h"

#include "l10n/SupportedLanguages.h"

#include <QHash>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// Codes that ISO 639 withdrew, with the code that replaced each. Operating systems still report some of
// them (older Java-style locales, some Linux set-ups).
const QHash<QString, QString>& withdrawnCodes() {
    static const QHash<QString, QString> codes = {
        {u"in"_s, u"id"_s}, {u"iw"_s, u"he"_s},  {u"ji"_s, u"yi"_s}, {u"jw"_s, u"jv"_s},
        {u"mo"_s, u"ro"_s}, {u"tl"_s, u"fil"_s}, {u"sh"_s, u"sr"_s}, {u"swh"_s, u"sw"_s},
    };
    return codes;
}

} // namespace

QString currentLanguageSubtag(const QString& localeName) {
    QString subtag = localeName.section(QLatin1Char('-'), 0, 0).section(QLatin1Char('_'), 0, 0);
    subtag = subtag.section(QLatin1Char('.'), 0, 0).section(QLatin1Char('@'), 0, 0).trimmed().toLower();
    if (subtag.size() < 2 || subtag.size() > 3) {
        return {};
    }
    for (const QChar c : subtag) {
        if (c < QLatin1Char('a') || c > QLatin1Char('z')) {
            return {};
        }
    }
    if (const auto it = withdrawnCodes().constFind(subtag); it != withdrawnCodes().cend()) {
        return it.value();
    }
    if (subtag.size() == 3) {
        // "deu", "fra", "jpn" ... name the same languages as their two-letter codes.
        const QLocale::Language language = QLocale::codeToLanguage(subtag);
        if (language != QLocale::AnyLanguage && language != QLocale::C) {
            const QString shortCode = QLocale::languageToCode(language, QLocale::ISO639Part1);
            if (!shortCode.isEmpty()) {
                return shortCode;
            }
        }
    }
    return subtag;
}

QString systemDefaultLanguage(const QStringList& uiLanguages) {
    for (const QString& name : uiLanguages) {
        const QString subtag = currentLanguageSubtag(name);
        if (!subtag.isEmpty() && normaliseLanguageCode(subtag) == subtag) {
            return subtag;
        }
    }
    return u"en"_s;
}

} // namespace covenly
