/*
 * Shows the state's problem message and the progress of an export, and turns presses into exports
 * or a preview request. The constructor builds the widgets from top to bottom and wires the
 * buttons; refresh() brings them in line with the state, at the end of the constructor and
 * whenever the listener calls it. Both exports ask screen() at the moment of the press, so a
 * screen set later is picked up without rewiring.
 */
#include "editor/ActionArea.h"

#include "editor/EditorShortcuts.h"
#include "state/SectionOperations.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "widgets/Buttons.h"
#include "widgets/NoticeBox.h"
#include "widgets/ShortcutToolTip.h"

#include <QBoxLayout>
#include <QLabel>
#include <QProgressBar>

using namespace Qt::StringLiterals;

namespace covenly {

ActionArea::ActionArea(AppState& state, bool narrow, QWidget* parent)
    : QWidget(parent)
    , state_(state)
    , ownScreen_(*this, WidgetExportScreen::ShownWhile::WindowVisible)
    , listener_(state, [this] { refresh(); }) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);

    notice_ = new NoticeBox(QString(), true, this);
    column->addWidget(notice_);

    progress_ = new QProgressBar(this);
    progress_->setRange(0, 0); // indeterminate
    progress_->setTextVisible(false);
    column->addWidget(progress_);

    // In the wide layout previewButton_ stays null, so users of previewButton() have to check it.
    if (narrow) {
        previewButton_ = new Button(uiText(u"Preview"_s), ButtonKind::Outlined, u"visibility"_s, this);
        connect(previewButton_, &QPushButton::clicked, this, &ActionArea::previewRequested);
        column->addWidget(previewButton_);
    }

    // The two export labels are product wording and stay as written in every language.
    exportContract_ = new Button(u"Export contract PDF"_s, ButtonKind::Filled, u"picture_as_pdf"_s, this);
    connect(exportContract_, &QPushButton::clicked, this, [this] {
        // Asked again at the press, so that a running export is not joined by a second one,
        // whatever the button's enabled state.
        if (!state_.exporting()) {
            state_.exportContractPdf(screen());
        }
    });
    exportContract_->setToolTip(shortcutToolTip(exportContract_->text(), editorkeys::exportContract()));
    column->addWidget(exportContract_);

    exportReviewLog_ = new Button(u"Export review log"_s, ButtonKind::Outlined, u"checklist"_s, this);
    connect(exportReviewLog_, &QPushButton::clicked, this, [this] {
        if (!state_.exporting()) {
            state_.exportReviewLog(screen());
        }
    });
    exportReviewLog_->setToolTip(shortcutToolTip(exportReviewLog_->text(), editorkeys::exportReviewLog()));
    column->addWidget(exportReviewLog_);

    footer_ = makeLabel(uiText(u"Contracts are made on this device and never uploaded."_s),
                        TextRole::Secondary, this);
    footer_->setAlignment(Qt::AlignHCenter);
    column->addWidget(footer_);

    // An area built in the middle of an export has to show the bar and the disabled buttons at
    // once, not at the next notification.
    refresh();
}

ActionArea::~ActionArea() = default;

void ActionArea::setExportScreen(ExportScreen* screen) {
    // Null brings back ownScreen_.
    externalScreen_ = screen;
}

void ActionArea::refresh() {
    // The sections card shows its refusal beside the press.
    const std::optional<QString> problem = state_.problemMessage();
    // No problem and the section limit both hide the notice; in the second case its text is still
    // set below, but stays unseen.
    notice_->setVisible(problem && *problem != sectionLimitMessage());
    notice_->setText(problem.value_or(QString()));
    progress_->setVisible(state_.exporting());
    // Plainly disabling a focused button would cost it the keyboard focus, hence the helper.
    setEnabledKeepingFocus(exportContract_, !state_.exporting());
    setEnabledKeepingFocus(exportReviewLog_, !state_.exporting());
}

} // namespace covenly
