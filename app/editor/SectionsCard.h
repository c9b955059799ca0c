#pragma once

#include "editor/EditorFormCard.h"

#include <QList>

namespace covenly {

class NoticeBox;

// A ready-made section heading offered as a chip.
struct SectionPreset {
    QString shortName; // on the chip, after "+ "
    QString heading;   // the heading inserted
};

// The presets in chip order; shown and inserted in English.
const QList<SectionPreset>& sectionPresets();

// "Agreement sections": the preset chips, one outlined row per section with its heading, text and the
// move up / move down / remove buttons, and "Add section". A press refused at the section limit shows its
// notice beside what was pressed, below the chips or below "Add section".
class SectionsCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit SectionsCard(AppState& state, QWidget* parent = nullptr);

    NoticeBox* limitNotice() const { return limitNotice_; }

protected:
    void updateFromState() override;
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    // The rows are kept while their number stays; a move reloads them in the new order.
    std::optional<QByteArray> structureKey() const override;
    bool reshapeInputs(QWidget* host, QVBoxLayout* layout) override;

private:
    QWidget* buildRow(int index, QWidget* host);
    // Which arrows can move their row, for the current number of sections.
    void updateRowStates(QWidget* host);
    void move(int index, int delta);
    void remove(int index);
    // Adds a section; `below` is what was pressed, where a refusal shows.
    void add(const QString& heading, QWidget* below);

    QWidget* chips_ = nullptr;
    NoticeBox* limitNotice_ = nullptr;
};

} // namespace covenly
