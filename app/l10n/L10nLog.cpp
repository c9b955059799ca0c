/*
 * Defines the logging category for localisation messages.
 */
#include "l10n/L10nLog.h"

namespace covenly {
// Debug and info stay off unless logging rules enable them.
Q_LOGGING_CATEGORY(lcL10n, "covenly.l10n", QtWarningMsg)
} // namespace covenly
