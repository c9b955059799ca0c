#pragma once

#include "state/AppState.h"

#include <QDate>
#include <QLocale>
#include <QWidget>

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace covenly {

class BottomSheet;

// The saved contracts, newest first, as the content of a bottom sheet: a heading with Close, what the
// list holds, and one card per entry with Open, Duplicate and Delete, each named with its entry for
// assistive technology. It follows the state, so a deletion shortens the list in place; the keyboard
// starts on the first entry's Open and, when its entry goes, moves to the entry that takes its place (or
// to Close when none does).
class SavedContractsPanel : public QWidget {
    Q_OBJECT

public:
    explicit SavedContractsPanel(AppState& state, QWidget* parent = nullptr);
    ~SavedContractsPanel() override;

    // Opens the panel in a bottom sheet over `window`'s top-level window; the sheet owns the panel and
    // closes after Open and Duplicate.
    static BottomSheet* openSheet(AppState& state, QWidget* window);

    // The first line of an entry: "CTR-2026-001 · Acme Ltd", "Untitled contract · No client".
    static QString entryTitle(const ContractRecord& record, const QString& documentName);
    // The entry as its buttons' names read it: "CTR-2026-019, Acme Creative Co.".
    static QString entrySpokenName(const ContractRecord& record, const QString& documentName);

    // The entry cards currently shown, in list order.
    QList<QWidget*> entryCards() const;
    QLabel* emptyLabel() const { return empty_; }
    QPushButton* closeButton() const { return close_; }
    // The control the keyboard starts on: the first entry's Open, or Close when the list is empty.
    QWidget* initialFocus() const;

Q_SIGNALS:
    // Open, Duplicate or Close was chosen: the sheet closes.
    void closeRequested();

private:
    void refresh();
    QWidget* buildEntry(const SavedContractEntry& entry, QWidget* parent);
    // Gives the keyboard back after the list is rebuilt: to the same button of the same entry, else to
    // the Open of the entry now at its place, else to Close.
    void restoreFocus(const QString& entryId, const QString& button, qsizetype index);

    AppState& state_;
    QVBoxLayout* layout_;
    QWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    QPushButton* close_ = nullptr;
    AppStateListener listener_;
};

} // namespace covenly
