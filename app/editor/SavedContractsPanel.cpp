/*
 * Lists the contracts saved on this device as cards with Open, Duplicate and Delete, in a panel
 * that openSheet places in a bottom sheet. The buttons act through the state, and the listener
 * answers changes with refresh, which builds a new list, swaps it in and deletes the old one
 * later. No card survives a refresh, so the keyboard focus is carried over by object names: a
 * card's name contains its entry's id, and its buttons have fixed names.
 */
#include "editor/SavedContractsPanel.h"

#include "editor/StatusLine.h"
#include "l10n/MediumDate.h"
#include "model/AmountText.h"
#include "model/DateText.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"
#include "widgets/BottomSheet.h"
#include "widgets/Buttons.h"
#include "widgets/Cards.h"
#include "widgets/ClampedText.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

constexpr int kTitleLines = 2;

// One line that shrinks its font to fit its width rather than being cut.
class FittedText : public QWidget {
public:
    FittedText(QString text, QFont font, QWidget* parent)
        : QWidget(parent)
        , text_(std::move(text)) {
        setFont(font);
        setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
        // The text is painted, not held by a label, so assistive technology gets it from here.
        setAccessibleName(text_);
    }
    QString text() const { return text_; }
    QSize sizeHint() const override {
        // At this width the text keeps its full size, with one pixel to spare.
        return {fontMetrics().horizontalAdvance(text_) + 1, fontMetrics().height()};
    }
    QSize minimumSizeHint() const override {
        // Lets a layout squeeze the widget to about four characters; paintEvent then shrinks the
        // font.
        return {fontMetrics().averageCharWidth() * 4, fontMetrics().height()};
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        QFont f = font();
        const int full = fontMetrics().horizontalAdvance(text_);
        if (full > width() && full > 0) {
            // Scales the font by the ratio of available to needed width, rounded down. A 15 pixel
            // font whose text needs 200 pixels but has 150 gives 11.25, so 11. The result never
            // goes below 6. The font must be set in pixels, because pixelSize() is -1 for one set
            // in points.
            f.setPixelSize(qMax(6, int(f.pixelSize() * width() / qreal(full))));
        }
        painter.setFont(f);
        painter.setPen(currentThemeColors().onSurface);
        // AlignAbsolute keeps Qt from mirroring the alignment, so the text sits at the right edge
        // in either layout direction.
        painter.drawText(rect(), Qt::AlignVCenter | Qt::AlignTrailing | Qt::AlignAbsolute, text_);
    }

private:
    QString text_;
};

} // namespace

