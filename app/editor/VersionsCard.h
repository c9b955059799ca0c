#pragma once

#include "editor/EditorFormCard.h"

#include <QDate>

class QPushButton;

namespace covenly {

struct SavedVersion;

// "Versions": the note for the next version, "Save as new version" and the saved versions, newest first,
// each with "Open". The subtitle names the version being edited.
class VersionsCard : public EditorFormCard {
    Q_OBJECT

public:
    explicit VersionsCard(AppState& state, QWidget* parent = nullptr);

    QPushButton* saveButton() const { return save_; }
    // The widget holding one row per saved version, newest first.
    QWidget* versionRows() const { return rows_; }

    // The subtitle of a version row: its date in the medium form of the current language, then " · " and
    // its note, or "No version note.".
    static QString rowSubtitle(const SavedVersion& version);

Q_SIGNALS:
    // "Compare" on a version row: the index of the version in the record's list.
    void compareRequested(qsizetype versionIndex);

protected:
    void buildInputs(QWidget* host, QVBoxLayout* layout) override;
    void updateFromState() override;

private:
    void rebuildRows();

    QPushButton* save_ = nullptr;
    QWidget* rows_ = nullptr;
    std::optional<int> rowsRevision_;
};

} // namespace covenly
