#pragma once

#include "state/AppState.h"

#include <QDate>
#include <QLocale>
#include <QWidget>

class QLabel;
class QVBoxLayout;

namespace covenly {

class BottomSheet;

// The saved contracts, newest first, as the content of a bottom sheet: a heading, what the list holds,
// and one card per entry with Open, Duplicate and Delete. It follows the state, so a deletion shortens
// the list in place.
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

    // The entry cards currently shown, in list order.
    QList<QWidget*> entryCards() const;
    QLabel* emptyLabel() const { return empty_; }

Q_SIGNALS:
    // Open or Duplicate was chosen: the sheet closes.
    void closeRequested();

private:
    void refresh();
    QWidget* buildEntry(const SavedContractEntry& entry, QWidget* parent);

    AppState& state_;
    QVBoxLayout* layout_;
    QWidget* list_ = nullptr;
    QLabel* empty_ = nullptr;
    AppStateListener listener_;
};

} // namespace covenly
