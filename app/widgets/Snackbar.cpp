#include "widgets/Snackbar.h"

#include "shell/Theme.h"
#include "widgets/ThemeEvents.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QTimer>

namespace covenly {

namespace {
constexpr int kMaxWidth = 560;
constexpr int kMargin = 16;
const char* kObjectName = "covenlySnackbar";
} // namespace

Snackbar::Snackbar(QWidget* host, const QString& text, int durationMs)
    : QWidget(host)
    , m_label(new QLabel(text, this))
    , m_timer(new QTimer(this)) {
    setObjectName(QString::fromLatin1(kObjectName));
    setAttribute(Qt::WA_DeleteOnClose);
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    m_label->setWordWrap(true);
    m_label->setTextFormat(Qt::PlainText);
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 14);
    layout->addWidget(m_label);
    setAccessibleName(text);
    m_timer->setSingleShot(true);
    m_timer->setTimerType(Qt::PreciseTimer); // a coarse timer may end the message up to 5 % early
    m_timer->setInterval(durationMs);
    connect(m_timer, &QTimer::timeout, this, &Snackbar::dismiss);
    host->installEventFilter(this);
    QPalette pal = m_label->palette();
    pal.setColor(QPalette::WindowText, currentThemeColors().inverseOnSurface);
    m_label->setPalette(pal);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(currentThemeColors().inverseOnSurface.name()));
}

Snackbar* Snackbar::current(QWidget* window) {
    if (!window)
        return nullptr;
    QWidget* host = window->window();
    const auto all =
        host->findChildren<Snackbar*>(QString::fromLatin1(kObjectName), Qt::FindDirectChildrenOnly);
    for (Snackbar* s : all)
        if (s->isVisible())
            return s;
    return nullptr;
}

Snackbar* Snackbar::show(QWidget* window, const QString& text, int durationMs) {
    if (!window)
        return nullptr;
    QWidget* host = window->window();
    if (Snackbar* previous = current(host))
        previous->dismiss();
    auto* bar = new Snackbar(host, text, durationMs);
    bar->place();
    bar->QWidget::show();
    bar->raise();
    bar->m_timer->start();
    return bar;
}

QString Snackbar::text() const {
    return m_label->text();
}

void Snackbar::dismiss() {
    m_timer->stop();
    hide();
    close();
}

void Snackbar::place() {
    QWidget* host = parentWidget();
    if (!host)
        return;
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
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 1, 0, 0), 8, 8);
    p.setBrush(currentThemeColors().inverseSurface);
    p.drawRoundedRect(QRectF(rect()).adjusted(0, 0, 0, -1), 8, 8);
}

bool Snackbar::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        place();
    return QWidget::eventFilter(watched, event);
}

bool Snackbar::event(QEvent* event) {
    if (isThemeChangeEvent(event) && event->type() != QEvent::StyleChange) {
        m_label->setStyleSheet(
            QStringLiteral("color: %1;").arg(currentThemeColors().inverseOnSurface.name()));
        update();
    }
    return QWidget::event(event);
}

} // namespace covenly
