#pragma once

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QWidget>

#include <atomic>
#include <memory>

class QScrollBar;

namespace covenly {

// A scrolling column of the pages of one PDF, drawn by the rasteriser on its worker thread. The pages
// are laid out at most 760 logical pixels wide; they are drawn anew only when that width changes by more
// than 20 pixels or new bytes arrive, and in between the last images are stretched to the boxes. Only
// the newest render pass is ever shown; a refused PDF or a failed pass leaves the shown pages as they are.
// Every pass that starts ends with renderPassEnded, always later from the event loop, never inside the
// call that started it.
class PdfPageList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLayoutWidth = 760;
    static constexpr int kPadding = 16;
    static constexpr int kRerenderThreshold = 20;
    static constexpr double kMaxPixelRatio = 2.0;

    explicit PdfPageList(QWidget* parent = nullptr);
    ~PdfPageList() override;

    // Shows these bytes. A bytes object that is not the one shown (even with equal content) starts a
    // render pass; the one already shown does nothing.
    void setPdf(const QByteArray& bytes);
    const QByteArray& pdf() const { return bytes_; }

    // The width the page boxes have now: the widget's width less the padding, at most 760.
    int layoutWidth() const;
    // The layout width of the last render pass requested, and the number of passes requested.
    int renderWidth() const { return renderWidth_; }
    int renderGeneration() const { return renderGeneration_; }
    double pageAspect() const { return pageAspect_; }
    const QList<QImage>& pages() const { return pages_; }
    // A page's box in widget coordinates, for the current scroll position.
    QRectF pageBox(int index) const;
    QScrollBar* scrollBar() const { return scrollBar_; }

    // The pixel ratio passes render at: the window's, at most 2.
    double renderPixelRatio() const;

Q_SIGNALS:
    // New page images are shown.
    void pagesReplaced();
    // A render pass ended; shown tells whether its pages replaced the ones shown.
    void renderPassEnded(bool shown);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    void layOut();
    void startPass(int width);
    void updateScrollRange();
    double contentHeight() const;
    const QImage& shadowFor(const QSizeF& box, double pixelRatio);

    QByteArray bytes_;
    QList<QImage> pages_;
    double pageAspect_ = 842.0 / 595.0;
    int renderGeneration_ = 0;
    int renderWidth_ = 0;
    // The newest generation, read by the worker to stop an outdated pass early.
    std::shared_ptr<std::atomic<int>> latestGeneration_ = std::make_shared<std::atomic<int>>(0);
    QScrollBar* scrollBar_;
    QImage shadow_;
    QSizeF shadowBox_;
    double shadowRatio_ = 0;
};

} // namespace covenly
