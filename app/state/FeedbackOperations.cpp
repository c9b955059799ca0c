/*
 * Adds and removes rows of the draft's feedback list; both functions check first and change the
 * record only inside editStructure, so a refused call leaves it untouched.
 */
#include "state/FeedbackOperations.h"

#include "model/DateText.h"
#include "model/Limits.h"
#include "state/AppState.h"
#include "state/StateAccess.h"

namespace covenly {

using namespace Qt::StringLiterals;

void addFeedback(AppState& state) {
    if (state.contract().feedback.size() >= kMaxFeedback) {
        // Shown as built, like the other limits of the record.
        StateAccess::setProblem(state, u"Maximum 60 feedback items."_s);
        // setProblem only stores the text, so the notification has to be sent separately.
        state.notify();
        return;
    }
    FeedbackItem item;
    item.date = todayText();
    item.status = u"Open"_s;
    state.editStructure([&item](ContractRecord& record) { record.feedback.append(item); });
}

void removeFeedback(AppState& state, int index) {
    if (index < 0 || index >= state.contract().feedback.size()) {
        return;
    }
    state.editStructure([index](ContractRecord& record) { record.feedback.removeAt(index); });
}

} // namespace covenly
