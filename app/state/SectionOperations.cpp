/*
 * Adds, moves and removes the draft's agreement sections, checking the limit or the indexes
 * against the current list before handing the change to editStructure; a refused call never
 * reaches it.
 */
#include "state/SectionOperations.h"

#include "model/Limits.h"
#include "state/AppState.h"
#include "state/StateAccess.h"

namespace covenly {

using namespace Qt::StringLiterals;

QString sectionLimitMessage() {
    // Shown as built, like the other limits of the record.
    return u"Maximum 40 agreement sections."_s;
}

void addSection(AppState& state, const QString& heading) {
    if (state.contract().clauses.size() >= kMaxSections) {
        StateAccess::setProblem(state, sectionLimitMessage());
        state.notify();
        return;
    }
    state.editStructure([&heading](ContractRecord& record) {
        record.clauses.append(AgreementSection{heading, QString()});
    });
}

void moveSection(AppState& state, int index, int delta) {
    const qsizetype count = state.contract().clauses.size();
    // Widened before adding, so the sum is not made in int. With 3 sections, index 2 and delta 1
    // give target 3, which the check below refuses, since QList::move needs both positions inside
    // the list.
    const qsizetype target = qsizetype(index) + delta;
    if (index < 0 || index >= count || target < 0 || target >= count) {
        return;
    }
    state.editStructure([index, target](ContractRecord& record) { record.clauses.move(index, target); });
}

void removeSection(AppState& state, int index) {
    if (index < 0 || index >= state.contract().clauses.size()) {
        return;
    }
    state.editStructure([index](ContractRecord& record) { record.clauses.removeAt(index); });
}

} // namespace covenly
