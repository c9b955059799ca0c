#pragma once

#include "base/Clock.h"

#include <QAbstractNativeEventFilter>
#include <QMargins>
#include <QRect>
#include <QWidget>

#include <memory>

namespace covenly {

// The program's one top-level window. It is created hidden at its initial outer rectangle and shown,
// normal and not maximised, only once the application root is inside it and laid out, so the first
// frame the user sees is a finished one.
class MainWindow : public QWidget {
    Q_OBJECT

public:
    // The initial outer rectangle in logical pixels, frame included, fitted into the available area of
    // a screen too small for it.
    static QRect initialFrame();

    MainWindow();

    // Creates the native window, still hidden, at the initial rectangle. False when the platform could
    // not create it.
    bool createHidden();

    // Puts the application root into the window and shows the window.
    void reveal(std::unique_ptr<QWidget> root);

    QWidget* root() const { return root_; }

    // Shows the window in front of the others and asks for the keyboard focus, restoring it when it is
    // minimised. Before the window is first revealed it does nothing: it comes up in front by itself.
    void bringToFront();

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void placeAt(const QRect& frame);
    // The native window's own background, in the window colour of the current theme: what the screen
    // shows of the window before its first frame is drawn.
    void applyNativeBackground();
    // Runs the layout work that showing the children asked for, before the window is mapped.
    void settleBeforeMap();
    // Follows the window manager's reports of the frame from the moment the window is shown.
    void startFollowingFrameMargins();
    // Places the window again when the frame's margins differ from those it was placed with.
    void followFrameMargins();
    void stopFollowingFrameMargins();

    QWidget* root_ = nullptr;
    // The margins the current client rectangle was computed with. Some window managers report the
    // frame only after the window is shown; the rectangle is computed again when they do.
    QMargins placedWithMargins_;
    bool followFrameMargins_ = false;
    // Ends the following of the frame's margins when it runs out.
    ClockTimer frameWatchEnd_{[this] { stopFollowingFrameMargins(); }};
    // The native events that report the frame, watched while the window follows it.
    std::unique_ptr<QAbstractNativeEventFilter> frameReports_;
};

} // namespace covenly
