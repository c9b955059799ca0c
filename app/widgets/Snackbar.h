#pragma once

#include "base/Clock.h"

#include <QKeySequence>
#include <QList>
#include <QPointer>
#include <QWidget>

#include <chrono>
#include <functional>

class QLabel;
class QPushButton;

namespace covenly {

// One action offered with a message: a text button, and optionally a key that does the same while the
// message shows and the window is active. Widgets that use the key themselves (a text field's Ctrl+Z)
// keep it.
struct SnackbarAction {
    QString text; // already looked up
    QKeySequence key;
    std::function<void()> run;
};

// A transient message at the bottom of a window: shown for 4 seconds on the program's clock, one at a
// time per window (a new message replaces the one showing), kept at the bottom centre when the window is
// resized. It stays while the pointer is over it or the keyboard focus is in it, and for at least
// kDefaultDurationMs once both have left. F6 takes the keyboard focus to its first action (Tab to the next,
// Escape back to where the focus was, and the message goes).
class Snackbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 4000;

    // Shows text (already looked up) at the bottom of window's top-level window and returns the message,
    // which deletes itself once hidden.
    static Snackbar* show(QWidget* window, const QString& text, int durationMs = kDefaultDurationMs);
    // The same with actions: one sits beside the text, more sit in a row under it, at its end. The message
    // goes once an action has run.
    static Snackbar* show(QWidget* window, const QString& text, QList<SnackbarAction> actions,
                          int durationMs);
    // The message showing in window's top-level window, if any.
    static Snackbar* current(QWidget* window);

    QString text() const;
    // The actions' buttons, in the order given; empty for a message without actions.
    const QList<QPushButton*>& actionButtons() const { return m_actions; }
    void dismiss();

    // The key that takes the focus to a message's actions.
    static QKeySequence reachKey() { return QKeySequence(Qt::Key_F6); }

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    Snackbar(QWidget* host, const QString& text, QList<SnackbarAction> actions, int durationMs);
    QPushButton* addAction(SnackbarAction action);
    void applyColors();
    void place();
    void focusActions();
    // Holds the timer while the message is in use and starts it again once it is not.
    void holdWhileInUse();

    QLabel* m_label;
    QList<QPushButton*> m_actions;
    ClockTimer m_timer;
    std::chrono::milliseconds m_duration;
    std::chrono::milliseconds m_leftWhenHeld{0};
    bool m_held = false;
    bool m_pointerInside = false;
    QPointer<QWidget> m_focusBefore; // where Escape or the message's end gives the focus back
};

} // namespace covenly
