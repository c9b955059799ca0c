/*
 * Shows each new transient notice once, telling notices apart by serial number. An unchanged
 * serial means that only the undo offer can have ended, and then the message is dismissed. The
 * listener is built last, after the members its callback reads.
 */
#include "editor/TransientNoticeView.h"

#include "text/UiText.h"
#include "widgets/Snackbar.h"

#include <QWidget>

using namespace Qt::StringLiterals;

namespace covenly {

TransientNoticeView::TransientNoticeView(AppState& state, QWidget* window)
    : QObject(window)
    , state_(state)
    , window_(window)
    // Notices posted before the view existed are not shown late.
    , shownSerial_(state.transientNotice().serial)
    , listener_(state, [this] { refresh(); }) {}

void TransientNoticeView::refresh() {
    const AppState::TransientNotice& notice = state_.transientNotice();
    if (notice.serial == shownSerial_) {
        if (offerShown_ && shown_ && !state_.canUndo()) {
            shown_->dismiss();
        }
        return;
    }
    shownSerial_ = notice.serial;
    // Fixed when the notice is first shown: a notice without a usable undo appears as plain text
    // and is not dismissed from here later.
    offerShown_ = notice.offersUndo && state_.canUndo();
    if (!offerShown_) {
        shown_ = Snackbar::show(window_, notice.text);
        return;
    }
    AppState* state = &state_;
    const int remaining = int(state_.undoOfferLeft().count());
    shown_ = Snackbar::show(
        window_, notice.text,
        {SnackbarAction{uiText(u"Undo"_s), QKeySequence::Undo, [state] { state->undo(); }}}, remaining);
}

} // namespace covenly
