#pragma once

#include "state/AppState.h"
#include "widgets/Snackbar.h"

#include <QObject>
#include <QPointer>

namespace covenly {

// Shows the state's transient notices at the bottom of a window, with Undo (button and Ctrl+Z) while the
// notice offers it and the state can still undo; the offer's end takes the message away.
class TransientNoticeView : public QObject {
    Q_OBJECT

public:
    TransientNoticeView(AppState& state, QWidget* window);

    // The message showing for the newest notice, if any.
    Snackbar* shown() const { return shown_; }

private:
    void refresh();

    AppState& state_;
    QWidget* window_;
    quint64 shownSerial_;
    bool offerShown_ = false;
    QPointer<Snackbar> shown_;
    AppStateListener listener_;
};

} // namespace covenly
