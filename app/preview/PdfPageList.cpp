#include "preview/PdfPageList.h"

#include "preview/RenderPass.h"
#include "text/UiText.h"
#include "theme/FocusRing.h"
#include "theme/Theme.h"
#include "widgets/AccessibleWidgets.h"

#include <QAccessible>
#include <QAccessibleWidget>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QPointer>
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

// One page of the list: a picture named by its place, its text as the description.
class PageAccessible : public DrawnItemAccessible {
public:
    PageAccessible(PdfPageList* list, int index)
        : DrawnItemAccessible(list)
        , list_(list)
        , index_(index) {}

    bool isValid() const override { return list_ && index_ < list_->pageCount(); }
    QString text(QAccessible::Text t) const override {
        if (!isValid()) {
            return {};
        }
        if (t == QAccessible::Name) {
            return uiText(u"Page {n} of {count}"_s, {{u"n"_s, QString::number(index_ + 1)},
                                                     {u"count"_s, QString::number(list_->pageCount())}});
        }
        return t == QAccessible::Description ? list_->pageText(index_) : QString();
    }
    QRect rect() const override {
        if (!isValid()) {
            return {};
        }
        const QRect box = list_->pageBox(index_).toAlignedRect().intersected(list_->rect());
        return {list_->mapToGlobal(box.topLeft()), box.size()};
    }
    QAccessible::Role role() const override { return QAccessible::Graphic; }
    QAccessible::State state() const override {
        QAccessible::State s;
        s.invalid = !isValid();
        s.readOnly = true;
        s.invisible = !isValid() || rect().isEmpty();
        s.offscreen = s.invisible;
        return s;
    }

private:
    QPointer<PdfPageList> list_;
    int index_;
};

// The list, with its pages as children.
class PageListAccessible : public QAccessibleWidget {
public:
    explicit PageListAccessible(PdfPageList* list)
        : QAccessibleWidget(list, QAccessible::List)
        , pages_([list](int index) { return new PageAccessible(list, index); }) {}

    PdfPageList* list() const { return static_cast<PdfPageList*>(widget()); }
    int childCount() const override { return list()->pageCount(); }
    QAccessibleInterface* child(int index) const override { return pages_.item(index, childCount()); }
    int indexOfChild(const QAccessibleInterface* child) const override { return pages_.indexOf(child); }

private:
    mutable DrawnItems pages_;
};

QAccessibleInterface* pageListFactory(const QString& className, QObject* object) {
    if (className == QLatin1StringView(PdfPageList::staticMetaObject.className())) {
        return new PageListAccessible(static_cast<PdfPageList*>(object));
    }
    return nullptr;
}

} // namespace

PdfPageList::PdfPageList(QWidget* parent)
    : QWidget(parent)
    , scrollBar_(new QScrollBar(Qt::Vertical, this)) {
    // Tab reaches the pages, and the arrow and page keys scroll them.
    setFocusPolicy(Qt::StrongFocus);
    static const bool factoryInstalled = [] {
        QAccessible::installFactory(pageListFactory);
        return true;
    }();
    Q_UNUSED(factoryInstalled);
    setAccessibleName(uiText(u"Preview"_s));
    scrollBar_->setSingleStep(40);
    scrollBar_->hide();
    connect(scrollBar_, &QScrollBar::valueChanged, this, [this] {
        updateSharpPages();
        update();
    });
}

PdfPageList::~PdfPageList() {
    // Let a pass still running stop at its next page, skip the page renders queued, and close the
    // documents the rasteriser keeps open for this list.
    latestGeneration_->store(-1);
    window_->close();
    releasePreviewDocument(bytes_);
    if (!shownBytes_.isSharedWith(bytes_)) {
        releasePreviewDocument(shownBytes_);
    }
}

QList<QImage> PdfPageList::pages() const {
    QList<QImage> shown;
    shown.reserve(pages_.size());
    for (const Page& page : pages_) {
        shown.append(page.sharp.isNull() ? page.thumbnail : page.sharp);
    }
    return shown;
}

QString PdfPageList::pageText(int index) const {
    return index >= 0 && index < pages_.size() ? pages_.at(index).text : QString();
}

bool PdfPageList::isPageSharp(int index) const {
    return index >= 0 && index < pages_.size() && !pages_.at(index).sharp.isNull();
}

int PdfPageList::sharpPageCount() const {
    return static_cast<int>(
        std::count_if(pages_.begin(), pages_.end(), [](const Page& page) { return !page.sharp.isNull(); }));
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
    updateScrollRange();
    if (std::abs(w - renderWidth_) > kRerenderThreshold) {
        renderWidth_ = w;
        startPass(w);
    }
    updateSharpPages();
    update();
}

void PdfPageList::startPass(int width) {
    // Published before the pass starts, so that it draws sharp what the view shows.
    publishPageWindow();
    const int generation = ++renderGeneration_;
    latestGeneration_->store(generation);
    std::shared_ptr<std::atomic<int>> latest = latestGeneration_;
    // The watcher is the list's child: its result comes as an event on this thread even when the pass
    // ended before the watcher was set (a one-page file on a busy machine does), so the signals never fire
    // inside setPdf or a resize, and a pass that outlives the list reports to nobody.
    const double pixelRatio = renderPixelRatio();
    auto* watcher = new QFutureWatcher<std::optional<RenderedPages>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, width, pixelRatio] {
        watcher->deleteLater();
        const QFuture<std::optional<RenderedPages>> pass = watcher->future();
        // A pass that threw (out of memory) is cancelled and has no result.
        std::optional<RenderedPages> rendered;
        if (!pass.isCanceled() && pass.resultCount() > 0) {
            rendered = pass.result();
        }
        --passesRunning_;
        const bool shown = rendered.has_value() && generation == renderGeneration_;
        if (shown) {
            showPass(generation, width, pixelRatio, std::move(*rendered));
        }
        // After a failed pass the pages shown before may want their full-size images.
        updateSharpPages();
        if (shown) {
            Q_EMIT pagesReplaced();
        }
        Q_EMIT renderPassEnded(shown);
    });
    ++passesRunning_;
    std::shared_ptr<SharedPageWindow> window = window_;
    watcher->setFuture(startRenderPass(
        bytes_, width, pixelRatio, [latest, generation] { return latest->load() != generation; },
        [window](int index) { return window->isNear(index); }));
}

