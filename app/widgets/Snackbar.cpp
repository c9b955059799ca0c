/*
 * Puts a short message over the bottom of a top-level window and takes it away by timer, key or
 * button. The longer show() replaces the visible message, builds the new one, places it and starts
 * its timer before showing it. Pointer and focus changes both end in holdWhileInUse(), which
 * pauses or restarts that timer. Timeout, Escape, an action and a replacement all go through
 * dismiss(), which hides first and leaves the deletion to the event loop, so a hidden message can
 * still exist for a while.
 */
#include "widgets/Snackbar.h"

#include "theme/TextRole.h"
#include "theme/Theme.h"
#include "theme/ThemeEvents.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QShortcut>
#include <QVBoxLayout>

#include <memory>

namespace covenly {

namespace {
constexpr int kMaxWidth = 560;
constexpr int kMargin = 16;
const char* kObjectName = "covenlySnackbar";

// QColor::name() leaves the alpha out, so translucent fills are written as rgba() text, with alpha
// as a fraction from 0 to 1.
QString rgba(const QColor& color, double alpha) {
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(color.red())
        .arg(color.green())
        .arg(color.blue())
        .arg(alpha);
}
} // namespace

Snackbar::Snackbar(QWidget* host, const QString& text, QList<SnackbarAction> actions, int durationMs)
    : QWidget(host)
    // Read in the interface's direction and wrapped between phrases, as every label.
    , m_label(new QLabel(asLabelText(text), this))
    , m_timer([this] { dismiss(); })
    , m_duration(durationMs) {
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Wrapping makes the height depend on the width, which is why place() asks for
    // heightForWidth().
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 14, 16, 14);
    column->setSpacing(6);
    auto* row = new QHBoxLayout;
    row->addWidget(m_label, 1); // the text takes the room, a button beside it its own width
    column->addLayout(row);
    if (actions.size() == 1) {
        row->addWidget(addAction(std::move(actions.first())), 0, Qt::AlignVCenter);
    } else if (!actions.isEmpty()) {
        // Two texts beside a long message would leave it a narrow column: they get a row of their own.
        auto* buttons = new QHBoxLayout;
        buttons->addStretch(1);
        for (SnackbarAction& action : actions) {
            buttons->addWidget(addAction(std::move(action)));
        }
        column->addLayout(buttons);
    }
    setAccessibleName(text);
    // focusActions() takes the first button unchecked, so its key is bound only when there is one.
    if (!m_actions.isEmpty()) {
        // The actions sit at the end of the window's Tab order; a key brings the focus there at once.
        auto* reach = new QShortcut(reachKey(), this);
        reach->setContext(Qt::WindowShortcut);
        connect(reach, &QShortcut::activated, this, &Snackbar::focusActions);
        auto* back = new QShortcut(QKeySequence(Qt::Key_Escape), this);
        // Escape counts only while the focus is inside the message; elsewhere in the window it
        // keeps its usual meaning.
        back->setContext(Qt::WidgetWithChildrenShortcut);
        connect(back, &QShortcut::activated, this, &Snackbar::dismiss);
    }
    connect(qApp, &QApplication::focusChanged, this, &Snackbar::holdWhileInUse);
    host->installEventFilter(this);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, currentThemeColors().inverseOnSurface);
    m_label->setPalette(pal);
    // Comes after the addAction() calls, since it styles the buttons already in m_actions.
    applyColors();
}

QPushButton* Snackbar::addAction(SnackbarAction action) {
    auto* button = new QPushButton(action.text, this);
    button->setObjectName(QStringLiteral("snackbarAction"));
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoDefault(true); // Return presses the focused action, outside a dialog too
    m_actions.append(button);
    // The click and the key each keep a copy of the lambda; the shared pointer lets both use one
    // function object.
    auto run = std::make_shared<std::function<void()>>(std::move(action.run));
    const auto trigger = [this, run] {
        // Once only: a second click or key press before the deferred deletion finds the message hidden.
        if (isHidden()) {
            return;
        }
        // Dismissing first gives the focus back before the action runs, so the action may move it
        // or show a new message without this one interfering.
        dismiss();
        (*run)();
    };
    connect(button, &QPushButton::clicked, this, trigger);
    if (!action.key.isEmpty()) {
        // Window-wide while the message shows; a focused text field claims its own editing keys first.
        auto* shortcut = new QShortcut(action.key, this);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, trigger);
    }
    return button;
}

