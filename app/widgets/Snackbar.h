#pragma once

#include <QPointer>
#include <QWidget>

class QLabel;
class QTimer;

namespace covenly {

// A transient message at the bottom of a window: shown for 4 seconds, one at a time per window (a new
// message replaces the one showing), kept at the bottom centre when the window is resized.
class Snackbar : public QWidget {
    Q_OBJECT

public:
    static constexpr int kDefaultDurationMs = 4000;

    // Shows text (already looked up) at the bottom of window's top-level window and returns the message,
    // which deletes itself once hidden.
    static Snackbar* show(QWidget* window, const QString& text, int durationMs = kDefaultDurationMs);
    // The message showing in window's top-level window, if any.
    static Snackbar* current(QWidget* window);

    QString text() const;
    void dismiss();

protected:
    void paintEvent(QPaintEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    bool event(QEvent* event) override;

private:
    Snackbar(QWidget* host, const QString& text, int durationMs);
    void place();

    QLabel* m_label;
    QTimer* m_timer;
};

} // namespace covenly
