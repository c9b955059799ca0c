#include "editor/EditorScreen.h"

#include "editor/ActionArea.h"
#include "editor/EditorForm.h"
#include "editor/EditorShortcuts.h"
#include "editor/HelpWindow.h"
#include "editor/PreviewPage.h"
#include "editor/SavedContractsPanel.h"
#include "editor/TransientNoticeView.h"
#include "header/HeaderBar.h"
#include "preview/PdfPageList.h"
#include "preview/PreviewPane.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "widgets/BottomSheet.h"
#include "widgets/WindowShortcuts.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLayout>
#include <QPainter>
#include <QPushButton>
#include <QResizeEvent>
#include <QScrollBar>
#include <QTimer>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {

// The line between the form and the preview, in the theme's divider colour.
class Divider : public QWidget {
public:
    explicit Divider(QWidget* parent)
        : QWidget(parent) {
        setObjectName(u"editorDivider"_s);
        setFixedWidth(1);
        setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Expanding);
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.fillRect(rect(), currentThemeColors().outlineVariant);
    }
};

// The widgets Tab stops at, in the order of the layouts (the reading order), below `widget`.
void collectFocusChain(QWidget* widget, QList<QWidget*>& out);

void collectLayout(QLayout* layout, QList<QWidget*>& out, QSet<QObject*>& seen) {
    for (int i = 0; i < layout->count(); ++i) {
        QLayoutItem* item = layout->itemAt(i);
        if (QWidget* w = item->widget()) {
            seen.insert(w);
            collectFocusChain(w, out);
        } else if (QLayout* inner = item->layout()) {
            collectLayout(inner, out, seen);
        }
    }
}

void collectFocusChain(QWidget* widget, QList<QWidget*>& out) {
    if ((widget->focusPolicy() & Qt::TabFocus) && !widget->focusProxy()) {
        out.append(widget);
    }
    QSet<QObject*> seen;
    if (QLayout* layout = widget->layout()) {
        collectLayout(layout, out, seen);
    }
    // Widgets placed without a layout (editors inside fields, a scroll area's column) follow in the
    // order they were made.
    for (QObject* child : widget->children()) {
        auto* w = qobject_cast<QWidget*>(child);
        if (w && !w->isWindow() && !seen.contains(w)) {
            collectFocusChain(w, out);
        }
    }
}

} // namespace

EditorScreen::EditorScreen(AppState& state, QWidget* parent, std::optional<int> initialWidth)
    : QWidget(parent)
    , state_(state) {
    setObjectName(u"editorScreen"_s);
    wide_ = isWideWidth(initialWidth.value_or(parent ? parent->width() : width()));

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    header_ = new HeaderBar(topActions(), wide_, this);
    column->addWidget(header_);

    body_ = new QHBoxLayout;
    body_->setContentsMargins(0, 0, 0, 0);
    body_->setSpacing(0);
    form_ = new EditorForm(state_, wide_, this);
    connect(form_, &EditorForm::previewRequested, this, &EditorScreen::previewRequested);
    connect(form_, &EditorForm::compareRequested, this, &EditorScreen::compareRequested);
    body_->addWidget(form_);
    divider_ = new Divider(this);
    body_->addWidget(divider_);
    column->addLayout(body_, 1);

    header_->setHelpAction(
        {uiText(u"Help"_s), [this] { openHelp(); }, u"info"_s, u"Help"_s, editorkeys::help()});
    bindShortcuts();
    // The messages of New, Sample, Open, Duplicate and opening a version, with their Undo.
    notices_ = new TransientNoticeView(state_, this);

    applyWidth(-1);
    // Registered after the cards, so that it runs once they have built their new inputs.
    listener_.emplace(state_, [this] {
        // New inputs, or the preview's pages shown for the first time.
        if (state_.revision() != orderedRevision_ || (pane_ && pane_->pageList() != orderedPages_)) {
            orderFocusChain();
        }
    });
    orderFocusChain();
}

EditorScreen::~EditorScreen() {
    if (sheet_) {
        sheet_->dismiss();
    }
}

QList<TopAction> EditorScreen::topActions() {
    // The descriptions are the "More" menu's rows and are shown as built.
    return {
        {uiText(u"Sample"_s), [this] { state_.loadSample(); }, {}, u"Load sample"_s},
        {uiText(u"New"_s), [this] { startNew(); }, u"note_add"_s, u"New contract"_s,
         editorkeys::newContract()},
        {uiText(u"Save"_s), [this] { save(); }, u"save"_s, u"Save on this device"_s, editorkeys::save()},
        {uiText(u"Saved"_s), [this] { openSavedContracts(); }, u"history"_s, u"Saved contracts"_s,
         editorkeys::savedContracts()},
    };
}

void EditorScreen::bindShortcuts() {
    const std::pair<QKeySequence, std::function<void()>> bindings[] = {
        {editorkeys::save(), [this] { save(); }},
        {editorkeys::newContract(), [this] { startNew(); }},
        {editorkeys::savedContracts(), [this] { openSavedContracts(); }},
        {editorkeys::exportContract(), [this] { pressExportButton(false); }},
        {editorkeys::exportReviewLog(), [this] { pressExportButton(true); }},
        {editorkeys::quit(), [this] { quit(); }},
        {editorkeys::help(), [this] { openHelp(); }},
    };
    shortcuts_ = new WindowShortcuts(this);
    for (const auto& [keys, run] : bindings) {
        shortcuts_->add(keys, run);
    }
}

