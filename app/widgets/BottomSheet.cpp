/*
 * Slides a panel up over a window, lets a drag or the wheel resize it, and keeps the keyboard
 * inside until it is dismissed. Two numbers place the panel: the height fraction, changed by
 * dragging, and the slide progress, run from 0 to 1 by the animation; relayout() turns both into
 * geometry. One event filter watches the host window for resizes and the panel, viewport and
 * content for presses, moves and wheel turns, which go to dragBy() and endDrag(). Content is set
 * before open(), so that its first control can take the focus. Closing goes through dismiss(),
 * which ends in the sheet's deletion.
 */
#include "widgets/BottomSheet.h"

#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <QWheelEvent>

namespace covenly {

namespace {
// Top margin of the panel's layout: the scroll area starts below this strip, which leaves room for
// the handle painted at 12 to 16 pixels.
constexpr int kHandleArea = 28;
constexpr int kCornerRadius = 28;
constexpr int kDragThreshold = 4;

// Shared by event() and keyPressEvent(), so the keys claimed from shortcuts are the same ones that
// close the sheet.
bool isClosingKey(const QKeyEvent* event) {
    return event->key() == Qt::Key_Escape || event->key() == Qt::Key_Back ||
           event->matches(QKeySequence::Back);
}

// The panel paints the sheet's surface with rounded top corners and its drag handle.
class SheetPanel : public QWidget {
public:
    using QWidget::QWidget;

protected:
    void paintEvent(QPaintEvent*) override {
        const ThemeColors& c = currentThemeColors();
        QPainter p(this);
        p.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        const QRectF r = rect();
        // The rectangle reaches one corner radius below the panel, so the lower rounded corners
        // are clipped away and the bottom edge looks square.
        path.addRoundedRect(r.adjusted(0, 0, 0, kCornerRadius), kCornerRadius, kCornerRadius);
        p.setPen(Qt::NoPen);
        p.setBrush(c.surfaceContainer);
        p.drawPath(path);
        QColor handle = c.onSurfaceVariant;
        handle.setAlphaF(0.4f);
        p.setBrush(handle);
        p.drawRoundedRect(QRectF(r.center().x() - 16, 12, 32, 4), 2, 2);
    }
};
} // namespace

BottomSheet::BottomSheet(QWidget* window)
    : QWidget(window->window())
    , m_host(window->window())
    , m_panel(new SheetPanel(this))
    , m_scroll(new QScrollArea(m_panel))
    , m_slide(new QVariantAnimation(this)) {
    setAttribute(Qt::WA_DeleteOnClose);
    installAccessibleWidgets();
    // An explicit hide keeps the sheet from appearing along with its parent window before open()
    // is called.
    hide();
    auto* layout = new QVBoxLayout(m_panel);
    layout->setContentsMargins(0, kHandleArea, 0, 0);
    layout->setSpacing(0);
    m_scroll->setFrameShape(QFrame::NoFrame);
    // Tab goes to the controls inside; moving the focus to one scrolls it into view.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->setStyleSheet(QStringLiteral("QScrollArea { background: transparent; }"));
    layout->addWidget(m_scroll);
    m_panel->installEventFilter(this);
    m_scroll->viewport()->installEventFilter(this);
    m_host->installEventFilter(this);

    m_slide->setDuration(220);
    m_slide->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_slide, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
        m_slideProgress = v.toReal();
        relayout();
        update();
    });
    // The signal is application-wide, so onFocusChanged() has to sort out changes that don't
    // concern this sheet.
    connect(qApp, &QApplication::focusChanged, this, &BottomSheet::onFocusChanged);
}

BottomSheet::~BottomSheet() {
    if (m_host)
        m_host->removeEventFilter(this);
}

void BottomSheet::setContent(QWidget* content) {
    if (m_content)
        m_content->deleteLater();
    m_content = content;
    content->installEventFilter(this);
    m_scroll->setWidget(content);
    // The scroll area fills its widget with the window colour; the sheet's surface should show instead.
    content->setAutoFillBackground(false);
}

