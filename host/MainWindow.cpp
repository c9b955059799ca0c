#include "MainWindow.h"

#include "windows/WindowRect.h"

#include "theme/ThemeEvents.h"

#include <QCoreApplication>
#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_WIN
#include "windows/TitleBarTheme.h"
#include "windows/WindowPlacement.h"
#endif
#ifdef COVENLY_X11
#include "X11FrameReports.h"
#include "X11WindowBackground.h"
#endif

namespace covenly {
namespace {

// A window manager reports its frame some time after the window is mapped (seconds on a busy machine),
// sometimes in steps. The window follows the reports until none has come for kFrameSettleMs after the
// last one, or none at all within kFrameWaitMs (no window manager, or one that draws no frame); after
// that, geometry changes are the user's.
constexpr std::chrono::milliseconds kFrameSettleMs{2000};
constexpr std::chrono::milliseconds kFrameWaitMs{15000};
// A layout pass may ask for another one (a widget that learns its width measures its text again); a
// few rounds settle the deepest tree the application builds.
constexpr int kSettleRounds = 8;

} // namespace

QRect MainWindow::initialFrame() {
    const PixelRect wanted{kInitialWindowOrigin.x, kInitialWindowOrigin.y, kInitialWindowSize.width,
                           kInitialWindowSize.height};
    const QScreen* screen = QGuiApplication::screenAt(QPoint(wanted.x, wanted.y));
    if (screen == nullptr) {
        screen = QGuiApplication::primaryScreen();
    }
    PixelRect frame = wanted;
    if (screen != nullptr) {
        const QRect area = screen->availableGeometry();
        frame = FitIntoArea(wanted, PixelRect{area.x(), area.y(), area.width(), area.height()});
    }
    return {frame.x, frame.y, frame.width, frame.height};
}

MainWindow::MainWindow() {
    // The window caption is the program's name and is never translated.
    setWindowTitle(QStringLiteral("Mailsift"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
}

bool MainWindow::createHidden() {
    winId();
    QWindow* window = windowHandle();
    if (window == nullptr || window->handle() == nullptr) {
        return false;
    }
    placeAt(initialFrame());
    applyNativeBackground();
#ifdef Q_OS_WIN
    // Qt keeps logical coordinates as whole numbers, so the monitor's scale is applied natively, to the
    // outer rectangle, where the rounding rule can be kept exactly.
    const HWND hwnd = reinterpret_cast<HWND>(winId());
    PlaceTopLevelWindow(hwnd, kInitialWindowOrigin, kInitialWindowSize);
    ApplyTitleBarTheme(hwnd);
#else
    followFrameMargins_ = true;
#endif
    return true;
}

void MainWindow::placeAt(const QRect& frame) {
    const QMargins margins = windowHandle() ? windowHandle()->frameMargins() : QMargins();
    placedWithMargins_ = margins;
    setGeometry(frame.marginsRemoved(margins));
}

void MainWindow::reveal(std::unique_ptr<QWidget> root) {
    root_ = root.release();
    root_->setParent(this);
    layout()->addWidget(root_);
    layout()->activate();
    if (followFrameMargins_) {
        startFollowingFrameMargins();
    }
    showNormal();
    // The window asks for the keyboard, so the caret already in the form takes what is typed: a window
    // manager would give it anyway, and without one nothing else does.
    activateWindow();
}

void MainWindow::startFollowingFrameMargins() {
    // The toolkit passes on no event of its own when a reparenting window manager reports the frame in
    // its property; those reports come from the native events. The window's exposure comes as an event
    // of the native window's handle, which the widget does not see.
#ifdef COVENLY_X11
    frameReports_ = watchNativeFrameReports(*this, [this] { followFrameMargins(); });
#endif
    windowHandle()->installEventFilter(this);
    frameWatchEnd_.start(kFrameWaitMs);
}

void MainWindow::stopFollowingFrameMargins() {
    followFrameMargins_ = false;
    frameWatchEnd_.stop();
    frameReports_.reset();
    if (windowHandle() != nullptr) {
        windowHandle()->removeEventFilter(this);
    }
}

void MainWindow::applyNativeBackground() {
#ifdef COVENLY_X11
    applyNativeWindowBackground(*this);
#endif
}

void MainWindow::settleBeforeMap() {
    // Runs while the window is being shown, after its children were shown and before the native window
    // is mapped. Showing gave the children their sizes, and on the way some asked for more: a screen
    // that learns it is wide adds a pane, which stays at the corner with its default size until a layout
    // pass places it; fields measure their text at their new width in a call of their own. Those run
    // now, so the first frame drawn is the finished one.
    for (int round = 0; round < kSettleRounds; ++round) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
        const QList<QWidget*> children = findChildren<QWidget*>();
        for (QWidget* child : children) {
            QCoreApplication::sendPostedEvents(child, QEvent::MetaCall);
        }
    }
}

void MainWindow::followFrameMargins() {
    // A window the user has maximised or made full screen keeps the place the window manager gave it.
    // Until the window is on screen, the window manager is still taking it over: it may report the frame
    // already, but it then places and sizes the window by what it read when the window asked to be
    // mapped, and a request made meanwhile can be lost.
    if (followFrameMargins_ && windowHandle() != nullptr && windowHandle()->isExposed() &&
        windowState() == Qt::WindowNoState && windowHandle()->frameMargins() != placedWithMargins_) {
        placeAt(initialFrame());
        frameWatchEnd_.start(kFrameSettleMs);
    }
}

void MainWindow::bringToFront() {
    if (root_ == nullptr) {
        return;
    }
    setWindowState((windowState() & ~Qt::WindowMinimized) | Qt::WindowActive);
    show();
    raise();
    activateWindow();
}

bool MainWindow::event(QEvent* event) {
    // A spontaneous one comes from the window system, for a window already mapped (restored, say).
    if (event->type() == QEvent::Show && !event->spontaneous()) {
        settleBeforeMap();
    }
    const bool handled = QWidget::event(event);
    if (isThemeChangeEvent(event)) {
        applyNativeBackground();
    }
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::WindowActivate:
    case QEvent::WindowStateChange:
        followFrameMargins();
        break;
    default:
        break;
    }
    return handled;
}

bool MainWindow::eventFilter(QObject* watched, QEvent* event) {
    // Exposure is set before the event is delivered, so the check sees the window on screen.
    if (watched == windowHandle() && event->type() == QEvent::Expose) {
        followFrameMargins();
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace covenly
