#include "preview/PdfPageList.h"

#include "l10n/UiText.h"
#include "preview/RenderPass.h"

#include <QCoreApplication>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>
#include <QStyle>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

using namespace Qt::StringLiterals;

namespace covenly {
namespace {

// The page shadow: black at 34/255, 4 pixels down, blur radius 12 (a Gaussian of sigma 12 x 0.57735 +
// 0.5, the usual conversion from a blur radius).
constexpr int kShadowAlpha = 34;
constexpr double kShadowOffsetY = 4;
constexpr double kShadowSigma = 12 * 0.57735 + 0.5;
const double kShadowMargin = std::ceil(3 * kShadowSigma);

// The blurred edge of a box from 0 to length, at position x: a box blurred by a Gaussian is the
// difference of two error functions, and the blurred rectangle is the product of the two directions.
double blurredSpan(double x, double length) {
    const double scale = 1.0 / (kShadowSigma * std::sqrt(2.0));
    return 0.5 * (std::erf(x * scale) - std::erf((x - length) * scale));
}

} // namespace

PdfPageList::PdfPageList(QWidget* parent)
    : QWidget(parent)
    , scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    setFocusPolicy(Qt::ClickFocus);
    scrollBar_->setSingleStep(40);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] { update(); });
}

PdfPageList::~PdfPageList() {
    // Let a pass still running stop at its next page.
    latestGeneration_->store(-1);
}

void PdfPageList::setPdf(const QByteArray& bytes) {
    if (bytes.isSharedWith(bytes_) && bytes.size() == bytes_.size()) {
        return;
    }
    bytes_ = bytes;
    if (renderWidth_ > 0) {
        startPass(renderWidth_);
    }
    if (isVisible()) {
        layOut();
    }
}

int PdfPageList::layoutWidth() const {
    return std::clamp(width() - 2 * kPadding, 0, kMaxLayoutWidth);
}

double PdfPageList::renderPixelRatio() const {
    return std::min(devicePixelRatioF(), kMaxPixelRatio);
}

QRectF PdfPageList::pageBox(int index) const {
    const double w = layoutWidth();
    const double h = pageAspect_ * w;
    return {(width() - w) / 2.0, kPadding + index * (h + kPadding) - scrollBar_->value(), w, h};
}

double PdfPageList::contentHeight() const {
    if (pages_.isEmpty()) {
        return 0;
    }
    const double h = pageAspect_ * layoutWidth();
    return kPadding + pages_.size() * (h + kPadding) + kPadding;
}

void PdfPageList::layOut() {
    const int w = layoutWidth();
    if (std::abs(w - renderWidth_) > kRerenderThreshold) {
        renderWidth_ = w;
        startPass(w);
    }
    updateScrollRange();
    update();
}

void PdfPageList::startPass(int width) {
    const int generation = ++renderGeneration_;
    latestGeneration_->store(generation);
    std::shared_ptr<std::atomic<int>> latest = latestGeneration_;
    // The watcher is the list's child: its result comes as an event on this thread even when the pass
    // ended before the watcher was set (a one-page file on a busy machine does), so the signals never fire
    // inside setPdf or a resize, and a pass that outlives the list reports to nobody.
    auto* watcher = new QFutureWatcher<std::optional<RenderedPages>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation] {
        watcher->deleteLater();
        const QFuture<std::optional<RenderedPages>> pass = watcher->future();
        // A pass that threw (out of memory) is cancelled and has no result.
        std::optional<RenderedPages> rendered;
        if (!pass.isCanceled() && pass.resultCount() > 0) {
            rendered = pass.result();
        }
        const bool shown = rendered.has_value() && generation == renderGeneration_;
        if (shown) {
            // The old images go with the list they were in.
            pages_ = std::move(rendered->pages);
            pageAspect_ = rendered->pageAspect;
            updateScrollRange();
            update();
            Q_EMIT pagesReplaced();
        }
        Q_EMIT renderPassEnded(shown);
    });
    watcher->setFuture(startRenderPass(bytes_, width, renderPixelRatio(),
                                       [latest, generation] { return latest->load() != generation; }));
}

