#pragma once

namespace covenly {

class AppState;

// The client feedback rows of the working draft. Each change restructures the draft (a new revision, so
// every input is rebuilt) and schedules a save.

// Appends an open item dated today with empty texts. With the list at its limit nothing is added: the
// problem notice reads "Maximum 60 feedback items." and no save is scheduled.
void addFeedback(AppState& state);
// Deletes the item at index, the last remaining one too; an index outside the list does nothing.
void removeFeedback(AppState& state, int index);

} // namespace covenly
