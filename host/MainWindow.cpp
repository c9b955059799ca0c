#include "MainWindow.h"

#include "windows/WindowRect.h"

#include <QEvent>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#ifdef Q_OS_WIN
#include "windows/TitleBarTheme.h"
#include "windows/WindowPlacement.h"
#endif

namespace covenly {
namespace {

// How long after showing the window a late frame report from the window manager still moves it; after
// that, geometry changes are the user's.
constexpr int kFrameSettleMs = 2000;

} // namespace

QRect MainWindow::initialFrame() {
    return {kInitialWindowOrigin.x, kInitialWindowOrigin.y, kInitialWindowSize.width,
            kInitialWindowSize.height};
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
        QTimer::singleShot(kFrameSettleMs, this, [this] { followFrameMargins_ = false; });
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
    if (followFrameMargins_ && windowHandle() != nullptr) {
        switch (event->type()) {
        case QEvent::Show:
        case QEvent::Move:
        case QEvent::Resize:
        case QEvent::Expose:
            if (windowHandle()->frameMargins() != placedWithMargins_) {
                placeAt(initialFrame());
            }
            break;
        default:
            break;
        }
    }
    return handled;
}

} // namespace covenly
