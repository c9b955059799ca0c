/*
 * Shares one logging category among the PDF sources that report warnings.
 */
#pragma once

#include <QLoggingCategory>

namespace covenly {

Q_DECLARE_LOGGING_CATEGORY(lcPdf)

} // namespace covenly
