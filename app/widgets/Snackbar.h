#pragma once

#include "base/Clock.h"

#include <QKeySequence>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;

namespace covenly {

// One action offered beside a message: a text button, and a key that does the same while the message
// shows and the window is active. Widgets that use the key themselves (a text field's Ctrl+Z) keep it.
struct SnackbarAction {
    QString text; // already looked up
    QKeySequence key;
    std::function<void()> run;
};

// A transient message at the bottom of a window: shown for 4 seconds on the program's clock, one at a
// time per window (a new message replaces the one showing), kept at the bottom centre when the window is
// resized.
class Snackbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 4000;

    // Shows text (already looked up) at the bottom of window's top-level window and returns the message,
    // which deletes itself once hidden.
    static Snackbar* show(QWidget* window, const QString& text, int durationMs = kDefaultDurationMs);
    // The same with an action; the message goes once the action has run.
    static Snackbar* show(QWidget* window, const QString& text, SnackbarAction action, int durationMs);
    // The message showing in window's top-level window, if any.
    static Snackbar* current(QWidget* window);

    QString text() const;
    // The action's button, none for a message without an action.
    QPushButton* actionButton() const { return m_action; }
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    Snackbar(QWidget* host, const QString& text, int durationMs);
    void addAction(SnackbarAction action);
    void applyColors();
    void place();

    QLabel* m_label;
    QPushButton* m_action = nullptr;
    ClockTimer m_timer;
    std::chrono::milliseconds m_duration;
};

} // namespace covenly
