#pragma once

#include "preview/WidgetExportScreen.h"
#include "state/AppState.h"

#include <QWidget>

#include <optional>
#include <utility>

class QLabel;
class QPushButton;
class QToolButton;
class QVBoxLayout;

namespace covenly {

class OutlinedDropDown;

// The page a version row's "Compare" opens: a top bar with the back button, the title and "Export
// changes"; a choice of the older ("From") and newer ("To") side among the working draft and the saved
// versions; the summary; then every change, field by field, section by section and feedback item by
// feedback item. Each change can be reached with Tab and is read to a screen reader as its kind, its
// heading and its text with the deleted and inserted words named.
class ComparePage : public QWidget {
    Q_OBJECT

public:
    // versionIndex: the version of the working draft shown as "From"; "To" is the working draft.
    ComparePage(AppState& state, qsizetype versionIndex, QWidget* parent = nullptr);

    QToolButton* backButton() const { return back_; }
    QPushButton* exportButton() const { return export_; }
    OutlinedDropDown* fromChoice() const { return from_; }
    OutlinedDropDown* toChoice() const { return to_; }
    QLabel* summary() const { return summary_; }
    // The widget holding one item per change.
    QWidget* changeList() const { return list_; }

Q_SIGNALS:
    void backRequested();

protected:
    void changeEvent(QEvent* event) override;

private:
    // A side: none for the working draft, else an index into the draft's versions.
    using Side = std::optional<qsizetype>;

    void fillChoices();
    void applySummaryColours();
    void rebuild();
    void exportChanges();
    ContractRecord recordOf(Side side) const;
    QString englishNameOf(Side side) const;
    Side sideAt(int choice) const;
    int choiceOf(Side side) const;

    AppState& state_;
    Side fromSide_;
    Side toSide_;
    QToolButton* back_;
    QPushButton* export_;
    OutlinedDropDown* from_;
    OutlinedDropDown* to_;
    QLabel* summary_;
    QWidget* list_;
    QVBoxLayout* listLayout_;
    // The two records the list shows, once built.
    std::optional<std::pair<ContractRecord, ContractRecord>> shown_;
    WidgetExportScreen screen_;
    bool exporting_ = false;
    std::optional<AppStateListener> listener_;
};

} // namespace covenly
