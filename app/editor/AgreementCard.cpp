/*
 * Builds the card for the record's basic terms and maps a stored agreement type to a drop-down row
 * and back. The constructor's refresh() leads through the base class to buildInputs(), which ties
 * the inputs to fields of ContractRecord. Each input can read its value again as well as store it,
 * and the structure key is constant, so on a later revision the base class can reload the inputs
 * instead of building them anew. Labels go through uiText(), while identities and the stored types
 * stay in English.
 */
#include "editor/AgreementCard.h"

#include "editor/EditorFormInputs.h"
#include "model/Limits.h"
#include "text/UiText.h"
#include "widgets/DateField.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"

#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

// The drop-down works with positions in this list, and agreementTypeIndex() takes the last entry
// as the catch-all, so a new type belongs before that entry. The list is built once and lives
// until the program ends, so the reference may be kept.
const QStringList& agreementTypes() {
    // Shown as built: the types name the document in English, as the PDF does.
    static const QStringList types{
        u"Service Agreement"_s,     u"Consulting Agreement"_s,     u"Freelance Agreement"_s,
        u"Statement of Work"_s,     u"Non-Disclosure Agreement"_s, u"Retainer Agreement"_s,
        u"Partnership Agreement"_s, u"Other Agreement"_s,
    };
    return types;
}

int agreementTypeIndex(const QString& storedType) {
    // The match is exact, including case. "Statement of Work" gives 3; "Lease" is not found, so -1
    // becomes 8 - 1 = 7, the last row.
    const qsizetype index = agreementTypes().indexOf(storedType);
    return int(index >= 0 ? index : agreementTypes().size() - 1);
}

AgreementCard::AgreementCard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Agreement"_s), {}, parent) {
    setObjectName(u"agreementCard"_s);
    // Called here and not in the base constructor, because buildInputs() is virtual and reaches
    // this class only once the base part is complete. With no inputs yet, this first refresh
    // builds them.
    refresh();
}

void AgreementCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    // Showing a type the list does not know selects "Other Agreement" and leaves the record as it is.
    layout->addWidget(makeDropDown(
        state(),
        {.identity = identity(u"type"_s),
         .label = uiText(u"Agreement type"_s),
         .choices = agreementTypes(),
         .store =
             [](ContractRecord& r, int index) {
                 // The chosen English text is stored, not its position, so reordering the list
                 // leaves saved records valid. An index outside the list stores the first type,
                 // unlike the lookup, which falls back to the last.
                 r.agreementType = index >= 0 && index < agreementTypes().size() ? agreementTypes().at(index)
                                                                                 : u"Service Agreement"_s;
             },
         .load = [](const ContractRecord& r) { return agreementTypeIndex(r.agreementType); }},
        host));

    // The identity is built from the English text, so it does not change with the user's language.
    // At revision 7 this input is named "Agreement title-7".
    layout->addWidget(makeTextInput(state(),
                                    {.identity = identity(u"Agreement title"_s),
                                     .label = uiText(u"Agreement title"_s),
                                     .maxLength = kMaxTitleLength,
                                     .field = recordField(&ContractRecord::agreementTitle)},
                                    host));
    layout->addWidget(makeTextInput(state(),
                                    {.identity = identity(u"Contract number"_s),
                                     .label = uiText(u"Contract number"_s),
                                     .maxLength = kMaxContractNumberLength,
                                     .field = recordField(&ContractRecord::contractNumber)},
                                    host));

    layout->addWidget(makeDateInput(state(),
                                    {.identity = identity(u"Effective date"_s),
                                     .label = uiText(u"Effective date"_s),
                                     .englishLabel = u"Effective date"_s,
                                     .clearable = false,
                                     .field = recordField(&ContractRecord::effectiveDate)},
                                    host));
    // An agreement may have no end date: the field can be cleared, and an empty value is shown as
    // "None".
    layout->addWidget(makeDateInput(state(),
                                    {.identity = identity(u"End date (optional)"_s),
                                     .label = uiText(u"End date (optional)"_s),
                                     .englishLabel = u"End date (optional)"_s,
                                     .clearable = true,
                                     .field = recordField(&ContractRecord::endDate)},
                                    host));

    layout->addWidget(makeTextInput(state(),
                                    {.identity = identity(u"Jurisdiction (optional)"_s),
                                     .label = uiText(u"Jurisdiction (optional)"_s),
                                     .hint = uiText(u"California, United States"_s),
                                     .maxLength = kMaxJurisdictionLength,
                                     .field = recordField(&ContractRecord::jurisdiction)},
                                    host));
}

} // namespace covenly
