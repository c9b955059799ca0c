/*
 * Shows which version is being edited, takes a note for the next one and lists the saved versions
 * with Open and Compare. Saving and opening go to the state, while comparing is only signalled
 * with the version's index. The rows live outside the inputs made by buildInputs and are rebuilt
 * by updateFromState when the state's revision differs from the one they were built for.
 */
#include "editor/VersionsCard.h"

#include "editor/EditorFormInputs.h"
#include "l10n/MediumDate.h"
#include "model/ContractRecord.h"
#include "model/DateText.h"
#include "model/Limits.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "widgets/Buttons.h"
#include "widgets/ClampedText.h"
#include "widgets/OutlinedTextField.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kSubtitleLines = 2;

} // namespace

VersionsCard::VersionsCard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Versions"_s), uiText(u"Now editing: "_s + state.contract().versionLabel),
                     parent) {
    setObjectName(u"versionsCard"_s);
    refresh();

    save_ = new Button(uiText(u"Save as new version"_s), ButtonKind::Outlined, u"bookmark"_s, this);
    save_->setObjectName(u"saveVersion"_s);
    // The explicit this-> is needed because the constructor's parameter hides the state() method.
    connect(save_, &QPushButton::clicked, this, [this] { this->state().saveVersion(); });
    contentLayout()->addWidget(save_, 0, Qt::AlignLeading);

    rows_ = new QWidget(this);
    rows_->setObjectName(u"versionRows"_s);
    auto* rowsLayout = new QVBoxLayout(rows_);
    rowsLayout->setContentsMargins(0, 0, 0, 0);
    rowsLayout->setSpacing(0);
    contentLayout()->addWidget(rows_);
    // The row container exists only from here on, so this is the first call that can fill it.
    updateFromState();
}

void VersionsCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    const QString label = u"Note for the next version (optional)"_s;
    TextInputOptions note{identity(label), uiText(u"Note for the next version (optional)"_s),
                          state().contract().versionNote, storeField(&ContractRecord::versionNote),
                          uiText(u"Payment terms updated after client call"_s)};
    note.maxLength = kMaxVersionNoteLength;
    layout->addWidget(makeTextInput(state(), note, host));
}

void VersionsCard::updateFromState() {
    // The label is part of the text looked up, so each label is its own key.
    subtitleLabel()->setText(uiText(u"Now editing: "_s + state().contract().versionLabel));
    // The container is null while the constructor's refresh runs. Later, a notification with an
    // unchanged revision keeps the rows, and with them the keyboard focus on their buttons.
    if (rows_ && rowsRevision_ != state().revision()) {
        rebuildRows();
    }
}

QString VersionsCard::rowSubtitle(const SavedVersion& version) {
    const QString date = mediumDateText(localCalendarDate(version.savedAt));
    // Shown as built: the note is the user's own text.
    return date + u" · "_s + (version.note.isEmpty() ? u"No version note."_s : version.note);
}

void VersionsCard::rebuildRows() {
    rowsRevision_ = state().revision();
    QLayout* layout = rows_->layout();
    // Taking an item out of the layout deletes neither the item nor its widget. The widget is
    // hidden at once, as it would otherwise stay painted in its old place, and deleted later
    // because this may run inside a click on one of its own buttons.
    while (QLayoutItem* item = layout->takeAt(0)) {
        if (QWidget* widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    const QList<SavedVersion>& versions = state().contract().versions;
    // Walks from the end of the list, so with three versions the top row is version-2 and the
    // bottom one version-0. The index is signed: an empty list starts at -1 and the loop is
    // skipped.
    for (qsizetype i = versions.size() - 1; i >= 0; --i) {
        const SavedVersion& version = versions[i];
        auto* row = new QWidget(rows_);
        row->setObjectName(u"version-"_s + QString::number(i));
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(4, 6, 0, 6);
        line->setSpacing(12);

        auto* texts = new QVBoxLayout;
        texts->setSpacing(2);
        // The version's label is shown as built.
        auto* title = makeLabel(version.label, TextRole::Body, row);
        title->setObjectName(u"versionLabel"_s);
        texts->addWidget(title);
        auto* subtitle = new ClampedText(rowSubtitle(version), interfaceFont(14), kSubtitleLines,
                                         ClampedText::Tone::Secondary, row);
        subtitle->setObjectName(u"versionSubtitle"_s);
        texts->addWidget(subtitle);
        line->addLayout(texts, 1);

        auto* open = new Button(uiText(u"Open"_s), ButtonKind::Text, QString(), row);
        open->setObjectName(u"openVersion"_s);
        // The buttons read the same in every row; the description tells assistive technology which
        // version each one acts on.
        open->setAccessibleDescription(version.label);
        // The version is captured as a copy, since the reference into the record's list may not
        // outlive a later change to that list.
        connect(open, &QPushButton::clicked, this, [this, version] { state().openVersion(version); });
        line->addWidget(open, 0, Qt::AlignVCenter);
        auto* compare = new Button(uiText(u"Compare"_s), ButtonKind::Text, QString(), row);
        compare->setObjectName(u"compareVersion"_s);
        compare->setAccessibleDescription(version.label);
        // The index is the place in the record's list, not the place on screen, which runs the
        // other way.
        connect(compare, &QPushButton::clicked, this, [this, i] { Q_EMIT compareRequested(i); });
        line->addWidget(compare, 0, Qt::AlignVCenter);
        layout->addWidget(row);
    }
    // Without versions the empty container is hidden, so it takes no room or spacing in the card.
    rows_->setVisible(!versions.isEmpty());
}

} // namespace covenly
