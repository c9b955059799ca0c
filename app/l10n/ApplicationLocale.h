#pragma once

#include "l10n/SupportedLanguages.h"

namespace covenly {

// Makes the toolkit follow a language: the default locale, the reading direction and Qt's own
// translations of its standard controls (replaced on each call; languages Qt has none for keep the
// controls in English). Runs on the UI thread.
void applyApplicationLocale(const SupportedLanguage& language);

// The code of Qt's installed translation, empty when none is installed.
QString installedToolkitTranslation();

} // namespace covenly
