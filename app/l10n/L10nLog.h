/*
 * Declares the logging category that the localisation code shares.
 */
#pragma once

#include <QLoggingCategory>

namespace covenly {
Q_DECLARE_LOGGING_CATEGORY(lcL10n)
} // namespace covenly
