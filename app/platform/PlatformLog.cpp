/*
 * Defines the log categories, which drop messages below warning level unless a logging rule
 * enables them.
 */
#include "platform/PlatformLog.h"

namespace covenly {
Q_LOGGING_CATEGORY(lcKeyValueStore, "covenly.l10n", QtWarningMsg)
Q_LOGGING_CATEGORY(lcDesktop, "covenly.desktop", QtWarningMsg)
} // namespace covenly
