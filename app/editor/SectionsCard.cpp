#include "editor/SectionsCard.h"

#include "editor/EditorFormInputs.h"
#include "model/Limits.h"
#include "state/SectionOperations.h"
#include "text/UiText.h"
#include "widgets/Buttons.h"
#include "widgets/Chip.h"
#include "widgets/FieldOutline.h"
#include "widgets/FocusInView.h"
#include "widgets/NoticeBox.h"
#include "widgets/OutlinedTextField.h"
#include "widgets/WrapRowLayout.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLayout>
#include <QStyle>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTextLines = 3;
constexpr int kChipSpacing = 8;

} // namespace

const QList<SectionPreset>& sectionPresets() {
    // Built on the first call and kept until the program ends, so the returned reference stays
    // valid. The short name can differ from the heading: the chip "+ IP" inserts "Intellectual
    // Property".
    static const QList<SectionPreset> presets{
        {u"Services"_s, u"Services & Scope"_s},        {u"Payment"_s, u"Fees & Payment"_s},
        {u"Timeline"_s, u"Timeline & Deliverables"_s}, {u"Confidentiality"_s, u"Confidentiality"_s},
        {u"IP"_s, u"Intellectual Property"_s},         {u"Changes"_s, u"Changes & Revisions"_s},
        {u"Termination"_s, u"Termination"_s},          {u"Governing law"_s, u"Governing Law"_s},
    };
    return presets;
}

SectionsCard::SectionsCard(AppState& state, QWidget* parent)
    : EditorFormCard(state, uiText(u"Agreement sections"_s),
                     uiText(u"Every section needs a heading and text. Use the arrows to reorder."_s),
                     parent) {
    setObjectName(u"sectionsCard"_s);

    chips_ = new QWidget(this);
    chips_->setObjectName(u"sectionPresets"_s);
    auto* chipRow = new WrapRowLayout(chips_, kChipSpacing);
    for (const SectionPreset& preset : sectionPresets()) {
        // Shown as built: the chip names the English heading it inserts.
        auto* chip = new Chip(u"+ "_s + preset.shortName, chips_);
        connect(chip, &Chip::clicked, this, [this, heading = preset.heading] { add(heading, chips_); });
        chipRow->addWidget(chip);
    }
    contentLayout()->addWidget(chips_);

    limitNotice_ = new NoticeBox(sectionLimitMessage(), true, this);
    limitNotice_->setObjectName(u"sectionLimitNotice"_s);
    limitNotice_->hide();
    contentLayout()->addWidget(limitNotice_);

    refresh();

    auto* addButton = new Button(uiText(u"Add section"_s), ButtonKind::Text, u"add"_s, this);
    addButton->setObjectName(u"addSection"_s);
    connect(addButton, &Button::clicked, this, [this, addButton] { add(QString(), addButton); });
    contentLayout()->addWidget(addButton, 0, Qt::AlignLeading);
}

void SectionsCard::add(const QString& heading, QWidget* below) {
    QVBoxLayout* layout = contentLayout();
    layout->removeWidget(limitNotice_);
    layout->insertWidget(layout->indexOf(below) + 1, limitNotice_);
    addSection(state(), heading);
}

void SectionsCard::updateFromState() {
    const bool refused = state().problemMessage() == sectionLimitMessage();
    if (refused == limitNotice_->isVisible()) {
        return;
    }
    // Nothing above the notice moves when it comes: the press stays under the pointer and the keys.
    limitNotice_->setVisible(refused);
    if (refused) {
        FocusInView::reveal(limitNotice_);
    }
}

void SectionsCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    layout->setSpacing(10);
    const int count = int(state().contract().clauses.size());
    for (int i = 0; i < count; ++i) {
        layout->addWidget(buildRow(i, host));
    }
    updateRowStates(host);
}

bool SectionsCard::reshapeInputs(QWidget* host, QVBoxLayout* layout) {
    // Rows keep their place and index; only the ones past the new end go, or new ones are added there.
    const int count = int(state().contract().clauses.size());
    while (layout->count() > count) {
        // The taken item is ours to delete; its widget goes below.
        QLayoutItem* item = layout->takeAt(layout->count() - 1);
        QWidget* row = item->widget();
        delete item;
        if (row) {
            // It may be inside the click that removed it; nothing can find it until it goes.
            for (QObject* child : row->findChildren<QObject*>()) {
                child->setObjectName(QString());
            }
            // Hiding the focused row would pass the focus on and scroll the form to wherever it lands.
            if (QWidget* focus = QApplication::focusWidget(); focus && row->isAncestorOf(focus)) {
                focus->clearFocus();
            }
            row->hide();
            row->deleteLater();
        }
    }
    for (int i = layout->count(); i < count; ++i) {
        QWidget* row = buildRow(i, host);
        layout->addWidget(row);
        row->show();
    }
    updateRowStates(host);
    return true;
}