void Snackbar::applyColors() {
    const ThemeColors& c = currentThemeColors();
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(c.inverseOnSurface.name()));
    for (QPushButton* button : m_actions) {
        button->setStyleSheet(
            QStringLiteral("QPushButton { color: %1; background: transparent; border: none;"
                           " padding: 0 12px; font-weight: 600; }"
                           "QPushButton:hover { background: %2; }"
                           "QPushButton:pressed { background: %3; }"
                           "QPushButton[focusRing=\"true\"]:focus { border: 2px solid %1; }")
                .arg(c.inversePrimary.name(), rgba(c.inversePrimary, 0.12), rgba(c.inversePrimary, 0.2)));
    }
}

Snackbar* Snackbar::current(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* host = window->window();
    const auto all =
        host->findChildren<Snackbar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
    // A dismissed message stays a child of the window until its deferred deletion, so visibility
    // decides, not mere presence.
    for (Snackbar* s : all)
        if (s->isVisible())
            return s;
    return nullptr;
}

Snackbar* Snackbar::show(QWidget* window, const QString& text, int durationMs) {
    return show(window, text, {}, durationMs);
}

Snackbar* Snackbar::show(QWidget* window, const QString& text, QList<SnackbarAction> actions,
                         int durationMs) {
    if (!window)
        return nullptr;
    QWidget* host = window->window();
    if (Snackbar* previous = current(host))
        previous->dismiss();
    auto* bar = new Snackbar(host, text, std::move(actions), durationMs);
    bar->place();
    // Running before it shows, so that a pointer already over the spot holds it from the start.
    bar->m_timer.start(bar->m_duration);
    // Qualified because the static show() overloads hide the inherited one.
    bar->QWidget::show();
    bar->raise();
    return bar;
}

QString Snackbar::text() const {
    return fromLabelText(m_label->text());
}

void Snackbar::dismiss() {
    m_timer.stop();
    // Read before hide(), which takes the focus away from a hidden button.
    const bool hadFocus = isAncestorOf(QApplication::focusWidget());
    hide();
    close();
    // The focus goes back only if the message still had it and the earlier widget still exists;
    // someone who has moved on is not pulled back.
    if (hadFocus && m_focusBefore) {
        m_focusBefore->setFocus(Qt::OtherFocusReason);
    }
}

void Snackbar::focusActions() {
    QWidget* focused = QApplication::focusWidget();
    // Pressing the key again inside the message must not record one of its own buttons as the
    // place to return to.
    if (!isAncestorOf(focused)) {
        m_focusBefore = focused;
    }
    m_actions.first()->setFocus(Qt::ShortcutFocusReason);
}

// Acts only when the in-use state changes, so tabbing between two buttons leaves the timer alone.
// A message held with 7000 ms left gets 7000 again; one held with 500 left gets 4000.
void Snackbar::holdWhileInUse() {
    if (isHidden()) {
        return;
    }
    const bool inUse = m_pointerInside || isAncestorOf(QApplication::focusWidget());
    if (inUse && !m_held) {
        // The remaining time has to be read while the timer still runs.
        m_leftWhenHeld = m_timer.remaining();
        m_timer.stop();
    } else if (!inUse && m_held) {
        // Time to read it again before it goes, however little was left when it was taken up.
        m_timer.start(std::max(m_leftWhenHeld, std::chrono::milliseconds(kDefaultDurationMs)));
    }
    m_held = inUse;
}

void Snackbar::place() {
    QWidget* host = parentWidget();
    if (!host)
        return;
    // A host 1000 wide gives the full 560 at x 220; one 400 wide gives 368 at x 16.
    const int width = qMin(kMaxWidth, host->width() - 2 * kMargin);
    const int height = heightForWidth(width) > 0 ? heightForWidth(width) : sizeHint().height();
    setGeometry((host->width() - width) / 2, host->height() - height - kMargin, width, height);
}

void Snackbar::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    QColor shadow(0, 0, 0, 40);
    p.setBrush(shadow);
    // The shadow starts one pixel lower and the body ends one pixel higher, so a thin dark edge
    // shows below the body.
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, 0), 8, 8);
    p.setBrush(currentThemeColors().inverseSurface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1), 8, 8);
}

bool Snackbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    // The resize is only observed; the host still handles it itself.
    return QWidget::eventFilter(watched, event);
}

bool Snackbar::event(QEvent* event) {
    if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
        // Set before holdWhileInUse() reads it. Moving onto a child button sends the message no
        // Leave, so it still counts as inside.
        m_pointerInside = event->type() == QEvent::Enter;
        holdWhileInUse();
    }
    if (isThemeChangeEvent(event) && event->type() != QEvent::StyleChange) {
        // Style sheets hold fixed colour values and must be written anew, while paintEvent() reads
        // the theme at each repaint.
        applyColors();
        update();
    }
    return QWidget::event(event);
}

} // namespace covenly
