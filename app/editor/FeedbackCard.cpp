/*
 * Shows the contract's feedback items as rows of inputs and writes each change back into the
 * working draft. The inputs hold a row index, not an item, so their stores and reloads look the
 * item up again in whichever record they are handed and check the index first. The number of items
 * is the card's structure key: while it stays the same, existing rows can be reloaded in place,
 * and adding or removing an item changes it. Area, feedback and resolution go through the shared
 * text input, the status through the shared drop-down, and the date has its own wiring because it
 * is stored as a structural edit.
 */
#include "editor/FeedbackCard.h"

#include "editor/EditorFormInputs.h"
#include "model/DateText.h"
#include "model/FeedbackStatus.h"
#include "model/Limits.h"
#include "state/FeedbackOperations.h"
#include "text/UiText.h"
#include "widgets/Buttons.h"
#include "widgets/DateField.h"
#include "widgets/OutlinedDropDown.h"
#include "widgets/OutlinedTextField.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTextLines = 2;

// A store for one text of the feedback item at row; a row that no longer exists takes nothing.
TextStore storeItemText(int row, QString FeedbackItem::*field) {
    return [row, field](ContractRecord& record, const QString& text) {
        if (row < record.feedback.size()) {
            record.feedback[row].*field = text;
        }
    };
}

// The item's text field, so that the rows can be reloaded when only their number decides their shape.
TextAccess itemText(int row, QString FeedbackItem::*field) {
    // The pointer leads into the record's own list, so use it at once and don't keep it: adding or
    // removing an item can move the list's storage.
    return [row, field](ContractRecord& record) {
        return row < record.feedback.size() ? &(record.feedback[row].*field) : nullptr;
    };
}

} // namespace

FeedbackCard::FeedbackCard(AppState& state, QWidget* parent)
    : EditorFormCard(
          state, uiText(u"Client feedback"_s),
          uiText(u"Track what the client asked for and how it was settled. Exported as the review log."_s),
          parent) {
    setObjectName(u"feedbackCard"_s);
    // Virtual calls made from here reach this class's buildInputs and structureKey; from the base
    // constructor they would not.
    refresh();

    auto* add = new Button(uiText(u"Add feedback"_s), ButtonKind::Text, u"add_comment"_s, this);
    add->setObjectName(u"addFeedback"_s);
    // The constructor's parameter hides the state() accessor, hence the explicit this.
    connect(add, &Button::clicked, this, [this] { addFeedback(this->state()); });
    contentLayout()->addWidget(add, 0, Qt::AlignLeading);
}

void FeedbackCard::buildInputs(QWidget* host, QVBoxLayout* layout) {
    const QList<FeedbackItem>& feedback = state().contract().feedback;
    const QStringList statuses = feedbackStatuses();
    layout->setSpacing(10);
    for (int i = 0; i < feedback.size(); ++i) {
        auto* row = new RowBox(host);
        auto* top = new QHBoxLayout;
        top->setContentsMargins(0, 0, 0, 0);
        top->setSpacing(8);
        // Date and status share the spare width equally through their stretch of 1; the remove
        // button, with 0, keeps its own size.
        top->addWidget(dateInput(i, feedback[i], row), 1);
        top->addWidget(statusInput(i, feedback[i], statuses, row), 1);
        top->addWidget(removeButton(i, row), 0, Qt::AlignVCenter);
        row->contentLayout()->addLayout(top);
        addTextInputs(i, feedback[i], row);
        layout->addWidget(row);
    }
}

DateField* FeedbackCard::dateInput(int i, const FeedbackItem& item, RowBox* row) {
    DateField::Options dateOptions;
    dateOptions.label = uiText(u"Date"_s);
    dateOptions.value = item.date;
    dateOptions.formatter = [](const QString& text) { return formatPdfDate(text); };
    dateOptions.parser = [](const QString& text) { return parseDateText(text); };
    dateOptions.trailingIcon = false;
    auto* date = new DateField(dateOptions, row);
    date->setObjectName(rowIdentity(u"fb-d"_s, i));
    // A new date restructures the draft: the rows show the same values, rebuilt.
    connect(date, &DateField::valueEdited, this, [this, i](const QString& text) {
        // The row may have gone since the field was built, so the index is checked before it is
        // used in the edit.
        if (i < state().contract().feedback.size()) {
            state().editStructure([i, &text](ContractRecord& record) { record.feedback[i].date = text; });
        }
    });
    // A hand-built field has no field access to reload from, so it gets its reload here. A row
    // past the end shows an empty date, and a value that already matches is not set again.
    setInputReload(date, [date, i](ContractRecord& record) {
        const QString value = i < record.feedback.size() ? record.feedback[i].date : QString();
        if (date->value() != value) {
            date->setValue(value);
        }
    });
    return date;
}

