#pragma once

#include "shell/AppState.h"
#include "shell/TopAction.h"
#include "widgets/BottomSheet.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;
class QShortcut;

namespace covenly {

class EditorForm;
class HeaderBar;
class PreviewPane;
class TransientNoticeView;

// The application's one screen: the header bar over the form. At 980 logical pixels and wider the form
// is a 520-pixel column with the preview beside it, behind a 1-pixel divider; below that the form fills
// the body alone and offers a "Preview" button instead. The layout follows every resize.
class EditorScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideBreakpoint = 980;
    static constexpr int kFormWidth = 520;

    explicit EditorScreen(AppState& state, QWidget* parent = nullptr);
    ~EditorScreen() override;

    static bool isWideWidth(int width) { return width >= kWideBreakpoint; }
    bool isWide() const { return wide_; }

    // The four document actions: Sample, New, Save and Saved.
    QList<TopAction> topActions();

    HeaderBar* header() const { return header_; }
    EditorForm* form() const { return form_; }
    QWidget* divider() const { return divider_; }
    // The preview beside the form; none in the narrow layout.
    PreviewPane* previewPane() const { return pane_; }

    // Opens the saved contracts in a bottom sheet over the window.
    BottomSheet* openSavedContracts();
    BottomSheet* savedContractsSheet() const { return sheet_; }
    TransientNoticeView* notices() const { return notices_; }

Q_SIGNALS:
    // "Preview" in the narrow layout.
    void previewRequested();
    // "Compare" on a version row.
    void compareRequested(qsizetype versionIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void applyWidth(int width);
    void save();
    void startNew();
    // Tab follows the reading order of the screen, also after inputs were built anew.
    void orderFocusChain();

    AppState& state_;
    bool wide_ = false;
    HeaderBar* header_;
    EditorForm* form_;
    QWidget* divider_;
    QHBoxLayout* body_;
    PreviewPane* pane_ = nullptr;
    QPointer<BottomSheet> sheet_;
    TransientNoticeView* notices_;
    int orderedRevision_ = -1;
    std::optional<AppStateListener> listener_;
};

// The home screen of the application: the editor screen, with the preview page that its narrow layout
// opens over it.
QWidget* createEditorHome(AppState& state, QWidget* parent);

} // namespace covenly