void PdfPageList::updateScrollRange() {
    const int maximum = std::max(0, static_cast<int>(std::ceil(contentHeight() - height())));
    scrollBar_->setRange(0, maximum);
    scrollBar_->setPageStep(std::max(1, height()));
    const int extent = style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, scrollBar_);
    // The bar lies over the right padding rather than narrowing the column.
    scrollBar_->setGeometry(width() - extent, 0, extent, height());
    scrollBar_->setVisible(maximum > 0);
}

const QImage& PdfPageList::shadowFor(const QSizeF& box, double pixelRatio) {
    if (box == shadowBox_ && pixelRatio == shadowRatio_ && !shadow_.isNull()) {
        return shadow_;
    }
    const double m = kShadowMargin;
    const int pixelWidth = std::max(1, static_cast<int>(std::ceil((box.width() + 2 * m) * pixelRatio)));
    const int pixelHeight = std::max(1, static_cast<int>(std::ceil((box.height() + 2 * m) * pixelRatio)));
    std::vector<double> across(pixelWidth);
    std::vector<double> down(pixelHeight);
    for (int x = 0; x < pixelWidth; ++x) {
        across[x] = blurredSpan((x + 0.5) / pixelRatio - m, box.width());
    }
    for (int y = 0; y < pixelHeight; ++y) {
        down[y] = blurredSpan((y + 0.5) / pixelRatio - m, box.height());
    }
    QImage shadow(pixelWidth, pixelHeight, QImage::Format_ARGB32_Premultiplied);
    for (int y = 0; y < pixelHeight; ++y) {
        auto* line = reinterpret_cast<QRgb*>(shadow.scanLine(y));
        for (int x = 0; x < pixelWidth; ++x) {
            const int alpha = static_cast<int>(std::lround(kShadowAlpha * across[x] * down[y]));
            line[x] = qRgba(0, 0, 0, alpha);
        }
    }
    shadow_ = std::move(shadow);
    shadowBox_ = box;
    shadowRatio_ = pixelRatio;
    return shadow_;
}

void PdfPageList::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void PdfPageList::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    layOut();
}

void PdfPageList::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    if (pages_.isEmpty()) {
        painter.setPen(palette().color(QPalette::WindowText));
        painter.drawText(rect(), Qt::AlignCenter, uiText(u"Preparing preview…"_s));
        return;
    }
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double m = kShadowMargin;
    for (qsizetype i = 0; i < pages_.size(); ++i) {
        const QRectF box = pageBox(static_cast<int>(i));
        const QRectF shadowRect = box.translated(0, kShadowOffsetY).adjusted(-m, -m, m, m);
        if (!shadowRect.intersects(event->rect())) {
            continue;
        }
        painter.drawImage(shadowRect, shadowFor(box.size(), devicePixelRatioF()));
        painter.fillRect(box, Qt::white);
        painter.drawImage(box, pages_.at(i));
    }
}

void PdfPageList::wheelEvent(QWheelEvent* event) {
    if (scrollBar_->isVisible()) {
        QCoreApplication::sendEvent(scrollBar_, event);
    } else {
        event->ignore();
    }
}

void PdfPageList::keyPressEvent(QKeyEvent* event) {
    switch (event->key()) {
    case Qt::Key_PageDown:
        scrollBar_->triggerAction(QAbstractSlider::SliderPageStepAdd);
        break;
    case Qt::Key_PageUp:
        scrollBar_->triggerAction(QAbstractSlider::SliderPageStepSub);
        break;
    case Qt::Key_Down:
        scrollBar_->triggerAction(QAbstractSlider::SliderSingleStepAdd);
        break;
    case Qt::Key_Up:
        scrollBar_->triggerAction(QAbstractSlider::SliderSingleStepSub);
        break;
    case Qt::Key_Home:
        scrollBar_->triggerAction(QAbstractSlider::SliderToMinimum);
        break;
    case Qt::Key_End:
        scrollBar_->triggerAction(QAbstractSlider::SliderToMaximum);
        break;
    default:
        QWidget::keyPressEvent(event);
    }
}

} // namespace covenly
