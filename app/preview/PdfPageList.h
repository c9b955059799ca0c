#pragma once

#include "preview/PageWindow.h"

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSet>
#include <QWidget>

#include <atomic>
#include <memory>

class QPainter;
class QScrollBar;

namespace covenly {

struct RenderedPages;

// A scrolling column of the pages of one PDF, drawn by the rasteriser on its worker thread. The pages
// are laid out at most 760 logical pixels wide; they are drawn anew only when that width changes by more
// than 20 pixels or new bytes arrive, and in between the last images are stretched to the boxes. Only
// the newest render pass is ever shown; a refused PDF or a failed pass leaves the shown pages as they are.
// Every pass that starts ends with renderPassEnded, always later from the event loop, never inside the
// call that started it.
//
// Memory does not grow with the page count: only the pages in or near the view (one view height above
// and below) are held at full size, the others as a thumbnail a quarter as wide, stretched to their box.
// A page coming near is drawn at full size on the rasteriser's thread before it scrolls into view; a
// page more than two view heights away goes back to its thumbnail.
class PdfPageList : public QWidget {
    Q_OBJECT

public:
    static constexpr int kMaxLayoutWidth = 760;
    static constexpr int kPadding = 16;
    static constexpr int kRerenderThreshold = 20;
    static constexpr double kMaxPixelRatio = 2.0;
    // How far from the view, in view heights, pages are drawn at full size ahead of being seen, and
    // how far they may go before they are let go again.
    static constexpr double kNearViews = 1.0;
    static constexpr double kKeptViews = 2.0;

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
    // The image shown for each page: its full-size image where one is held, else its thumbnail.
    QList<QImage> pages() const;
    int pageCount() const { return static_cast<int>(pages_.size()); }
    // The text of a shown page, as the PDF holds it; assistive technology reads it as the page's
    // description (each page is a child of the list there, named "Page 2 of 5").
    QString pageText(int index) const;
    // Whether page index is held at full size, and how many are.
    bool isPageSharp(int index) const;
    int sharpPageCount() const;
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
    // A page shown as a thumbnail now has its full-size image.
    void pageSharpened(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    struct Page {
        QImage sharp; // null while only the thumbnail is held
        QImage thumbnail;
        QString text;
    };

    void layOut();
    void paintPages(QPainter& painter, const QRect& exposed);
    void startPass(int width);
    void showPass(int generation, int width, double pixelRatio, RenderedPages&& rendered);
    // The pages within margin view heights of the view.
    PageRange pagesWithin(double margin) const;
    void publishPageWindow();
    // Publishes which pages the view wants sharp, lets go of the full-size images out of reach and asks
    // the rasteriser for the near ones not held.
    void updateSharpPages();
    void requestSharpPage(int index);
    void updateScrollRange();
    double contentHeight() const;
    const QImage& shadowFor(const QSizeF& box, double pixelRatio);

    QByteArray bytes_;
    QList<Page> pages_;
    // What the shown pages were drawn from: page renders use the same bytes, width and ratio.
    QByteArray shownBytes_;
    int shownGeneration_ = 0;
    int shownWidth_ = 0;
    double shownRatio_ = 1;
    // Pages of the shown pass asked of the rasteriser and not yet back.
    QSet<int> requested_;
    int passesRunning_ = 0;
    std::shared_ptr<SharedPageWindow> window_ = std::make_shared<SharedPageWindow>();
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
