#include "editor/StatusLine.h"

#include "theme/TextRole.h"

#include <QEvent>

namespace covenly {

using namespace Qt::StringLiterals;

StatusLine::StatusLine(AppState& state, QWidget* parent)
    : QLabel(parent)
    , state_(state)
    , listener_(state, [this] { onNotified(); }) {
    setObjectName(u"statusLine"_s);
    setTextFormat(Qt::PlainText);
    setWordWrap(true);
    setTextRole(this, TextRole::Secondary);
    // Screen readers hear each new status.
    setAccessibleName(u"status"_s);
    alignWithReadingDirection(this);
    refresh();
}

void StatusLine::changeEvent(QEvent* event) {
    if (event->type() == QEvent::LayoutDirectionChange) {
        alignWithReadingDirection(this);
    }
    QLabel::changeEvent(event);
}

void alignWithReadingDirection(QLabel* label) {
    const Qt::Alignment vertical = label->alignment() & Qt::AlignVertical_Mask;
    label->setAlignment(vertical | Qt::AlignAbsolute |
                        (label->isRightToLeft() ? Qt::AlignRight : Qt::AlignLeft));
}

QString StatusLine::textFor(const QString& statusMessage) {
    return statusMessage.isEmpty() ? u"Everything is saved on this device as you type."_s : statusMessage;
}

void StatusLine::onNotified() {
    refresh();
    // An operation may set its own message right after the notification it caused (opening a saved
    // contract reports after the "Saving…" of its save); the line reads the state again once the
    // operation has returned, as the screen's next frame would.
    if (!refreshQueued_) {
        refreshQueued_ = true;
        QMetaObject::invokeMethod(
            this,
            [this] {
                refreshQueued_ = false;
                refresh();
            },
            Qt::QueuedConnection);
    }
}

void StatusLine::refresh() {
    const QString shown = textFor(state_.statusMessage());
    if (shown != text()) {
        setText(shown);
        setAccessibleDescription(shown);
    }
}

} // namespace covenly
