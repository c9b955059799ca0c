#pragma once

#include <QString>

namespace covenly {

class AppState;

// The section rows of the working draft. Each change restructures the draft (a new revision, so every
// input is rebuilt in the new order) and schedules a save.

// The problem a refused addSection leaves: "Maximum 40 agreement sections.", as built.
QString sectionLimitMessage();
// Appends a section with this heading and an empty text. With the sections at their limit nothing is
// added: the problem notice reads sectionLimitMessage() and no save is scheduled.
void addSection(AppState& state, const QString& heading);
// Moves the section at index by delta (-1 or +1); a move past either end does nothing.
void moveSection(AppState& state, int index, int delta);
// Deletes the section at index, the last remaining one too; an index outside the list does nothing.
void removeSection(AppState& state, int index);

} // namespace covenly
