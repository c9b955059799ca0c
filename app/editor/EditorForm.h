#pragma once

#include "state/AppState.h"

#include <QScrollArea>

class QLabel;
class QVBoxLayout;

namespace covenly {

class ActionArea;
class AgreementCard;
class FeedbackCard;
class NoticeBox;
class PartyACard;
class PartyBCard;
class SaveNotice;
class SectionsCard;
class SignaturesCard;
class StatusLine;
class StyleCard;
class VersionsCard;

// The scrolling column of the editor: the title, the status line, the disclaimer, the cards and the
// action area at the end. The cards rebuild their own inputs; the column itself stays, and with it the
// scroll position.
class EditorForm : public QScrollArea {
    Q_OBJECT

public:
    EditorForm(AppState& state, bool wide, QWidget* parent = nullptr);
    ~EditorForm() override;

    // Wide: the preview sits beside the form, so the action area offers no "Preview" button.
    bool isWide() const { return wide_; }
    void setWide(bool wide);

    QWidget* column() const { return column_; }
    QLabel* title() const { return title_; }
    StatusLine* statusLine() const { return status_; }
    SaveNotice* saveNotice() const { return saveNotice_; }
    NoticeBox* disclaimer() const { return disclaimer_; }
    AgreementCard* agreementCard() const { return agreement_; }
    PartyACard* partyACard() const { return partyA_; }
    PartyBCard* partyBCard() const { return partyB_; }
    SectionsCard* sectionsCard() const { return sections_; }
    SignaturesCard* signaturesCard() const { return signatures_; }
    FeedbackCard* feedbackCard() const { return feedback_; }
    VersionsCard* versionsCard() const { return versions_; }
    StyleCard* styleCard() const { return style_; }
    ActionArea* actionArea() const { return actions_; }

Q_SIGNALS:
    // "Preview" in the action area (narrow layout).
    void previewRequested();
    // "Compare" on a version row.
    void compareRequested(qsizetype versionIndex);

private:
    void buildActionArea();

    AppState& state_;
    bool wide_;
    QWidget* column_;
    QVBoxLayout* layout_;
    QLabel* title_;
    StatusLine* status_;
    SaveNotice* saveNotice_;
    NoticeBox* disclaimer_;
    AgreementCard* agreement_;
    PartyACard* partyA_;
    PartyBCard* partyB_;
    SectionsCard* sections_;
    SignaturesCard* signatures_;
    FeedbackCard* feedback_;
    VersionsCard* versions_;
    StyleCard* style_;
    ActionArea* actions_ = nullptr;
};

} // namespace covenly