SavedContractsPanel::SavedContractsPanel(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , listener_(state, [this] { refresh(); }) {
    setObjectName(u"savedContractsPanel"_s);
    layout_ = new QVBoxLayout(this);
    layout_->setContentsMargins(20, 8, 20, 20);
    layout_->setSpacing(4);

    auto* headingRow = new QHBoxLayout;
    headingRow->setContentsMargins(0, 0, 0, 0);
    auto* heading = makeLabel(uiText(u"Saved on this device"_s), TextRole::Title, this);
    heading->setObjectName(u"savedHeading"_s);
    presentAsHeading(heading);
    headingRow->addWidget(heading, 1);
    close_ = new Button(uiText(u"Close"_s), ButtonKind::Text, {}, this);
    close_->setObjectName(u"savedClose"_s);
    connect(close_, &QPushButton::clicked, this, &SavedContractsPanel::closeRequested);
    headingRow->addWidget(close_, 0, Qt::AlignVCenter);
    layout_->addLayout(headingRow);
    // Built from the document kind and shown as built.
    auto* about = makeLabel(u"The last "_s + QString::number(state_.kind().historyLimit) + u' ' +
                                state_.kind().name + u"s you saved or exported."_s,
                            TextRole::Secondary, this);
    // openSheet finds the label by this name and uses the result without a null test, so the two
    // must stay the same.
    about->setObjectName(u"savedAbout"_s);
    alignWithReadingDirection(about);
    layout_->addWidget(about);
    layout_->addSpacing(12);
    refresh();
    // Added after the first refresh, so the list stands above the stretch, which takes up the
    // spare height.
    layout_->addStretch(1);
}

SavedContractsPanel::~SavedContractsPanel() = default;

BottomSheet* SavedContractsPanel::openSheet(AppState& state, QWidget* window) {
    auto* sheet = new BottomSheet(window);
    auto* panel = new SavedContractsPanel(state);
    sheet->setContent(panel);
    sheet->setAccessibleName(uiText(u"Saved on this device"_s));
    sheet->setAccessibleDescription(panel->findChild<QLabel*>(u"savedAbout"_s)->text());
    connect(panel, &SavedContractsPanel::closeRequested, sheet, &BottomSheet::dismiss);
    sheet->open(panel->initialFocus());
    return sheet;
}

// The first entry's Open button, or Close when nothing is saved.
QWidget* SavedContractsPanel::initialFocus() const {
    const QList<QWidget*> cards = entryCards();
    return cards.isEmpty() ? static_cast<QWidget*>(close_)
                           : cards.first()->findChild<Button*>(u"savedOpen"_s);
}

// Number "C-7" and client "Ada" give "C-7 · Ada". With both empty and the document name
// "contract", the result is "Untitled contract · No client".
QString SavedContractsPanel::entryTitle(const ContractRecord& record, const QString& documentName) {
    const QString number =
        record.contractNumber.isEmpty() ? u"Untitled "_s + documentName : record.contractNumber;
    const QString client = record.partyBName.isEmpty() ? u"No client"_s : record.partyBName;
    return number + u" · "_s + client;
}

// The same parts and fallbacks as entryTitle, joined by a comma, which speech renders as a pause
// instead of a symbol.
QString SavedContractsPanel::entrySpokenName(const ContractRecord& record, const QString& documentName) {
    const QString number =
        record.contractNumber.isEmpty() ? u"Untitled "_s + documentName : record.contractNumber;
    const QString client = record.partyBName.isEmpty() ? u"No client"_s : record.partyBName;
    return number + u", "_s + client;
}

// The cards in the order refresh() created them, which is the order of the state's entries. The
// cast passes over the list's layout and the "Nothing saved yet." label.
QList<QWidget*> SavedContractsPanel::entryCards() const {
    QList<QWidget*> cards;
    if (list_) {
        for (QObject* child : list_->children()) {
            if (auto* card = qobject_cast<RowBox*>(child)) {
                cards.append(card);
            }
        }
    }
    return cards;
}

void SavedContractsPanel::refresh() {
    QWidget* old = list_;
    // Where the keyboard is among the entries, if it is.
    QString focusedId;
    QString focusedButton;
    qsizetype focusedIndex = -1;
    // Has to run before list_ is replaced, because entryCards() reads list_. If the focus is
    // outside the old list, focusedIndex stays -1 and the refresh leaves the focus where it is.
    if (QWidget* focused = QApplication::focusWidget(); old && focused && old->isAncestorOf(focused)) {
        const QList<QWidget*> cards = entryCards();
        for (qsizetype i = 0; i < cards.size(); ++i) {
            if (cards[i]->isAncestorOf(focused)) {
                focusedId = cards[i]->objectName();
                focusedButton = focused->objectName();
                focusedIndex = i;
            }
        }
    }
    list_ = new QWidget(this);
    list_->setObjectName(u"savedList"_s);
    auto* column = new QVBoxLayout(list_);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    // The previous label belongs to the old list and is deleted with it, so the pointer must not
    // outlive this refresh.
    empty_ = nullptr;
    if (state_.savedContracts().isEmpty()) {
        empty_ = makeLabel(uiText(u"Nothing saved yet."_s), TextRole::Secondary, list_);
        empty_->setObjectName(u"savedEmpty"_s);
        empty_->setAlignment(Qt::AlignCenter);
        empty_->setContentsMargins(0, 40, 0, 40);
        column->addWidget(empty_);
    } else {
        for (const SavedContractEntry& entry : state_.savedContracts()) {
            column->addWidget(buildEntry(entry, list_));
        }
    }
    // Replacing keeps the list's place in the column; adding it again would put it below the
    // stretch.
    if (old) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete layout_->replaceWidget(old, list_);
    } else {
        layout_->addWidget(list_);
    }
    // A child created after its parent became visible starts out hidden. It is shown here so that
    // its buttons can take the focus next.
    list_->show();
    // Done before the old list is hidden, since Qt moves the focus on by itself when the focused
    // widget disappears.
    if (focusedIndex >= 0) {
        restoreFocus(focusedId, focusedButton, focusedIndex);
    }
    if (old) {
        // The old list may be inside the click that asked for the refresh.
        old->hide();
        old->deleteLater();
    }
}

