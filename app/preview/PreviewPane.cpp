/*
 * Builds the preview column: an export button, a notice row, and an area that stacks a waiting
 * label with the list of PDF pages. State changes reach it through listener_, which calls
 * refresh() to set the widgets again from state_. The page list exists only while the state holds
 * a PDF, so pageList_ is null whenever the label is showing. Colours follow a separate path, from
 * theme change events to the page area's palette.
 */
#include "preview/PreviewPane.h"

#include "preview/PdfPageList.h"
#include "state/SectionOperations.h"
#include "text/UiText.h"
#include "theme/Theme.h"
#include "theme/ThemeEvents.h"
#include "widgets/Buttons.h"
#include "widgets/NoticeBox.h"

#include <QBoxLayout>
#include <QLabel>
#include <QStackedLayout>

using namespace Qt::StringLiterals;

namespace covenly {

PreviewPane::PreviewPane(AppState& state, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , screen_(*this, WidgetExportScreen::ShownWhile::Visible)
    , listener_(state, [this] { refresh(); }) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto* actions = new QWidget(this);
    auto* actionRow = new QHBoxLayout(actions);
    actionRow->setContentsMargins(16, 12, 16, 8);
    actionRow->setSpacing(8);
    exportButton_ = new Button(uiText(u"Export PDF"_s), ButtonKind::Outlined, u"picture_as_pdf"_s, actions);
    connect(exportButton_, &QPushButton::clicked, this, [this] {
        if (!state_.exporting()) {
            state_.exportContractPdf(screen_);
        }
    });
    actionRow->addWidget(exportButton_);
    actionRow->addStretch(1);
    column->addWidget(actions);

    noticeRow_ = new QWidget(this);
    auto* noticeLayout = new QHBoxLayout(noticeRow_);
    noticeLayout->setContentsMargins(16, 0, 16, 0);
    notice_ = new NoticeBox(QString(), true, noticeRow_);
    noticeLayout->addWidget(notice_);
    column->addWidget(noticeRow_);

    pageArea_ = new QWidget(this);
    pageArea_->setObjectName(u"PreviewPageArea"_s);
    // Without this the Window colour set in applyPageAreaColour() would not be painted behind the
    // pages.
    pageArea_->setAutoFillBackground(true);
    pageStack_ = new QStackedLayout(pageArea_);
    preparing_ = new QLabel(uiText(u"Preparing preview…"_s), pageArea_);
    preparing_->setAlignment(Qt::AlignCenter);
    preparing_->setWordWrap(true);
    // The first widget added to a stacked layout becomes its current one, so the label shows until
    // refresh() finds a PDF.
    pageStack_->addWidget(preparing_);
    column->addWidget(pageArea_, 1);

    applyPageAreaColour();
    // Must follow the building above, since refresh() uses those widgets; it also picks up a PDF
    // or problem the state already holds.
    refresh();
}

PreviewPane::~PreviewPane() = default;

void PreviewPane::refresh() {
    setEnabledKeepingFocus(exportButton_, !state_.exporting());

    // Problem messages are shown exactly as the state holds them; the section limit shows beside the
    // press in the form, and the pages stay where they are.
    const std::optional<QString> problem = state_.problemMessage();
    // Hiding the whole row, not just the box, gives its height back to the pages.
    noticeRow_->setVisible(problem && *problem != sectionLimitMessage());
    notice_->setText(problem.value_or(QString()));

    if (state_.previewPdf()) {
        if (!pageList_) {
            pageList_ = new PdfPageList(pageArea_);
            pageStack_->addWidget(pageList_);
        }
        // Runs on every refresh, yet the list starts no render pass when handed the bytes object
        // it already shows.
        pageList_->setPdf(*state_.previewPdf());
        pageStack_->setCurrentWidget(pageList_);
    } else if (pageList_) {
        // Without bytes the pages go too; the next bytes start a fresh column.
        pageStack_->setCurrentWidget(preparing_);
        pageStack_->removeWidget(pageList_);
        delete pageList_;
        // Cleared because refresh() tests this pointer to decide whether to create or drop the
        // list.
        pageList_ = nullptr;
    }
}

void PreviewPane::applyPageAreaColour() {
    QPalette palette = pageArea_->palette();
    // A tone darker than the paper, so the white pages stand out.
    palette.setColor(QPalette::Window, currentThemeColors().surfaceContainerHigh);
    // The waiting label inherits this as its text colour.
    palette.setColor(QPalette::WindowText, currentThemeColors().onSurfaceVariant);
    pageArea_->setPalette(palette);
}

bool PreviewPane::event(QEvent* event) {
    // The palette holds copies of the theme's colours, so they must be set again after a change.
    if (isThemeChangeEvent(event)) {
        applyPageAreaColour();
    }
    return QWidget::event(event);
}

} // namespace covenly
