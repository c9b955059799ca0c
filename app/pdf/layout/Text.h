#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/ShapedText.h"
#include "pdf/layout/Style.h"

#include <QString>

namespace covenly::layout {

// A paragraph of text, wrapped at word boundaries (inside a word only when a word is wider than the
// line), left-aligned, never hyphenated. It divides between pages at a line break. With a height limit,
// the lines below it are left out.
class Text : public Node {
public:
    Text(QString text, TextStyle style, std::optional<double> maxHeight = std::nullopt);
    ~Text() override;

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;

    const QString& text() const { return text_; }

private:
    Size rangeSize() const;

    QString text_;
    TextStyle style_;
    std::optional<double> maxHeight_;
    std::shared_ptr<const ShapedText> shaped_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool slice_ = false;
};

inline NodePtr text(QString s, TextStyle style, std::optional<double> maxHeight = std::nullopt) {
    return std::make_shared<Text>(std::move(s), style, maxHeight);
}

} // namespace covenly::layout
