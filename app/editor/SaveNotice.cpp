/*
 * Mirrors the state's optional save notice in a box that is visible only while there is one.
 */
#include "editor/SaveNotice.h"

namespace covenly {

using namespace Qt::StringLiterals;

SaveNotice::SaveNotice(AppState& state, QWidget* parent)
    : NoticeBox(QString(), true, parent)
    , state_(state)
    , listener_(state, [this] { refresh(); }) {
    setObjectName(u"saveNotice"_s);
    refresh();
}

void SaveNotice::refresh() {
    const QString shown = state_.saveNotice().value_or(QString());
    // Unchanged text is not set again when something else triggers a refresh.
    if (shown != text()) {
        setText(shown);
        setAccessibleDescription(shown);
    }
    setVisible(state_.saveNotice().has_value());
}

} // namespace covenly