void EditorScreen::pressExportButton(bool reviewLog) {
    ActionArea* area = form_->actionArea();
    if (sheet_ || !area) {
        return;
    }
    QPushButton* button = reviewLog ? area->exportReviewLogButton() : area->exportContractButton();
    button->click(); // does nothing while the button is disabled
}

void EditorScreen::quit() {
    window()->close();
}

HelpWindow* EditorScreen::helpWindow() const {
    return help_;
}

HelpWindow* EditorScreen::openHelp() {
    if (!help_) {
        help_ = new HelpWindow(this);
        help_->setAttribute(Qt::WA_DeleteOnClose);
    }
    help_->show();
    help_->raise();
    help_->activateWindow();
    return help_;
}

void EditorScreen::save() {
    if (!sheet_) {
        state_.saveToHistory(false);
    }
}

void EditorScreen::startNew() {
    if (!sheet_) {
        state_.startNewContract();
    }
}

BottomSheet* EditorScreen::openSavedContracts() {
    if (!sheet_) {
        sheet_ = SavedContractsPanel::openSheet(state_, this);
    }
    return sheet_;
}

void EditorScreen::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    applyWidth(event->size().width());
}

void EditorScreen::applyWidth(int width) {
    const bool wide = width < 0 ? wide_ : isWideWidth(width);
    const bool changed = wide != wide_;
    wide_ = wide;
    header_->setWide(wide_);
    form_->setWide(wide_);
    if (wide_) {
        form_->setFixedWidth(kFormWidth);
        divider_->show();
        if (!pane_) {
            pane_ = new PreviewPane(state_, this);
            pane_->setObjectName(u"previewPane"_s);
            body_->addWidget(pane_, 1);
        }
    } else {
        form_->setMinimumWidth(0);
        form_->setMaximumWidth(QWIDGETSIZE_MAX);
        divider_->hide();
        if (pane_) {
            // The preview shows on its own page in this layout; the pane beside the form goes.
            body_->removeWidget(pane_);
            pane_->hide();
            pane_->deleteLater();
            pane_ = nullptr;
        }
    }
    if (changed) {
        orderFocusChain();
    }
}

bool EditorScreen::focusNextPrevChild(bool next) {
    QList<QWidget*> chain;
    collectFocusChain(this, chain);
    QList<QWidget*> stops;
    for (QWidget* w : chain) {
        if (w->isVisible() && w->isEnabled()) {
            stops.append(w);
        }
    }
    // The window's own chain also holds what lies outside the screen (and replaced inputs on their way
    // out), so the ends of the screen's chain are joined here.
    QWidget* focus = QApplication::focusWidget();
    if (!stops.isEmpty() && focus) {
        if (next && focus == stops.last()) {
            stops.first()->setFocus(Qt::TabFocusReason);
            return true;
        }
        if (!next && focus == stops.first()) {
            stops.last()->setFocus(Qt::BacktabFocusReason);
            return true;
        }
    }
    return QWidget::focusNextPrevChild(next);
}

void EditorScreen::orderFocusChain() {
    orderedRevision_ = state_.revision();
    orderedPages_ = pane_ ? pane_->pageList() : nullptr;
    QList<QWidget*> chain;
    collectFocusChain(this, chain);
    for (qsizetype i = 1; i < chain.size(); ++i) {
        QWidget::setTabOrder(chain[i - 1], chain[i]);
    }
}

int EditorScreen::formScrollPosition() const {
    return form_->verticalScrollBar()->value();
}

void EditorScreen::restoreFormScrollPosition(int position) {
    if (position <= 0) {
        return;
    }
    QTimer::singleShot(0, form_, [form = form_, position] { form->verticalScrollBar()->setValue(position); });
}

EditorHome buildEditorHome(AppState& state, QWidget* parent) {
    // A screen rebuilt in a shown window (a new language) starts at the window's width: built at its own
    // default width it would add the preview pane only on its first resize, after being shown, and the
    // pane would be drawn at the corner until the next layout pass placed it.
    auto* editor = new EditorScreen(state, nullptr, parent ? std::optional(parent->width()) : std::nullopt);
    auto* stack = new PreviewPageStack(state, editor, parent);
    stack->setObjectName(u"homeScreen"_s);
    // The editor hides behind a pushed page; the stack shows whichever page is up.
    editor->windowShortcuts()->setHost(stack);
    QObject::connect(editor, &EditorScreen::previewRequested, stack, &PreviewPageStack::openPreview);
    QObject::connect(editor, &EditorScreen::compareRequested, stack, &PreviewPageStack::openCompare);
    return {stack, editor};
}

QWidget* createEditorHome(AppState& state, QWidget* parent) {
    return buildEditorHome(state, parent).widget;
}

} // namespace covenly
