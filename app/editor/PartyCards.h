#pragma once

#include "editor/EditorFormCard.h"

namespace covenly {

class LogoControl;

// "Party A (you)": the user's own business, followed by its logo.
class PartyACard : public EditorFormCard {
    Q_OBJECT

public:
    explicit PartyACard(AppState& state, QWidget* parent = nullptr);

    LogoControl* logoControl() const { return logo_; }

protected:
    // An image file dropped anywhere on the card is taken as the logo, through the same checks as a
    // picked one. The text fields refuse dropped files, so a drop over them lands here too.
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dragMoveEvent(QDragMoveEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    std::optional<QByteArray> structureKey() const override { return QByteArray(); }

private:
    LogoControl* logo_ = nullptr;
};

// "Party B (client)".
class PartyBCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit PartyBCard(AppState& state, QWidget* parent = nullptr);

protected:
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    std::optional<QByteArray> structureKey() const override { return QByteArray(); }
};

} // namespace covenly
