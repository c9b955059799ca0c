#pragma once

#include <QLoggingCategory>

// The storage subsystem's log category, "covenly.storage".
Q_DECLARE_LOGGING_CATEGORY(lcStorage)
