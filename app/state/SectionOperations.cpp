/*
 * Edits the draft's list of sections in place; a change that passes its limit or range check ends
 * in markRestructured, while a refused one leaves the revision and the autosave alone.
 */
#include "state/SectionOperations.h"

#include "model/Limits.h"
#include "state/AppState.h"

namespace covenly {

using namespace Qt::StringLiterals;

void addSection(AppState& state, const QString& heading) {
    QList<AgreementSection>& clauses = state.currentContract.clauses;
    if (clauses.size() >= kMaxSections) {
        // Shown as built, like the other limits of the record.
        state.problemMessage = u"Maximum 40 agreement sections."_s;
        state.notify();
        return;
    }
    clauses.append(AgreementSection{heading, QString()});
    state.markRestructured();
}

void moveSection(AppState& state, int index, int delta) {
    QList<AgreementSection>& clauses = state.currentContract.clauses;
    // Widened before adding, so the sum is not computed in int. With three sections, index 2 and
    // delta 1 give 3, which is past the end and refused.
    const qsizetype target = qsizetype(index) + delta;
    if (index < 0 || index >= clauses.size() || target < 0 || target >= clauses.size()) {
        return;
    }
    clauses.move(index, target);
    state.markRestructured();
}

void removeSection(AppState& state, int index) {
    QList<AgreementSection>& clauses = state.currentContract.clauses;
    // Checked first because removeAt requires an index inside the list.
    if (index < 0 || index >= clauses.size()) {
        return;
    }
    clauses.removeAt(index);
    state.markRestructured();
}

} // namespace covenly
