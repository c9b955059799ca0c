/*
 * Assembles the editor's scrolling column and swaps its action area when the layout turns wide or
 * narrow. The constructor stacks the title, notices and cards in one vertical layout, adds the
 * action area and a stretch, and hands the finished column to the scroll area. The cards share one
 * AppState, which has to outlive the form. Requests for a preview or a comparison are passed on as
 * the form's own signals.
 */
#include "editor/EditorForm.h"

#include "editor/ActionArea.h"
#include "editor/AgreementCard.h"
#include "editor/FeedbackCard.h"
#include "editor/PartyCards.h"
#include "editor/SaveNotice.h"
#include "editor/SectionsCard.h"
#include "editor/SignaturesCard.h"
#include "editor/StatusLine.h"
#include "editor/StyleCard.h"
#include "editor/VersionsCard.h"
#include "text/UiText.h"
#include "theme/TextRole.h"
#include "widgets/FocusInView.h"
#include "widgets/NoticeBox.h"

#include <QLabel>
#include <QScrollBar>
#include <QVBoxLayout>

namespace covenly {

using namespace Qt::StringLiterals;

namespace {
constexpr int kColumnMargin = 20;
constexpr int kCardSpacing = 16;
} // namespace

EditorForm::EditorForm(AppState& state, bool wide, QWidget* parent)
    : QScrollArea(parent)
    , state_(state)
    , wide_(wide) {
    setObjectName(u"editorForm"_s);
    // The column takes the width of the viewport, which is why the form can do without a
    // horizontal scroll bar.
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFocusPolicy(Qt::NoFocus);

    // Has no parent until setWidget() below gives it to the scroll area, which then owns it and,
    // through it, the cards.
    column_ = new QWidget;
    column_->setObjectName(u"editorFormColumn"_s);
    layout_ = new QVBoxLayout(column_);
    layout_->setContentsMargins(kColumnMargin, kColumnMargin, kColumnMargin, kColumnMargin + 8);
    layout_->setSpacing(kCardSpacing);

    title_ = makeLabel(uiText(u"Agreements, reviewed and ready to sign"_s), TextRole::Headline, column_);
    title_->setObjectName(u"editorTitle"_s);
    status_ = new StatusLine(state_, column_);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->setSpacing(4);
    top->addWidget(title_);
    top->addWidget(status_);
    layout_->addLayout(top);
    saveNotice_ = new SaveNotice(state_, column_);
    layout_->addWidget(saveNotice_);

    disclaimer_ =
        new NoticeBox(uiText(u"Covenly helps you write and track agreements. It is not legal advice; "
                             u"have important contracts reviewed by a qualified lawyer."_s),
                      false, column_);
    disclaimer_->setObjectName(u"disclaimer"_s);
    layout_->addWidget(disclaimer_);

    agreement_ = new AgreementCard(state_, column_);
    layout_->addWidget(agreement_);
    partyA_ = new PartyACard(state_, column_);
    layout_->addWidget(partyA_);
    partyB_ = new PartyBCard(state_, column_);
    layout_->addWidget(partyB_);
    sections_ = new SectionsCard(state_, column_);
    layout_->addWidget(sections_);
    signatures_ = new SignaturesCard(state_, column_);
    layout_->addWidget(signatures_);

    feedback_ = new FeedbackCard(state_, column_);
    layout_->addWidget(feedback_);
    versions_ = new VersionsCard(state_, column_);
    layout_->addWidget(versions_);
    connect(versions_, &VersionsCard::compareRequested, this, &EditorForm::compareRequested);
    style_ = new StyleCard(state_, column_);
    layout_->addWidget(style_);

    buildActionArea();
    // Comes after the action area and takes up spare height, so the cards keep their natural size
    // at the top of a tall window.
    layout_->addStretch(1);
    setWidget(column_);
    // The fields grow with their text rather than scroll, so the form keeps the caret in view.
    FocusInView::follow(this);
}

EditorForm::~EditorForm() = default;

void EditorForm::setWide(bool wide) {
    // Without this check, repeated calls with the same value would throw away a good action area
    // and its focus.
    if (wide == wide_) {
        return;
    }
    wide_ = wide;
    buildActionArea();
}

void EditorForm::buildActionArea() {
    // ActionArea fixes its layout when built, so a change of width needs a new one. Pointers from
    // actionArea() and a screen set with setExportScreen() belong to the old area and do not carry
    // over.
    auto* area = new ActionArea(state_, !wide_, column_);
    area->setObjectName(u"actionArea"_s);
    connect(area, &ActionArea::previewRequested, this, &EditorForm::previewRequested);
    if (actions_) {
        // The layout hands back the item that held the old widget; it is ours to delete.
        delete layout_->replaceWidget(actions_, area);
        // The old area remains a child of the column until the event loop deletes it, so it is
        // hidden now. Deferring the deletion lets a call still running inside it finish.
        actions_->hide();
        actions_->deleteLater();
    } else {
        // The first call comes from the constructor before the stretch is added, so the area lands
        // above it; later calls replace it in that same place.
        layout_->addWidget(area);
    }
    area->show();
    actions_ = area;
}

} // namespace covenly
