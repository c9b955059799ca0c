#pragma once

#include "editor/EditorFormCard.h"

namespace covenly {

class DateField;
class IconButton;
class OutlinedDropDown;

// "Client feedback": one outlined row per feedback item with its date, status, area, feedback and
// resolution and a remove button, then "Add feedback".
class FeedbackCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit FeedbackCard(AppState& state, QWidget* parent = nullptr);

protected:
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    // The rows are kept while their number stays, and reloaded from the record.
    std::optional<QByteArray> structureKey() const override;

private:
    // The inputs of feedback item i, made in its row box.
    DateField* dateInput(int i, const FeedbackItem& item, RowBox* row);
    OutlinedDropDown* statusInput(int i, const FeedbackItem& item, const QStringList& statuses, RowBox* row);
    IconButton* removeButton(int i, RowBox* row);
    void addTextInputs(int i, const FeedbackItem& item, RowBox* row);
    void remove(int index);
};

} // namespace covenly