void SectionsCard::updateRowStates(QWidget* host) {
    const QList<RowBox*> rows = host->findChildren<RowBox*>(Qt::FindDirectChildrenOnly);
    const int last = int(state().contract().clauses.size()) - 1;
    for (RowBox* row : rows) {
        const int i = row->property("row").toInt();
        for (IconButton* button : row->findChildren<IconButton*>(Qt::FindDirectChildrenOnly)) {
            const QString role = button->property("role").toString();
            if (role == u"up"_s) {
                button->setEnabled(i > 0);
            } else if (role == u"down"_s) {
                button->setEnabled(i < last);
            }
        }
    }
}

QWidget* SectionsCard::buildRow(int i, QWidget* host) {
    const QString n = QString::number(i + 1);
    auto* row = new RowBox(host);
    row->setProperty("row", i);

    auto* top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(2);
    // The row's label and button tooltips are shown as built.
    top->addWidget(makeTextInput(state(),
                                 {.identity = rowIdentity(u"cl-t"_s, i),
                                  .label = u"Section "_s + n + u" heading"_s,
                                  .maxLength = kMaxSectionHeadingLength,
                                  .field =
                                      [i](ContractRecord& r) {
                                          return i < r.clauses.size() ? &r.clauses[i].title : nullptr;
                                      }},
                                 row),
                   1);

    auto* up = new IconButton(u"arrow_upward"_s, u"Move section "_s + n + u" up"_s, row);
    up->setObjectName(rowIdentity(u"cl-up"_s, i));
    up->setProperty("role", u"up"_s);
    connect(up, &IconButton::clicked, this, [this, i] { move(i, -1); });
    auto* down = new IconButton(u"arrow_downward"_s, u"Move section "_s + n + u" down"_s, row);
    down->setObjectName(rowIdentity(u"cl-down"_s, i));
    down->setProperty("role", u"down"_s);
    connect(down, &IconButton::clicked, this, [this, i] { move(i, +1); });
    auto* remove = new IconButton(u"close"_s, u"Remove section "_s + n, row);
    remove->setObjectName(rowIdentity(u"cl-rm"_s, i));
    connect(remove, &IconButton::clicked, this, [this, i] { this->remove(i); });
    // The buttons centre on the heading's outline, below the band its floating label takes.
    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, FieldOutline::kLabelBand, 0, 0);
    buttons->setSpacing(2);
    buttons->addWidget(up);
    buttons->addWidget(down);
    buttons->addWidget(remove);
    top->addLayout(buttons);
    row->contentLayout()->addLayout(top);

    row->addWidget(makeTextInput(
        state(),
        {.identity = rowIdentity(u"cl-b"_s, i),
         .label = uiText(u"Text"_s),
         .maxLength = kMaxSectionTextLength,
         .lines = kTextLines,
         .field = [i](ContractRecord& r) { return i < r.clauses.size() ? &r.clauses[i].body : nullptr; }},
        row));
    return row;
}

std::optional<QByteArray> SectionsCard::structureKey() const {
    return QByteArray::number(state().contract().clauses.size());
}

void SectionsCard::move(int index, int delta) {
    // The keyboard stays with the section that moved: on the same arrow while it can go further, on the
    // other one once it reached the end.
    const int target = index + delta;
    const int count = int(state().contract().clauses.size());
    const bool canGoOn = delta < 0 ? target > 0 : target < count - 1;
    const QString button = (delta < 0) == canGoOn ? u"cl-up"_s : u"cl-down"_s;
    setFocusAfterRebuild(button + u'-' + QString::number(state().revision() + 1) + u'-' +
                         QString::number(target));
    moveSection(state(), index, delta);
    // The form follows the section to its new place, so that a second press is not made unseen.
    for (RowBox* row : inputs()->findChildren<RowBox*>(Qt::FindDirectChildrenOnly)) {
        if (row->property("row").toInt() == target && row->isVisible()) {
            FocusInView::reveal(row);
        }
    }
}

void SectionsCard::remove(int index) {
    const int remaining = int(state().contract().clauses.size()) - 1;
    if (remaining > 0) {
        setFocusAfterRebuild(u"cl-rm-"_s + QString::number(state().revision() + 1) + u'-' +
                             QString::number(qMin(index, remaining - 1)));
    }
    removeSection(state(), index);
}

} // namespace covenly
