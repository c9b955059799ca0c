#pragma once

#include "editor/EditorFormCard.h"

namespace covenly {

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
    void remove(int index);
};

} // namespace covenly