void BottomSheet::open(QWidget* focus) {
    // Taken before the sheet moves the focus; dismiss() gives the keyboard back to this widget if
    // it still exists.
    m_previousFocus = QApplication::focusWidget();
    m_open = true;
    m_fraction = kOpenFraction;
    // The filter follows host resizes only while the sheet is visible, so the size must be fetched
    // afresh here.
    setGeometry(m_host->rect());
    // Zero progress puts the panel just below the bottom edge before show(), so it doesn't flash
    // at its full height.
    m_slideProgress = 0;
    relayout();
    show();
    raise();
    m_slide->stop();
    m_slide->setStartValue(0.0);
    m_slide->setEndValue(1.0);
    m_slide->start();
    // The sheet owns the keyboard.
    const QList<QWidget*> stops = tabStops();
    if (!focus && !stops.isEmpty()) {
        focus = stops.first();
    }
    if (focus) {
        focus->setFocus(Qt::PopupFocusReason);
    } else {
        setFocus(Qt::PopupFocusReason);
    }
}

QList<QWidget*> BottomSheet::tabStops() const {
    QList<QWidget*> stops;
    // The focus chain is a ring through the whole window; the walk starts at the sheet and ends on
    // coming back to it.
    for (QWidget* w = nextInFocusChain(); w && w != this; w = w->nextInFocusChain()) {
        if (isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(this) && w->isEnabled() &&
            !w->focusProxy()) {
            stops.append(w);
        }
    }
    return stops;
}

// Returns true even without stops, because otherwise Tab would move on to the page behind.
bool BottomSheet::focusNextPrevChild(bool next) {
    const QList<QWidget*> stops = tabStops();
    if (stops.isEmpty()) {
        return true;
    }
    const qsizetype at = stops.indexOf(QApplication::focusWidget());
    const qsizetype count = stops.size();
    // Adding count - 1 steps back without going negative: with 3 stops, back from 0 gives (0 + 2)
    // % 3 = 2, and forward from 2 gives 0. Focus outside the list enters at the first or last
    // stop.
    const qsizetype to = at < 0 ? (next ? 0 : count - 1) : (at + (next ? 1 : count - 1)) % count;
    stops[to]->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
    return true;
}

void BottomSheet::setHeightFraction(qreal fraction) {
    m_fraction = qBound(kMinFraction, fraction, kMaxFraction);
    relayout();
}

void BottomSheet::dismiss() {
    if (!m_open)
        return;
    // Cleared first, so that a repeated call does nothing and onFocusChanged() doesn't pull back
    // the focus restored below.
    m_open = false;
    m_slide->stop();
    hide();
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    // Emitted before close(), which triggers the deletion, so directly connected slots still find
    // the sheet alive.
    Q_EMIT closed();
    close();
}

void BottomSheet::relayout() {
    const int h = height();
    const int panelHeight = qMax(0, qRound(m_fraction * h));
    const int width = qMin(kMaxWidth, this->width());
    // In a window 800 high at fraction 0.60 the panel is 480 high; the offset falls from 480 to 0
    // and its top rises from 800 to 320.
    const int offset = qRound((1 - m_slideProgress) * panelHeight);
    m_panel->setGeometry((this->width() - width) / 2, h - panelHeight + offset, width, panelHeight);
}

void BottomSheet::paintEvent(QPaintEvent*) {
    QPainter p(this);
    QColor scrim = currentThemeColors().scrim;
    scrim.setAlphaF(float(scrim.alphaF() * m_slideProgress));
    p.fillRect(rect(), scrim);
}

void BottomSheet::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::BackButton) {
        dismiss();
        return;
    }
    if (!m_panel->geometry().contains(event->position().toPoint())) {
        dismiss();
        return;
    }
    QWidget::mousePressEvent(event);
}

void BottomSheet::keyPressEvent(QKeyEvent* event) {
    if (isClosingKey(event)) {
        dismiss();
        return;
    }
    QWidget::keyPressEvent(event);
}

bool BottomSheet::event(QEvent* event) {
    // The keys that close the sheet are claimed before a shortcut of the page behind it (Escape and
    // Alt+Left close a pushed page) can take them.
    if (event->type() == QEvent::ShortcutOverride && m_open && isClosingKey(static_cast<QKeyEvent*>(event))) {
        // An accepted override makes Qt deliver the key as an ordinary press, which then reaches
        // keyPressEvent().
        event->accept();
        return true;
    }
    return QWidget::event(event);
}

