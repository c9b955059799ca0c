#pragma once

#include <QList>
#include <QString>

namespace covenly {

// One language the interface is offered in.
struct SupportedLanguage {
    QString code;       // ISO 639-1, the catalogue's file name
    QString nativeName; // shown as it stands, never looked up
    bool rightToLeft = false;
};

// The 17 languages in the order of the language menu and of the supported locales; English first.
const QList<SupportedLanguage>& supportedLanguages();

// The supported language with exactly this code; any other code (unknown, empty, differently cased)
// becomes "en".
QString normaliseLanguageCode(const QString& code);

// The row of a normalised code.
const SupportedLanguage& supportedLanguage(const QString& code);

} // namespace covenly
