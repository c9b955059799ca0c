#pragma once

#include "compare/ComparePage.h"
#include "state/AppState.h"

#include <QPointer>
#include <QStackedWidget>
#include <QWidget>

class QLabel;
class QToolButton;

namespace covenly {

class PreviewPane;

// The page the narrow layout's "Preview" button opens: a top bar with the back button and the title
// "Preview", which stays English in every language, over a PreviewPane.
class PreviewPage : public QWidget {
    Q_OBJECT

public:
    explicit PreviewPage(AppState& state, QWidget* parent = nullptr);

    PreviewPane* pane() const { return pane_; }
    QToolButton* backButton() const { return back_; }
    QLabel* title() const { return title_; }

Q_SIGNALS:
    void backRequested();

private:
    PreviewPane* pane_;
    QToolButton* back_;
    QLabel* title_;
};

// Shows the editor, or the preview page over it. The editor widget stays alive underneath, hidden, so its
// scroll position and inputs are as they were when the user comes back. Each opening builds a fresh
// page, and going back deletes it.
class PreviewPageStack : public QStackedWidget {
    Q_OBJECT

public:
    // editor: the whole editor screen (header bar and form); the stack takes ownership of it.
    PreviewPageStack(AppState& state, QWidget* editor, QWidget* parent = nullptr);

    void openPreview();
    void closePreview();
    bool isPreviewOpen() const { return page_ != nullptr; }
    PreviewPage* previewPage() const { return page_; }

    // The compare page of the draft's version at versionIndex with the working draft, over the editor
    // (or over the preview page); going back deletes it.
    void openCompare(qsizetype versionIndex);
    void closeCompare();
    ComparePage* comparePage() const { return compare_; }
    QWidget* editor() const { return editor_; }

Q_SIGNALS:
    void previewOpened();
    void previewClosed();

private:
    AppState& state_;
    QWidget* editor_;
    QPointer<PreviewPage> page_;
    QPointer<ComparePage> compare_;
};

} // namespace covenly
