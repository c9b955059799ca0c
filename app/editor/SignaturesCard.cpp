/*
 * Puts four text inputs on a form card, each tied to one string of the contract record through a
 * pointer to member, so one local helper serves all four and the order of its calls is the order
 * on screen.
 */
#include "editor/SignaturesCard.h"

#include "editor/EditorFormInputs.h"
#include "model/Limits.h"
#include "text/UiText.h"
#include "widgets/OutlinedTextField.h"

#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

SignaturesCard::SignaturesCard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Signatures"_s), {}, parent) {
    setObjectName(u"signaturesCard"_s);
    refresh();
}

void SignaturesCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    // The identity comes from the English text and the label from the catalogue, so translating
    // the label leaves the identity alone. All four inputs share one length limit.
    auto add = [&](const QString& english, const QString& label, QString ContractRecord::*member) {
        layout->addWidget(makeTextInput(state(),
                                        {.identity = identity(english),
                                         .label = label,
                                         .maxLength = kMaxSignatoryLength,
                                         .field = recordField(member)},
                                        host));
    };
    add(u"Party A signatory"_s, uiText(u"Party A signatory"_s), &ContractRecord::partyASignatory);
    add(u"Party A title"_s, uiText(u"Party A title"_s), &ContractRecord::partyASignatoryTitle);
    add(u"Party B signatory"_s, uiText(u"Party B signatory"_s), &ContractRecord::partyBSignatory);
    add(u"Party B title"_s, uiText(u"Party B title"_s), &ContractRecord::partyBSignatoryTitle);
}

} // namespace covenly
