#include "editor/EditorFormCard.h"

#include "editor/EditorFormInputs.h"

#include <QApplication>
#include <QVBoxLayout>

namespace covenly {

EditorFormCard::EditorFormCard(AppState& state, const QString& title, const QString& subtitle,
                               QWidget* parent)
    : FormCard(title, subtitle, parent)
    , state_(state)
    , listener_(state, [this] { refresh(); }) {}

EditorFormCard::~EditorFormCard() = default;

QString EditorFormCard::makeIdentity(const IdentityParts& parts, int revision) const {
    QString name = parts.field + u'-' + QString::number(revision);
    if (parts.row >= 0) {
        name += u'-' + QString::number(parts.row);
    }
    return name;
}

QString EditorFormCard::identity(const QString& field) const {
    const IdentityParts parts{field, -1};
    const QString name = makeIdentity(parts, builtRevision_.value_or(state_.revision()));
    identities_.insert(name, parts);
    return name;
}

QString EditorFormCard::rowIdentity(const QString& prefix, int row) const {
    const IdentityParts parts{prefix, row};
    const QString name = makeIdentity(parts, builtRevision_.value_or(state_.revision()));
    identities_.insert(name, parts);
    return name;
}

void EditorFormCard::refresh() {
    if (!builtRevision_ || *builtRevision_ != state_.revision()) {
        if (!reuse()) {
            rebuild();
        }
        focusAfterRebuild_.clear();
    }
    updateFromState();
}

bool EditorFormCard::reuse() {
    const std::optional<QByteArray> key = structureKey();
    if (!inputs_ || !key || !builtKey_) {
        return false;
    }
    QWidget* focusBefore = QApplication::focusWidget();
    const bool focusWasHere = focusBefore && inputs_->isAncestorOf(focusBefore);
    if (*key != *builtKey_) {
        auto* layout = qobject_cast<QVBoxLayout*>(inputs_->layout());
        if (!layout || !reshapeInputs(inputs_, layout)) {
            return false;
        }
        builtKey_ = key;
    }
    if (!reloadInputs(inputs_, state_.contract())) {
        return false;
    }
    builtRevision_ = state_.revision();
    QHash<QString, IdentityParts> renamed;
    for (QObject* child : inputs_->findChildren<QObject*>()) {
        const auto found = identities_.constFind(child->objectName());
        if (found != identities_.cend()) {
            const QString name = makeIdentity(*found, state_.revision());
            child->setObjectName(name);
            renamed.insert(name, *found);
        }
    }
    identities_ = std::move(renamed);
    if (focusWasHere && !focusAfterRebuild_.isEmpty()) {
        if (QWidget* target = inputs_->findChild<QWidget*>(focusAfterRebuild_)) {
            target->setFocus(Qt::OtherFocusReason);
        }
    }
    return true;
}

void EditorFormCard::rebuild() {
    QWidget* old = inputs_;
    builtRevision_ = state_.revision();
    builtKey_ = structureKey();
    identities_.clear();
    auto* host = new QWidget(this);
    auto* layout = new QVBoxLayout(host);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(12);
    buildInputs(host, layout);
    inputs_ = host;

    QWidget* focus = QApplication::focusWidget();
    const bool focusWasHere = focus && old && old->isAncestorOf(focus);
    if (old) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete contentLayout()->replaceWidget(old, host);
    } else {
        contentLayout()->addWidget(host);
    }
    // A layout only shows a widget added to a visible parent on its next turn; the inputs are there at
    // once.
    host->show();
    if (focusWasHere) {
        moveFocus(host, focus);
    }
    if (old) {
        // The old inputs may be inside the call that asked for the rebuild (a button's click).
        old->hide();
        old->deleteLater();
    }
}

void EditorFormCard::moveFocus(QWidget* host, QWidget* focus) {
    // Hiding the focused input would pass the focus on and make the form scroll to wherever it lands;
    // the focus moves to its counterpart among the new inputs, or nowhere.
    QWidget* target = focusAfterRebuild_.isEmpty() ? nullptr : host->findChild<QWidget*>(focusAfterRebuild_);
    if (target) {
        target->setFocus(Qt::OtherFocusReason);
    } else {
        focus->clearFocus();
    }
}

} // namespace covenly
