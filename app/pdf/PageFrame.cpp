#include "pdf/PageFrame.h"

#include "pdf/layout/Box.h"
#include "pdf/layout/Flex.h"
#include "pdf/layout/Text.h"

#include <cairo.h>

#include <QTextBoundaryFinder>

#include <algorithm>

namespace covenly {

using namespace Qt::StringLiterals;
using layout::Color;

layout::PageSection pageFrame(const PdfTheme& theme) {
    layout::PageSection section;
    section.format.margins = {50, 48, 50, 56};
    const Color accent = theme.accent;
    const PdfTemplate templ = theme.templ;
    section.firstPageBackground = [accent, templ](cairo_t* cr, const layout::PageFormat& format) {
        cairo_set_source_rgb(cr, accent.r, accent.g, accent.b);
        switch (templ) {
        case PdfTemplate::Classic:
            cairo_rectangle(cr, 0, 0, format.width, 7);
            break;
        case PdfTemplate::Modern:
            cairo_rectangle(cr, format.width - 208.3465, 0, 208.3465, 12);
            break;
        case PdfTemplate::Minimal:
            cairo_rectangle(cr, 0, 0, format.width, 2);
            break;
        }
        cairo_fill(cr);
    };
    return section;
}

QString pagePart(int pageNumber, int pageCount) {
    if (pageCount < 2)
        return {};
    return u"   \u00b7   Page "_s + QString::number(pageNumber) + u" of "_s + QString::number(pageCount);
}

namespace {

// The left text's first word and an ellipsis: what it keeps when the right text needs the room. The
// shaper cuts a text before the spaces that follow the last word it keeps, so those count too.
QString firstWordShortened(const QString& text) {
    QTextBoundaryFinder words(QTextBoundaryFinder::Word, text);
    qsizetype end = words.toNextBoundary();
    while (end > 0 && !(words.boundaryReasons() & QTextBoundaryFinder::EndOfItem))
        end = words.toNextBoundary();
    while (end > 0 && end < text.size() && text.at(end).isSpace())
        end = words.toNextBoundary();
    return end < 0 || end >= text.size() ? text : text.left(end) + u'\u2026';
}

// The footer's line: the left text, one line that gives way with an ellipsis down to its first word; the
// right text flush right, wrapping when the two do not fit beside each other; and the page part after
// the right text's last line, never divided.
class FooterLine : public layout::Node {
public:
    FooterLine(layout::NodePtr left, layout::NodePtr leftKept, layout::NodePtr right,
               layout::NodePtr pagePart)
        : left_(std::move(left))
        , leftKept_(std::move(leftKept))
        , right_(std::move(right))
        , pagePart_(std::move(pagePart)) {}

    double intrinsicWidth(layout::LayoutContext& ctx) override {
        return left_->intrinsicWidth(ctx) + kGap + right_->intrinsicWidth(ctx) +
               pagePart_->intrinsicWidth(ctx);
    }

    layout::Size layout(layout::LayoutContext& ctx, double maxWidth) override {
        width_ = maxWidth;
        pageWidth_ = pagePart_->intrinsicWidth(ctx);
        const double kept = std::min(left_->intrinsicWidth(ctx), leftKept_->intrinsicWidth(ctx));
        const double rightRoom = std::max(0.0, maxWidth - kGap - pageWidth_ - kept);
        const double rightWidth = std::min(right_->intrinsicWidth(ctx), rightRoom);
        rightSize_ = {rightWidth, right_->layout(ctx, rightWidth).height};
        pageHeight_ = pagePart_->layout(ctx, pageWidth_).height;
        // No wider than itself, so that a name that starts right to left still sits at the left edge.
        const double leftRoom = std::max(0.0, maxWidth - kGap - rightWidth - pageWidth_);
        leftHeight_ = left_->layout(ctx, std::min(left_->intrinsicWidth(ctx), leftRoom)).height;
        height_ = std::max({leftHeight_, rightSize_.height, pageHeight_});
        return {maxWidth, height_};
    }

    void paint(cairo_t* cr, double x, double y) const override {
        left_->paint(cr, x, y + (height_ - leftHeight_) / 2);
        const double rightTop = y + (height_ - rightSize_.height) / 2;
        const double pageLeft = x + width_ - pageWidth_;
        right_->paint(cr, pageLeft - rightSize_.width, rightTop);
        pagePart_->paint(cr, pageLeft, rightTop + rightSize_.height - pageHeight_);
    }

private:
    static constexpr double kGap = 12; // between the two texts, in every script

    layout::NodePtr left_;
    layout::NodePtr leftKept_;
    layout::NodePtr right_;
    layout::NodePtr pagePart_;
    double width_ = 0;
    double pageWidth_ = 0;
    layout::Size rightSize_;
    double pageHeight_ = 0;
    double leftHeight_ = 0;
    double height_ = 0;
};

} // namespace

layout::NodePtr pageFooter(const QString& left, const QString& right, int pageNumber, int pageCount) {
    // The footer repeats on every page and takes its height from every page's content: a contract number
    // of thousands of letters would leave no room for content and be shaped again for every page. The
    // right text shows at most the lines that fit in this height (about eight).
    constexpr double kTextMaxHeight = 80;
    const layout::TextStyle style = themeStyle(6.8, TextOptions().color(Color::rgb(0x9aa5b3)));
    layout::TextStyle leftStyle = style;
    leftStyle.singleLine = true;
    layout::BoxStyle frame;
    frame.padding.top = 9;
    frame.border = layout::BorderSides::topOnly(Color::rgb(0xedf1f5));
    return layout::box(frame,
                       std::make_shared<FooterLine>(layout::text(left, leftStyle),
                                                    layout::text(firstWordShortened(left), leftStyle),
                                                    layout::text(right, style, kTextMaxHeight),
                                                    layout::text(pagePart(pageNumber, pageCount), style)));
}

} // namespace covenly
