#pragma once

#include "state/AppState.h"

#include <QLabel>

namespace covenly {

// The one-line status under the form's title: the state's status message, or the reminder that every
// change is saved as it is typed. Both are shown as built.
class StatusLine : public QLabel {
    Q_OBJECT

public:
    explicit StatusLine(AppState& state, QWidget* parent = nullptr);

    // The text for a status message.
    static QString textFor(const QString& statusMessage);

protected:
    void changeEvent(QEvent* event) override;

private:
    void onNotified();
    void refresh();

    bool refreshQueued_ = false;
    AppState& state_;
    AppStateListener listener_;
};

// Aligns a label with the start of the reading direction whatever its text's own direction, so an
// English text that is shown as built lines up with the rest of a right-to-left screen.
void alignWithReadingDirection(QLabel* label);

} // namespace covenly
