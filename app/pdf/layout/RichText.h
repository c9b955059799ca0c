#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/ShapedText.h"
#include "pdf/layout/Style.h"

#include <QString>

#include <vector>

namespace covenly::layout {

enum class TextDecoration { None, Underline, StrikeThrough };

// What the text layer reads before and after a run whose meaning the page shows only by its look, so
// that a copied or read-aloud text says it too; the page shows neither.
struct TextLabel {
    QString before;
    QString after;
};

// One run of a paragraph in its own colour, weight and decoration; the decoration line is drawn in the
// run's colour.
struct TextRun {
    QString text;
    Color color;
    FontWeight weight = FontWeight::Regular;
    TextDecoration decoration = TextDecoration::None;
    TextLabel label = {};
};

// A paragraph of runs in one size and spacing, wrapped at word boundaries and divided between pages
// like Text.
class RichText : public Node {
public:
    RichText(std::vector<TextRun> runs, TextStyle style);
    ~RichText() override;
    RichText(const RichText&) = delete;
    RichText& operator=(const RichText&) = delete;

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;
    std::optional<Split> splitForced(LayoutContext& ctx, double height) override;
    int lineCount() const override { return int(end_ - begin_); }
    std::optional<Split> splitAtLine(LayoutContext& ctx, int lines) override;

    // The runs' texts one after the other.
    QString plainText() const;

private:
    Split divideAt(size_t cut) const;

    std::vector<TextRun> runs_;
    TextStyle style_;
    std::shared_ptr<const ShapedText> shaped_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool slice_ = false;
};

inline NodePtr richText(std::vector<TextRun> runs, TextStyle style) {
    return std::make_shared<RichText>(std::move(runs), style);
}

} // namespace covenly::layout
