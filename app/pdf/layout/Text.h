#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/ShapedText.h"
#include "pdf/layout/Style.h"

#include <QString>

#include <utility>

namespace covenly::layout {

// A paragraph of text, wrapped at word boundaries (inside a word only when a word is wider than the
// line), each paragraph aligned at the start edge of its direction (the right one for a paragraph
// that starts right to left), never hyphenated. With a height limit, the lines below it are left out.
// It divides between pages between two lines: of two paragraphs (up to a line break), or of one where at
// least two of its lines stay on either side (ParagraphBreaks).
class Text : public Node {
public:
    // A part of the text that leads to `uri` when clicked, in characters of the text.
    struct Link {
        qsizetype from = 0;
        qsizetype length = 0;
        QByteArray uri;
    };

    Text(QString text, TextStyle style, std::optional<double> maxHeight = std::nullopt);
    ~Text() override;

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;
    // Where no break that keeps the paragraph's lines together fits, divides at the last line that fits.
    std::optional<Split> splitForced(LayoutContext& ctx, double height) override;
    int lineCount() const override { return int(end_ - begin_); }
    std::optional<Split> splitAtLine(LayoutContext& ctx, int lines) override;

    const QString& text() const { return text_; }

    // Painted as a link area over the linked characters. Only a text shaped whole (up to a few thousand
    // characters, far beyond any address) has one; a longer one is printed without it.
    std::optional<Link> link;

private:
    Size rangeSize() const;
    Split divideAt(size_t cut) const;
    void paintLink(cairo_t* cr, double x, double y) const;

    QString text_;
    TextStyle style_;
    std::optional<double> maxHeight_;
    std::shared_ptr<const ShapedText> shaped_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool slice_ = false;
    std::pair<int, int> linkBytes_; // the linked characters' byte range in the shaped text
};

inline NodePtr text(QString s, TextStyle style, std::optional<double> maxHeight = std::nullopt) {
    return std::make_shared<Text>(std::move(s), style, maxHeight);
}

} // namespace covenly::layout
