#pragma once

#include "pdf/layout/Node.h"
#include "pdf/layout/Style.h"
#include "pdf/layout/Tags.h"

#include <optional>
#include <vector>

namespace covenly::layout {

// A column of a table: a fixed width, or a share of the width the fixed columns leave.
struct TableColumn {
    double fixed = 0;
    double flex = 0;
};

struct TableRow {
    std::vector<NodePtr> cells; // one per column; null leaves a cell empty
    std::optional<Color> fill;
    std::optional<Color> bottomRule; // 1 pt, inside the row
};

// A table with an optional heading row that is repeated on every page it continues onto. It divides
// between pages only between rows; cells are aligned to the top of their row.
class Table : public Node {
public:
    Table(std::vector<TableColumn> columns, std::optional<TableRow> heading, std::vector<TableRow> rows,
          Edges cellPadding);

    double intrinsicWidth(LayoutContext&) override { return 0; }
    Size layout(LayoutContext& ctx, double maxWidth) override;
    void paint(cairo_t* cr, double x, double y) const override;
    std::optional<Split> split(LayoutContext& ctx, double height) override;
    // A first row taller than a whole page is divided inside its cells, at line breaks.
    std::optional<Split> splitForced(LayoutContext& ctx, double height) override;
    int lineCount() const override { return int(rows_.size()); }
    std::optional<Split> splitAtLine(LayoutContext& ctx, int lines) override;

private:
    Split divideAt(LayoutContext& ctx, size_t rows) const;
    // A later part of the same table: one element with the first part; its repeated heading row is an
    // artifact.
    std::shared_ptr<Table> part(std::vector<TableRow> rows, bool continued) const;
    double layoutRow(LayoutContext& ctx, const TableRow& row);
    // `cellTag` is the element of each cell ("TH", "TD"), or null for a row outside the structure.
    void paintRow(cairo_t* cr, const TableRow& row, double x, double y, double height,
                  const char* cellTag) const;

    std::vector<TableColumn> columns_;
    std::optional<TableRow> heading_;
    std::vector<TableRow> rows_;
    Edges padding_;
    double width_ = 0;
    std::vector<double> columnWidths_;
    double headingHeight_ = 0;
    std::vector<double> rowHeights_;
    std::shared_ptr<TagChain> chain_ = std::make_shared<TagChain>();
    bool continued_ = false;
};

} // namespace covenly::layout
