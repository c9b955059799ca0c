#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

namespace covenly {

// The language subtag of a BCP 47 or POSIX locale name in its current form: lower case, with withdrawn
// ISO 639 codes replaced by their successors ("in" -> "id", "iw" -> "he") and three-letter codes by their
// two-letter form where one exists. Empty when the name has no usable language.
QString currentLanguageSubtag(const QString& localeName);

// The first of the preferred languages that is one of the supported ones, else "en".
QString systemDefaultLanguage(const QStringList& uiLanguages = QLocale::system().uiLanguages());

} // namespace covenly
