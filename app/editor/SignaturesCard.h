#pragma once

#include "editor/EditorFormCard.h"

namespace covenly {

// "Signatures": who signs for each party, and in what capacity.
class SignaturesCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit SignaturesCard(AppState& state, QWidget* parent = nullptr);

protected:
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    std::optional<QByteArray> structureKey() const override { return QByteArray(); }
};

} // namespace covenly
