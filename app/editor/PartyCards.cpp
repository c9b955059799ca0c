/*
 * Builds the inputs of both party cards with one shared routine. Each card's buildInputs passes
 * buildParty a label, a prefix and pointers to its own ContractRecord fields, and buildParty turns
 * them into four text inputs. Party A's card also holds the logo control and forwards a dropped
 * file to it, so that a drop and a pick meet in takeFile.
 */
#include "editor/PartyCards.h"

#include "editor/EditorFormInputs.h"
#include "editor/LogoControl.h"
#include "model/Limits.h"
#include "platform/FileDialogs.h"
#include "text/UiText.h"
#include "widgets/OutlinedTextField.h"

#include <QDragEnterEvent>
#include <QDragMoveEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kAddressLines = 3;

// What differs between the two parties' inputs. The member pointers name fields without referring
// to a particular record. All four have the same type and are filled by position, so swapping two
// of them still compiles but ties an input to the wrong field.
struct PartyFields {
    QString prefix; // "a" or "b"
    QString nameLabel;
    QString ContractRecord::*name;
    QString ContractRecord::*representative;
    QString ContractRecord::*email;
    QString ContractRecord::*address;
};

void buildParty(AppState& state, const PartyFields& party,
                const std::function<QString(const QString&)>& identity, QWidget* host, QVBoxLayout* layout) {
    // Options shared by the four inputs. For party A's name the card's identity() receives
    // "a-name", for party B's "b-name", which keeps the two apart.
    auto line = [&](const QString& field, const QString& label, QString ContractRecord::*member) {
        return TextInputOptions{.identity = identity(party.prefix + field),
                                .label = label,
                                .maxLength = kMaxPartyFieldLength,
                                .field = recordField(member)};
    };
    layout->addWidget(makeTextInput(state, line(u"-name"_s, party.nameLabel, party.name), host));
    layout->addWidget(
        makeTextInput(state, line(u"-rep"_s, uiText(u"Representative"_s), party.representative), host));
    TextInputOptions email = line(u"-email"_s, uiText(u"Email"_s), party.email);
    // These hints steer input methods such as on-screen keyboards; they do not check that the text
    // is an email address.
    email.inputHints = Qt::ImhEmailCharactersOnly | Qt::ImhNoAutoUppercase;
    layout->addWidget(makeTextInput(state, email, host));
    TextInputOptions address = line(u"-address"_s, uiText(u"Address"_s), party.address);
    // Replaces the shorter-form default that line() filled in, so it must come before
    // makeTextInput.
    address.maxLength = kMaxAddressLength;
    address.lines = kAddressLines;
    layout->addWidget(makeTextInput(state, address, host));
}

} // namespace

PartyACard::PartyACard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Party A (you)"_s), {}, parent) {
    setObjectName(u"partyACard"_s);
    // A base class constructor cannot reach this class's overrides, so the first refresh waits
    // until here.
    refresh();
    // The logo follows the state by itself and is not rebuilt with the inputs.
    logo_ = new LogoControl(state, FileDialogs::instance(), this);
    logo_->setObjectName(u"logoControl"_s);
    contentLayout()->addWidget(logo_);
    // Without this Qt sends the card no drag events.
    setAcceptDrops(true);
}

void PartyACard::dragEnterEvent(QDragEnterEvent* event) {
    // An enter event that is not accepted keeps the later drop from arriving. Only the number and
    // place of the files count here, so a single local text file is accepted too and left to the
    // checks behind takeFile.
    if (LogoControl::droppedFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void PartyACard::dragMoveEvent(QDragMoveEvent* event) {
    if (LogoControl::droppedFile(event->mimeData())) {
        event->acceptProposedAction();
    }
}

void PartyACard::dropEvent(QDropEvent* event) {
    if (const std::optional<QString> path = LogoControl::droppedFile(event->mimeData())) {
        event->acceptProposedAction();
        // Returns at once, so the drop does not wait for the file to be read.
        logo_->takeFile(*path);
    }
}

void PartyACard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    buildParty(
        state(),
        {u"a"_s, uiText(u"Business name"_s), &ContractRecord::partyAName,
         &ContractRecord::partyARepresentative, &ContractRecord::partyAEmail, &ContractRecord::partyAAddress},
        [this](const QString& field) { return identity(field); }, host, layout);
}

PartyBCard::PartyBCard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Party B (client)"_s), {}, parent) {
    setObjectName(u"partyBCard"_s);
    refresh();
}

void PartyBCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    buildParty(
        state(),
        {u"b"_s, uiText(u"Name or company"_s), &ContractRecord::partyBName,
         &ContractRecord::partyBRepresentative, &ContractRecord::partyBEmail, &ContractRecord::partyBAddress},
        [this](const QString& field) { return identity(field); }, host, layout);
}

} // namespace covenly