// Controls inside the content aren't listed, so they handle their own presses; events they ignore
// travel up to the content and count here.
bool BottomSheet::handlesDragFrom(QObject* watched) const {
    return watched == m_panel || watched == m_scroll->viewport() || watched == m_content;
}

void BottomSheet::dragBy(qreal dy, bool allowBelowMinimum) {
    const qreal h = qMax(1, height());
    QScrollBar* bar = m_scroll->verticalScrollBar();
    if (dy > 0) {
        // At height 800 and fraction 0.60, a drag of 300 up grows the sheet by 280 to 0.95 and
        // scrolls the remaining 20.
        const qreal grow = qMin(dy, qMax(0.0, (kMaxFraction - m_fraction) * h));
        m_fraction += grow / h;
        const qreal rest = dy - grow;
        if (rest > 0)
            bar->setValue(bar->value() + qRound(rest));
    } else if (dy < 0) {
        // Downwards the order reverses: with the bar at 20, a drag of 100 scrolls back 20 and
        // lowers the sheet by 80.
        const qreal back = qMin(-dy, qreal(bar->value()));
        bar->setValue(bar->value() - qRound(back));
        const qreal rest = -dy - back;
        m_fraction -= rest / h;
        m_fraction = qMax(allowBelowMinimum ? 0.0 : kMinFraction, m_fraction);
    }
    m_fraction = qMin(m_fraction, kMaxFraction);
    relayout();
}

void BottomSheet::endDrag() {
    // Released below the lowest resting height: halfway to the bottom closes, above that it settles.
    if (m_fraction < kMinFraction) {
        // With a minimum of 0.25 the limit is 0.125: released at 0.10 the sheet closes, at 0.20 it
        // returns to 0.25.
        if (m_fraction < kMinFraction / 2) {
            dismiss();
            return;
        }
        m_fraction = kMinFraction;
        relayout();
    }
}

bool BottomSheet::eventFilter(QObject* watched, QEvent* event) {
    if (watched == m_host) {
        if (event->type() == QEvent::Resize && isVisible()) {
            setGeometry(m_host->rect());
            relayout();
        }
        // Host events are passed on, since the window still needs them itself.
        return QWidget::eventFilter(watched, event);
    }
    if (!m_open || !handlesDragFrom(watched))
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::BackButton) {
            dismiss();
            return true;
        }
        if (me->button() == Qt::LeftButton) {
            m_pressing = true;
            m_dragging = false;
            // Global coordinates are needed because the panel moves under the pointer during the
            // drag, which would shift local ones.
            m_pressY = m_lastDragY = me->globalPosition().y();
            return true;
        }
        break;
    }
    case QEvent::MouseMove: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (!m_pressing)
            break;
        const qreal y = me->globalPosition().y();
        // Small movements are swallowed but not lost: m_lastDragY stays at the press, so the first
        // real step covers the whole distance.
        if (!m_dragging && qAbs(y - m_pressY) < kDragThreshold)
            return true;
        m_dragging = true;
        dragBy(m_lastDragY - y, true);
        m_lastDragY = y;
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() != Qt::LeftButton || !m_pressing)
            break;
        m_pressing = false;
        if (m_dragging)
            endDrag();
        m_dragging = false;
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        const QPoint pixels = we->pixelDelta();
        // Without pixel deltas, an angle of 120 counts as 48 pixels.
        const qreal dy = !pixels.isNull() ? pixels.y() : we->angleDelta().y() / 120.0 * 48;
        // Wheel down reads further: raise the sheet first, then scroll.
        dragBy(-dy, false);
        return true;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

void BottomSheet::onFocusChanged(QWidget*, QWidget* now) {
    // Modal: the keyboard stays inside the sheet while it is open. Other windows (a dialog opened from
    // the sheet) keep theirs.
    if (!m_open || !now || now == this || isAncestorOf(now) || now->window() != window())
        return;
    // Queued so that the current focus change finishes first. The sheet may be dismissed
    // meanwhile, hence the second check of m_open; if it is destroyed, Qt drops the call.
    QMetaObject::invokeMethod(
        this,
        [this] {
            if (!m_open)
                return;
            const QList<QWidget*> stops = tabStops();
            if (stops.isEmpty())
                setFocus(Qt::TabFocusReason);
            else
                stops.first()->setFocus(Qt::TabFocusReason);
        },
        Qt::QueuedConnection);
}

} // namespace covenly
