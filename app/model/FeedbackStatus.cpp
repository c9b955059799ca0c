/*
 * Holds the fixed list of feedback statuses and checks texts against it, case included.
 */
#include "model/FeedbackStatus.h"

using namespace Qt::StringLiterals;

namespace covenly {

QStringList feedbackStatuses() {
    return {u"Open"_s, u"In review"_s, u"Resolved"_s, u"Declined"_s};
}

bool isFeedbackStatus(const QString& status) {
    return feedbackStatuses().contains(status);
}

} // namespace covenly
