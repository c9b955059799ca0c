#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/Style.h"

#include <optional>

namespace covenly::layout {

// A rectangle around one child: margin outside, then 1-pt border sides, then padding. It fills the width
// it is given unless it has a fixed size. A box without fill or border divides between pages when its
// child does.
struct BoxStyle {
    std::optional<Color> fill;
    BorderSides border;
    double radius = 0;
    Edges padding;
    Edges margin;
    std::optional<double> width; // fixed outer size (inside the margin)
    std::optional<double> height;
    Align childAlign = Align::Start;  // horizontal place of a narrower child
    Align childVAlign = Align::Start; // vertical place in a fixed height
};

class Box : public Node {
public:
    Box(BoxStyle style, NodePtr child);

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;
    std::optional<Split> splitForced(LayoutContext& ctx, double height) override;
    int lineCount() const override;
    std::optional<Split> splitAtLine(LayoutContext& ctx, int lines) override;

private:
    Edges insets() const;
    bool divisible() const;
    std::optional<Split> wrapParts(LayoutContext& ctx, std::optional<Split> parts) const;

    BoxStyle style_;
    NodePtr child_;
    Size outer_; // inside the margin
    Size childSize_;
};

inline std::shared_ptr<Box> box(BoxStyle style, NodePtr child) {
    return std::make_shared<Box>(style, std::move(child));
}

// Adds a path of a rectangle with rounded corners.
void roundedRectangle(cairo_t* cr, double x, double y, double w, double h, double radius);

} // namespace covenly::layout
