#pragma once

#include "header/TopAction.h"
#include "state/AppState.h"
#include "widgets/BottomSheet.h"

#include <QPointer>
#include <QWidget>

#include <memory>
#include <optional>

class QHBoxLayout;

namespace covenly {

class EditorForm;
class HeaderBar;
class HelpWindow;
class PreviewPane;
class TransientNoticeView;
class WindowShortcuts;

// The application's one screen: the header bar over the form. At 980 logical pixels and wider the form
// is a 520-pixel column with the preview beside it, behind a 1-pixel divider; below that the form fills
// the body alone and offers a "Preview" button instead. The layout follows every resize.
class EditorScreen : public QWidget {
    Q_OBJECT

public:
    static constexpr int kWideBreakpoint = 980;
    static constexpr int kFormWidth = 520;

    // `initialWidth` is the width the screen is about to get (none: its own), so that a screen built for a
    // shown window starts in the layout it is shown in, with the preview pane already in place.
    explicit EditorScreen(AppState& state, QWidget* parent = nullptr, std::optional<int> initialWidth = {});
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

    // How far the form is scrolled, and the same set on a new screen: the form can scroll only once it is
    // laid out, so a position above zero is applied on the next turn of the event loop.
    int formScrollPosition() const;
    void restoreFormScrollPosition(int position);

    // Opens the saved contracts in a bottom sheet over the window.
    BottomSheet* openSavedContracts();
    BottomSheet* savedContractsSheet() const { return sheet_; }
    TransientNoticeView* notices() const { return notices_; }
    // The help window (F1, or the header's help button); opened once, raised when asked again.
    HelpWindow* openHelp();
    HelpWindow* helpWindow() const;
    // The window's shortcuts (save, new, saved contracts, the exports, quit, help), bound on the screen
    // until the home screen binds them where they stay live over the pages it pushes.
    WindowShortcuts* windowShortcuts() const { return shortcuts_; }

Q_SIGNALS:
    // "Preview" in the narrow layout.
    void previewRequested();
    // "Compare" on a version row.
    void compareRequested(qsizetype versionIndex);

protected:
    void resizeEvent(QResizeEvent* event) override;
    // Tab past the last control comes back to the header's first one, Shift+Tab the other way.
    bool focusNextPrevChild(bool next) override;

private:
    void applyWidth(int width);
    void save();
    void startNew();
    void bindShortcuts();
    // The export buttons' own path, so a disabled button (an export running) ignores the keys too.
    void pressExportButton(bool reviewLog);
    // Closes the window as its close button would: the host writes the pending draft before it ends.
    void quit();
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
    QPointer<HelpWindow> help_;
    TransientNoticeView* notices_;
    WindowShortcuts* shortcuts_;
    int orderedRevision_ = -1;
    QWidget* orderedPages_ = nullptr; // compared only, never used
    std::optional<AppStateListener> listener_;
};

// The home screen of the application: the editor screen, with the preview page that its narrow layout
// opens over it. `widget` is what the root shows; `editor` is the screen inside it.
struct EditorHome {
    QWidget* widget = nullptr;
    EditorScreen* editor = nullptr;
};
EditorHome buildEditorHome(AppState& state, QWidget* parent);
// The same when only the widget is wanted.
QWidget* createEditorHome(AppState& state, QWidget* parent);

} // namespace covenly
