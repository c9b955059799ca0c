#include "platform/PlatformLog.h"

namespace covenly {
Q_LOGGING_CATEGORY(lcKeyValueStore, "covenly.l10n", QtWarningMsg)
} // namespace covenly
