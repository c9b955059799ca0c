#pragma once

#include <QString>
#include <QStringList>

namespace covenly {

// The stored status values of a feedback item, in the order the editor offers them. Stored as English;
// screens show them through uiText.
QStringList feedbackStatuses();
bool isFeedbackStatus(const QString& status);

} // namespace covenly
