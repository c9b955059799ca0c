#pragma once

#include "preview/WidgetExportScreen.h"
#include "state/AppState.h"

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace covenly {

class NoticeBox;

// The end of the editor form: the problem notice, the progress bar while an export runs, "Preview" (narrow
// layout only), the two exports and the footer. It follows the state by itself.
class ActionArea : public QWidget {
    Q_OBJECT

public:
    // narrow: the layout without a preview beside the form, which offers the "Preview" button.
    ActionArea(AppState& state, bool narrow, QWidget* parent = nullptr);
    ~ActionArea() override;

    // The screen the exports start from: by default this area, counted as shown while its window is.
    // The editor may pass itself instead (not owned; it must outlive this area or be reset first).
    void setExportScreen(ExportScreen* screen);

    NoticeBox* problemNotice() const { return notice_; }
    QProgressBar* progressBar() const { return progress_; }
    QPushButton* previewButton() const { return previewButton_; } // nullptr in the wide layout
    QPushButton* exportContractButton() const { return exportContract_; }
    QPushButton* exportReviewLogButton() const { return exportReviewLog_; }
    QLabel* footer() const { return footer_; }

Q_SIGNALS:
    // "Preview" was pressed: the editor opens the preview page.
    void previewRequested();

private:
    void refresh();
    ExportScreen& screen() { return externalScreen_ ? *externalScreen_ : ownScreen_; }

    AppState& state_;
    WidgetExportScreen ownScreen_;
    ExportScreen* externalScreen_ = nullptr;
    NoticeBox* notice_;
    QProgressBar* progress_;
    QPushButton* previewButton_ = nullptr;
    QPushButton* exportContract_;
    QPushButton* exportReviewLog_;
    QLabel* footer_;
    AppStateListener listener_;
};

} // namespace covenly
