#pragma once

#include "state/AppState.h"
#include "widgets/Cards.h"

#include <QByteArray>
#include <QHash>
#include <QString>

#include <optional>

class QVBoxLayout;

namespace covenly {

// The base of the editor's cards. A card shows its title and subtitle and, below them, inputs built from
// state.contract(). On every notification of the state it refreshes: when the revision differs
// from the one its inputs were built for, the inputs are deleted and built anew from the record;
// otherwise only what is not an input (enabled states, visibility, notices) is brought up to date, and
// no input's text is touched, so the caret and the selection survive typing.
//
// A derived card builds its inputs in buildInputs() and calls refresh() at the end of its constructor.
//
// Building hundreds of inputs takes long, so a card may keep them across a new revision: when it gives a
// structureKey() and the key is the one its inputs were built for (the same rows), and every input was
// made with a field access (EditorFormInputs.h), the inputs are reloaded from the record and renamed
// to the new revision instead of being built anew. What the user sees is the same: every input shows
// the record's current value under an identity of the new revision. A card whose rows change in number
// can also adjust its rows in place (reshapeInputs) rather than build them all again.
class EditorFormCard : public FormCard {
    Q_OBJECT

public:
    EditorFormCard(AppState& state, const QString& title, const QString& subtitle = {},
                   QWidget* parent = nullptr);
    ~EditorFormCard() override;

    // The revision the current inputs were built for; none before the first refresh.
    std::optional<int> builtRevision() const { return builtRevision_; }
    // The widget holding the current inputs.
    QWidget* inputs() const { return inputs_; }

    void refresh();

protected:
    // Builds every input of the card into `layout` (owned by `host`) from state().contract(), for
    // the revision builtRevision().
    virtual void buildInputs(QWidget* host, QVBoxLayout* layout) = 0;
    // Brings what is not an input up to date; called after every refresh.
    virtual void updateFromState() {}
    // What decides the shape of the inputs (the number of rows, say); none: always build anew.
    virtual std::optional<QByteArray> structureKey() const { return std::nullopt; }
    // Brings kept inputs to the shape of a new structure key in place (rows added or removed at the
    // end, say), so that only what changed is built; the inputs are then reloaded and renamed. False:
    // build them all anew.
    virtual bool reshapeInputs(QWidget* /*host*/, QVBoxLayout* /*layout*/) { return false; }

    AppState& state() const { return state_; }
    // "<field>-<revision>" for the revision being built.
    QString identity(const QString& field) const;
    // "<prefix>-<revision>-<row>" for an input of a list row.
    QString rowIdentity(const QString& prefix, int row) const;

    // Keeps the keyboard focus across the next rebuild: once the new inputs are built, the widget with
    // this object name (an identity of the new revision) takes the focus, if the focus was in the card.
    void setFocusAfterRebuild(const QString& objectName) { focusAfterRebuild_ = objectName; }

private:
    struct IdentityParts {
        QString field;
        int row = -1; // -1: not a row identity
    };
    QString makeIdentity(const IdentityParts& parts, int revision) const;
    void rebuild();
    bool reuse();
    void moveFocus(QWidget* host, QWidget* focus);

    AppState& state_;
    std::optional<QByteArray> builtKey_;
    // The identities given out for the current inputs, to rename them for a new revision.
    mutable QHash<QString, IdentityParts> identities_;
    QWidget* inputs_ = nullptr;
    std::optional<int> builtRevision_;
    QString focusAfterRebuild_;
    AppStateListener listener_;
};

} // namespace covenly
