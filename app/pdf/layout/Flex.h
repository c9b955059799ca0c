#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/Style.h"

#include <vector>

namespace covenly::layout {

// Fixed empty space: a width in a row, a height in a column.
class Gap : public Node {
public:
    Gap(double width, double height)
        : width_(width)
        , height_(height) {}
    double intrinsicWidth(LayoutContext&) override { return width_; }
    Size layout(LayoutContext&, double maxWidth) override { return {std::min(width_, maxWidth), height_}; }
    void paint(cairo_t*, double, double) const override {}

private:
    double width_;
    double height_;
};

inline NodePtr hgap(double width) {
    return std::make_shared<Gap>(width, 0);
}
inline NodePtr vgap(double height) {
    return std::make_shared<Gap>(0, height);
}

// Children side by side. Children that are not expanded take their own width (as far as it fits); the
// expanded ones share what is left equally.
class Row : public Node {
public:
    Row(std::vector<NodePtr> children, Align crossAlign = Align::Start);

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;

private:
    std::vector<NodePtr> children_;
    Align crossAlign_;
    std::vector<Size> sizes_;
    std::vector<double> offsets_;
    double height_ = 0;
};

// Children one under another, each given the column's width and placed by the cross alignment.
class Column : public Node {
public:
    Column(std::vector<NodePtr> children, Align crossAlign = Align::Start);

    double intrinsicWidth(LayoutContext& ctx) override;
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;

private:
    std::vector<NodePtr> children_;
    Align crossAlign_;
    std::vector<Size> sizes_;
    double width_ = 0;
};

inline std::shared_ptr<Row> row(std::vector<NodePtr> children, Align crossAlign = Align::Start) {
    return std::make_shared<Row>(std::move(children), crossAlign);
}
inline std::shared_ptr<Column> column(std::vector<NodePtr> children, Align crossAlign = Align::Start) {
    return std::make_shared<Column>(std::move(children), crossAlign);
}

} // namespace covenly::layout