void PdfPageList::showPass(int generation, int width, double pixelRatio, RenderedPages&& rendered) {
    // The old images go with the list they were in.
    QList<Page> pages;
    pages.reserve(rendered.pages.size());
    for (qsizetype i = 0; i < rendered.pages.size(); ++i) {
        pages.append({std::move(rendered.pages[i]), std::move(rendered.thumbnails[i]),
                      i < rendered.texts.size() ? rendered.texts[i] : QString()});
    }
    pages_ = std::move(pages);
    if (QAccessible::isActive()) {
        QAccessibleEvent changed(this, QAccessible::ObjectReorder);
        QAccessible::updateAccessibility(&changed);
    }
    pageAspect_ = rendered.pageAspect;
    shownBytes_ = bytes_;
    shownGeneration_ = generation;
    shownWidth_ = width;
    shownRatio_ = pixelRatio;
    requested_.clear();
    updateScrollRange();
    update();
}

PageRange PdfPageList::pagesWithin(double margin) const {
    const double view = std::max(1, height());
    return pagesNear(scrollBar_->value(), view, margin * view, pageAspect_ * layoutWidth(), kPadding,
                     pages_.isEmpty() ? -1 : pageCount());
}

void PdfPageList::publishPageWindow() {
    window_->publish(pagesWithin(kNearViews), pagesWithin(kKeptViews));
}

void PdfPageList::updateSharpPages() {
    const PageRange near = pagesWithin(kNearViews);
    const PageRange keep = pagesWithin(kKeptViews);
    window_->publish(near, keep);
    for (int i = 0; i < pageCount(); ++i) {
        if (!keep.contains(i) && !pages_[i].sharp.isNull()) {
            pages_[i].sharp = QImage();
        }
    }
    // A pass under way draws the near pages itself; the shown ones would be replaced.
    if (passesRunning_ > 0 || near.isEmpty() || pages_.isEmpty()) {
        return;
    }
    // The pages in view first, then outwards from them.
    const PageRange inView = pagesWithin(0);
    for (int i = inView.first; i <= inView.last; ++i) {
        requestSharpPage(i);
    }
    for (int step = 1; inView.last + step <= near.last || inView.first - step >= near.first; ++step) {
        if (near.contains(inView.last + step)) {
            requestSharpPage(inView.last + step);
        }
        if (near.contains(inView.first - step)) {
            requestSharpPage(inView.first - step);
        }
    }
}

void PdfPageList::requestSharpPage(int index) {
    if (index < 0 || index >= pageCount() || !pages_[index].sharp.isNull() || requested_.contains(index)) {
        return;
    }
    requested_.insert(index);
    const int generation = shownGeneration_;
    auto* watcher = new QFutureWatcher<std::optional<QImage>>(this);
    connect(watcher, &QFutureWatcherBase::finished, this, [this, watcher, generation, index] {
        watcher->deleteLater();
        if (generation != shownGeneration_) {
            return; // drawn for pages that have since been replaced
        }
        requested_.remove(index);
        const QFuture<std::optional<QImage>> render = watcher->future();
        std::optional<QImage> page;
        if (!render.isCanceled() && render.resultCount() > 0) {
            page = render.result();
        }
        if (!page) {
            // Skipped as out of reach when its turn came: the view may have come back since.
            updateSharpPages();
        } else if (!page->isNull() && index < pageCount() && window_->isKept(index)) {
            pages_[index].sharp = std::move(*page);
            update();
            Q_EMIT pageSharpened(index);
        }
        // A page that cannot be drawn keeps its thumbnail.
    });
    std::shared_ptr<SharedPageWindow> window = window_;
    watcher->setFuture(startPageRender(shownBytes_, index, shownWidth_, shownRatio_,
                                       [window, index] { return window->isKept(index); }));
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
    } else {
        paintPages(painter, event->rect());
    }
    if (showsFocusRing(this)) {
        // Around the whole view, over the pages' edges: the list itself is what has the focus.
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(currentThemeColors().primary, 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawRoundedRect(QRectF(rect()).adjusted(1, 1, -1, -1), kControlRadius, kControlRadius);
    }
}

void PdfPageList::paintPages(QPainter& painter, const QRect& exposed) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    const double m = kShadowMargin;
    for (qsizetype i = 0; i < pages_.size(); ++i) {
        const QRectF box = pageBox(static_cast<int>(i));
        const QRectF shadowRect = box.translated(0, kShadowOffsetY).adjusted(-m, -m, m, m);
        if (!shadowRect.intersects(exposed)) {
            continue;
        }
        painter.drawImage(shadowRect, shadowFor(box.size(), devicePixelRatioF()));
        painter.fillRect(box, Qt::white);
        const Page& page = pages_.at(i);
        painter.drawImage(box, page.sharp.isNull() ? page.thumbnail : page.sharp);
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
