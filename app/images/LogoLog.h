/*
 * Declares the logging category lcLogo, shared by files that include this.
 */
#pragma once

#include <QLoggingCategory>

namespace covenly {

Q_DECLARE_LOGGING_CATEGORY(lcLogo)

} // namespace covenly