// Puts the focus back on the same button of the same entry. If that entry is gone, the Open button
// of the card now at its index gets it, and failing that, Close. Deleting the second of three
// entries leads to the former third; deleting the last one leaves index 2 with two cards, so Close
// is chosen.
void SavedContractsPanel::restoreFocus(const QString& entryId, const QString& button, qsizetype index) {
    const QList<QWidget*> cards = entryCards();
    QWidget* target = nullptr;
    for (QWidget* card : cards) {
        if (card->objectName() == entryId) {
            target = card->findChild<Button*>(button);
        }
    }
    if (!target && index < cards.size()) {
        target = cards[index]->findChild<Button*>(u"savedOpen"_s);
    }
    (target ? target : close_)->setFocus(Qt::OtherFocusReason);
}

QWidget* SavedContractsPanel::buildEntry(const SavedContractEntry& entry, QWidget* parent) {
    auto* card = new RowBox(parent);
    // refresh() remembers this name to find the entry's card again in the next list.
    card->setObjectName(u"savedEntry-"_s + entry.id);

    auto* top = new QGridLayout;
    top->setContentsMargins(4, 0, 4, 0);
    top->setHorizontalSpacing(12);
    top->setVerticalSpacing(2);
    // Shown as built from the entry and the document name.
    auto* title = new ClampedText(entryTitle(entry.data, state_.kind().name), interfaceFont(15, 700),
                                  kTitleLines, ClampedText::Tone::Primary, card);
    title->setObjectName(u"savedEntryTitle"_s);
    top->addWidget(title, 0, 0);
    auto* date = makeLabel(mediumDateText(localCalendarDate(entry.savedAt)), TextRole::Secondary, card);
    date->setObjectName(u"savedEntryDate"_s);
    alignWithReadingDirection(date);
    top->addWidget(date, 1, 0);
    // The total spans the title and date rows, with the width shared 3 to 1. Without a total the
    // second column stays empty and the title can use the whole row.
    if (entry.total) {
        auto* total = new FittedText(amountText(*entry.total), interfaceFont(15, 700), card);
        total->setObjectName(u"savedEntryTotal"_s);
        top->addWidget(total, 0, 1, 2, 1, Qt::AlignVCenter | Qt::AlignTrailing);
        top->setColumnStretch(0, 3);
        top->setColumnStretch(1, 1);
    }
    card->contentLayout()->addLayout(top);

    auto* buttons = new QHBoxLayout;
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->setSpacing(4);
    auto* open = new Button(uiText(u"Open"_s), ButtonKind::Text, {}, card);
    open->setObjectName(u"savedOpen"_s);
    auto* duplicate = new Button(uiText(u"Duplicate"_s), ButtonKind::Text, {}, card);
    duplicate->setObjectName(u"savedDuplicate"_s);
    auto* remove = new Button(uiText(u"Delete"_s), ButtonKind::Text, {}, card);
    remove->setObjectName(u"savedDelete"_s);
    remove->setDanger(true);
    // Each button names its entry, so that a list of them reads as more than "Open, Open, Open".
    const QString spoken = entrySpokenName(entry.data, state_.kind().name);
    open->setAccessibleName(uiText(u"Open {entry}"_s, {{u"entry"_s, spoken}}));
    duplicate->setAccessibleName(uiText(u"Duplicate {entry}"_s, {{u"entry"_s, spoken}}));
    remove->setAccessibleName(uiText(u"Delete {entry}"_s, {{u"entry"_s, spoken}}));
    // Each button works on its own copy: the list it came from changes under it.
    connect(open, &Button::clicked, this, [this, entry] {
        state_.openSaved(entry);
        Q_EMIT closeRequested();
    });
    connect(duplicate, &Button::clicked, this, [this, entry] {
        state_.duplicateSaved(entry);
        Q_EMIT closeRequested();
    });
    // Unlike the other two, this does not ask to close the panel, so the user stays in the list
    // and restoreFocus picks the next button.
    connect(remove, &Button::clicked, this, [this, entry] { state_.deleteSaved(entry); });
    buttons->addWidget(open);
    buttons->addWidget(duplicate);
    buttons->addWidget(remove);
    buttons->addStretch(1);
    card->contentLayout()->addLayout(buttons);
    return card;
}

} // namespace covenly
