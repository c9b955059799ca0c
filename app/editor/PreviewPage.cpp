/*
 * Stacks pages over an editor that stays alive beneath them. The pages only emit backRequested;
 * the stack creates them, switches between them and deletes them. A compare page can lie over the
 * preview, so closing it goes back to the preview if that is still open, otherwise to the editor.
 */
#include "editor/PreviewPage.h"

#include "editor/EditorShortcuts.h"
#include "header/PageBar.h"
#include "preview/PreviewPane.h"
#include "widgets/Buttons.h"

#include <QBoxLayout>
#include <QKeySequence>
#include <QShortcut>

using namespace Qt::StringLiterals;

namespace covenly {

PreviewPage::PreviewPage(AppState& state, QWidget* parent)
    : QWidget(parent) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    const PageBar bar = makePageBar(u"Preview"_s, this);
    back_ = bar.back;
    title_ = bar.title;
    connect(back_, &QToolButton::clicked, this, &PreviewPage::backRequested);
    column->addWidget(bar.bar);

    pane_ = new PreviewPane(state, this);
    column->addWidget(pane_, 1);

    // Qt ignores a shortcut whose parent widget is hidden, so these keys do nothing while another
    // page covers this one.
    for (const QKeySequence& keys : {QKeySequence(QKeySequence::Back), editorkeys::closePage()}) {
        auto* shortcut = new QShortcut(keys, this);
        connect(shortcut, &QShortcut::activated, this, &PreviewPage::backRequested);
    }
}

PreviewPageStack::PreviewPageStack(AppState& state, QWidget* editor, QWidget* parent)
    : QStackedWidget(parent)
    , state_(state)
    , editor_(editor) {
    addWidget(editor_);
    setCurrentWidget(editor_);
}

void PreviewPageStack::openPreview() {
    // An open page is brought forward again, without a second previewOpened.
    if (page_) {
        setCurrentWidget(page_);
        return;
    }
    page_ = new PreviewPage(state_, this);
    connect(page_, &PreviewPage::backRequested, this, &PreviewPageStack::closePreview);
    addWidget(page_);
    setCurrentWidget(page_);
    page_->backButton()->setFocus();
    Q_EMIT previewOpened();
}

void PreviewPageStack::openCompare(qsizetype versionIndex) {
    // With three versions, 0 to 2 are valid; any other index leaves the stack as it is.
    if (versionIndex < 0 || versionIndex >= state_.contract().versions.size())
        return;
    closeCompare();
    compare_ = new ComparePage(state_, versionIndex, this);
    connect(compare_, &ComparePage::backRequested, this, &PreviewPageStack::closeCompare);
    addWidget(compare_);
    setCurrentWidget(compare_);
    compare_->backButton()->setFocus();
}

void PreviewPageStack::closeCompare() {
    if (!compare_)
        return;
    ComparePage* page = compare_;
    // Cleared before the switch, so that code reacting to the page change already sees no compare
    // page.
    compare_ = nullptr;
    // Switching before removeWidget decides which page shows next, instead of leaving that to
    // QStackedWidget.
    setCurrentWidget(page_ ? static_cast<QWidget*>(page_) : editor_);
    removeWidget(page);
    // The back button that asked for this is still on the stack of calls.
    page->hide();
    page->deleteLater();
}

void PreviewPageStack::closePreview() {
    if (!page_) {
        return;
    }
    setCurrentWidget(editor_);
    PreviewPage* page = page_;
    page_ = nullptr;
    removeWidget(page);
    // The back button that asked for this is still on the stack of calls.
    page->hide();
    page->deleteLater();
    // Emitted last, when isPreviewOpen() is already false.
    Q_EMIT previewClosed();
}

} // namespace covenly
