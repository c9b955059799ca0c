#pragma once

#include <QLoggingCategory>

namespace covenly {

// The key-value store logs under "covenly.l10n", the name the remembered language was always logged
// under, so existing logging rules keep matching.
Q_DECLARE_LOGGING_CATEGORY(lcKeyValueStore)
// Files handed to the desktop (platform/Desktop).
Q_DECLARE_LOGGING_CATEGORY(lcDesktop)

} // namespace covenly