// A status missing from the list gives indexOf -1, which qMax turns into 0: the first choice is
// shown, while the record keeps its text until the user picks one.
OutlinedDropDown* FeedbackCard::statusInput(int i, const FeedbackItem& item, const QStringList& statuses,
                                            RowBox* row) {
    // The statuses are stored and shown in English.
    DropDownOptions status{rowIdentity(u"fb-s"_s, i), uiText(u"Status"_s), statuses,
                           int(qMax<qsizetype>(0, statuses.indexOf(item.status))),
                           [i, statuses](ContractRecord& record, int choice) {
                               if (i < record.feedback.size()) {
                                   // An index outside the list, such as -1, stores "Open".
                                   record.feedback[i].status = statuses.value(choice, u"Open"_s);
                               }
                           }};
    // Uses the same mapping as the initial choice, so a reloaded row and a newly built one show
    // the same status.
    status.load = [i, statuses](const ContractRecord& record) {
        return i < record.feedback.size()
                   ? int(qMax<qsizetype>(0, statuses.indexOf(record.feedback[i].status)))
                   : 0;
    };
    return makeDropDown(state(), status, row);
}

IconButton* FeedbackCard::removeButton(int i, RowBox* row) {
    // The tooltip is shown as built.
    auto* remove = new IconButton(u"close"_s, u"Remove feedback "_s + QString::number(i + 1), row);
    // The object name counts from 0 while the tooltip counts from 1: the first row's tooltip reads
    // "Remove feedback 1" and its name ends in 0.
    remove->setObjectName(rowIdentity(u"fb-rm"_s, i));
    // The local button hides the method of the same name, so this-> is needed to call it.
    connect(remove, &IconButton::clicked, this, [this, i] { this->remove(i); });
    return remove;
}

void FeedbackCard::addTextInputs(int i, const FeedbackItem& item, RowBox* row) {
    const QString index = QString::number(i);
    TextInputOptions area{identity(u"fb-a-"_s + index), uiText(u"Area"_s), item.area,
                          storeItemText(i, &FeedbackItem::area), uiText(u"Fees & Payment"_s)};
    area.maxLength = kMaxFeedbackAreaLength;
    // Once field is set it supplies the text and takes the place of the store given above; it is
    // also what lets the input be reloaded.
    area.field = itemText(i, &FeedbackItem::area);
    row->addWidget(makeTextInput(state(), area, row));

    TextInputOptions text{identity(u"fb-t-"_s + index), uiText(u"Feedback"_s), item.text,
                          storeItemText(i, &FeedbackItem::text)};
    text.maxLength = kMaxFeedbackTextLength;
    text.field = itemText(i, &FeedbackItem::text);
    text.lines = kTextLines;
    row->addWidget(makeTextInput(state(), text, row));

    TextInputOptions resolution{identity(u"fb-r-"_s + index), uiText(u"Resolution"_s), item.resolution,
                                storeItemText(i, &FeedbackItem::resolution)};
    resolution.maxLength = kMaxFeedbackTextLength;
    resolution.field = itemText(i, &FeedbackItem::resolution);
    resolution.lines = kTextLines;
    row->addWidget(makeTextInput(state(), resolution, row));
}

std::optional<QByteArray> FeedbackCard::structureKey() const {
    // Three items give "3" whatever their texts say, so typing in a row leaves the key alone,
    // while a fourth item makes it "4".
    return QByteArray::number(state().contract().feedback.size());
}

void FeedbackCard::remove(int index) {
    // The keyboard stays on a remove button: the one now at this place, or the new last one.
    const int remaining = int(state().contract().feedback.size()) - 1;
    if (remaining > 0) {
        // The name must match the one the button gets in the next build, hence the revision plus
        // one. With three items at revision 7, removing index 2 leaves two, so the target is
        // "fb-rm-8-1"; removing index 0 gives "fb-rm-8-0". When the last item goes, no remove
        // button is left to focus and nothing is requested.
        setFocusAfterRebuild(u"fb-rm-"_s + QString::number(state().revision() + 1) + u'-' +
                             QString::number(qMin(index, remaining - 1)));
    }
    removeFeedback(state(), index);
}

} // namespace covenly
