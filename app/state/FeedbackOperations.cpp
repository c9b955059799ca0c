/*
 * Adds and removes feedback rows directly in the working draft, then calls markRestructured, which
 * raises the revision and schedules the save.
 */
#include "state/FeedbackOperations.h"

#include "model/DateText.h"
#include "model/Limits.h"
#include "state/AppState.h"

namespace covenly {

using namespace Qt::StringLiterals;

void addFeedback(AppState& state) {
    QList<FeedbackItem>& feedback = state.currentContract.feedback;
    if (feedback.size() >= kMaxFeedback) {
        // Shown as built, like the other limits of the record.
        state.problemMessage = u"Maximum 60 feedback items."_s;
        // Notified directly, because markRestructured would go on to scheduleSave, which clears
        // the problem message just set.
        state.notify();
        return;
    }
    FeedbackItem item;
    item.date = todayText();
    item.status = u"Open"_s;
    feedback.append(item);
    state.markRestructured();
}

void removeFeedback(AppState& state, int index) {
    QList<FeedbackItem>& feedback = state.currentContract.feedback;
    // With three items, 0 to 2 pass, while -1 and 3 return before removeAt.
    if (index < 0 || index >= feedback.size()) {
        return;
    }
    feedback.removeAt(index);
    state.markRestructured();
}

} // namespace covenly
