#include "MainWindow.h"

#include "windows/WindowRect.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_WIN
#include "windows/TitleBarTheme.h"
#include "windows/WindowPlacement.h"
#endif

namespace covenly {
namespace {

// A window manager reports its frame some time after the window is mapped (seconds on a busy machine),
// sometimes in steps. The window follows the reports until none has come for kFrameSettleMs after the
// last one, or none at all within kFrameWaitMs (no window manager, or one that draws no frame); after
// that, geometry changes are the user's.
constexpr int kFrameSettleMs = 2000;
constexpr int kFrameWaitMs = 15000;
// How often the frame is looked at meanwhile. A reparenting window manager reports its frame in a
// property of its own after the window is mapped, and the toolkit passes no event on when it changes.
constexpr int kFrameWatchMs = 20;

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
    showNormal();
    if (followFrameMargins_) {
        frameWatchEnd_.setRemainingTime(kFrameWaitMs);
        auto* watch = new QTimer(this);
        connect(watch, &QTimer::timeout, this, [this, watch] {
            followFrameMargins();
            if (frameWatchEnd_.hasExpired()) {
                followFrameMargins_ = false;
                watch->deleteLater();
            }
        });
        watch->start(kFrameWatchMs);
    }
}

void MainWindow::followFrameMargins() {
    // A window the user has maximised or made full screen keeps the place the window manager gave it.
    if (followFrameMargins_ && windowHandle() != nullptr && windowState() == Qt::WindowNoState &&
        windowHandle()->frameMargins() != placedWithMargins_) {
        placeAt(initialFrame());
        frameWatchEnd_.setRemainingTime(kFrameSettleMs);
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
    const bool handled = QWidget::event(event);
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

} // namespace covenly
