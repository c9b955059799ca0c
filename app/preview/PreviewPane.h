#pragma once

#include "preview/WidgetExportScreen.h"
#include "state/AppState.h"

#include <QWidget>

class QLabel;
class QPushButton;
class QStackedLayout;

namespace covenly {

class NoticeBox;
class PdfPageList;

// The preview beside the form (wide window) or on the preview page (narrow window): the "Export PDF"
// button, the problem notice, and the pages of AppState::previewPdf. It follows the state by itself.
class PreviewPane : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPane(AppState& state, QWidget* parent = nullptr);
    ~PreviewPane() override;

    QPushButton* exportButton() const { return exportButton_; }
    NoticeBox* problemNotice() const { return notice_; }
    // The page column while previewPdf has bytes, nullptr while it has none.
    PdfPageList* pageList() const { return pageList_; }
    // "Preparing preview…", shown while previewPdf has none.
    QLabel* preparingLabel() const { return preparing_; }
    ExportScreen& exportScreen() { return screen_; }

protected:
    bool event(QEvent* event) override;

private:
    void refresh();
    void applyPageAreaColour();

    AppState& state_;
    WidgetExportScreen screen_;
    QPushButton* exportButton_;
    QWidget* noticeRow_;
    NoticeBox* notice_;
    QWidget* pageArea_;
    QStackedLayout* pageStack_;
    QLabel* preparing_;
    PdfPageList* pageList_ = nullptr;
    AppStateListener listener_;
};

} // namespace covenly
