#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/Style.h"

#include <QString>

#include <vector>

typedef struct _PangoLayout PangoLayout;

namespace covenly::layout {

// A paragraph of text, wrapped at word boundaries (inside a word only when a word is wider than the
// line), left-aligned, never hyphenated. It divides between pages at a line break.
class Text : public Node {
public:
    Text(QString text, TextStyle style);
    ~Text() override;

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;

    const QString& text() const { return text_; }

private:
    struct Line {
        double x;        // left of the line's logical extent
        double top;      // top of the line's logical extent
        double bottom;   // bottom of the line's logical extent
        double baseline; // baseline position
    };
    // The shaped paragraph, shared by the parts of a divided text.
    struct Shaped {
        PangoLayout* layout = nullptr;
        double width = -1;
        double extentWidth = 0;
        std::vector<Line> lines;
        ~Shaped();
    };

    std::shared_ptr<Shaped> shape(LayoutContext& ctx, std::optional<double> width) const;
    Size rangeSize() const;

    QString text_;
    TextStyle style_;
    std::shared_ptr<Shaped> shaped_;
    size_t begin_ = 0;
    size_t end_ = 0;
    bool slice_ = false;
};

inline NodePtr text(QString s, TextStyle style) {
    return std::make_shared<Text>(std::move(s), style);
}

} // namespace covenly::layout
