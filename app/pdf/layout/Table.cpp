/*
 * Lays out, paints and divides a grid of cells under an optional heading row. layout() must come
 * first: it stores the table width, column widths and row heights that painting and division read.
 * A division builds new tables that share the cell nodes and the tag chain, and lays them out at
 * once at the same width, so they are ready to paint.
 */
#include "pdf/layout/Table.h"

#include <cairo.h>

#include <algorithm>
#include <string_view>

namespace covenly::layout {

Table::Table(std::vector<TableColumn> columns, std::optional<TableRow> heading, std::vector<TableRow> rows,
             Edges cellPadding)
    : columns_(std::move(columns))
    , heading_(std::move(heading))
    , rows_(std::move(rows))
    , padding_(cellPadding) {}

// The tallest cell sets the height: cells of 12 and 24 with 8 of vertical padding and a rule give
// 24 + 8 + 1 = 33. Reads columnWidths_, so these must be filled first.
double Table::layoutRow(LayoutContext& ctx, const TableRow& row) {
    double tallest = 0;
    for (size_t i = 0; i < columns_.size() && i < row.cells.size(); ++i) {
        if (!row.cells[i])
            continue;
        const double inner = std::max(0.0, columnWidths_[i] - padding_.horizontal());
        tallest = std::max(tallest, row.cells[i]->layout(ctx, inner).height);
    }
    return tallest + padding_.vertical() + (row.bottomRule ? 1 : 0);
}

Size Table::layout(LayoutContext& ctx, double maxWidth) {
    width_ = maxWidth;
    double fixed = 0;
    double shares = 0;
    for (const TableColumn& c : columns_) {
        fixed += c.fixed;
        shares += c.flex;
    }
    const double rest = std::max(0.0, maxWidth - fixed);
    columnWidths_.clear();
    // For a width of 500, a fixed column of 100 and shares of 1 and 3, the rest is 400 and the
    // columns get 100, 100 and 300. Without shares the division is not reached.
    for (const TableColumn& c : columns_)
        columnWidths_.push_back(c.flex > 0 ? rest * c.flex / shares : c.fixed);
    headingHeight_ = heading_ ? layoutRow(ctx, *heading_) : 0;
    double height = headingHeight_;
    rowHeights_.clear();
    for (const TableRow& r : rows_) {
        rowHeights_.push_back(layoutRow(ctx, r));
        height += rowHeights_.back();
    }
    return {maxWidth, height};
}

void Table::paintRow(cairo_t* cr, const TableRow& row, double x, double y, double height,
                     const char* cellTag) const {
    if (row.fill) {
        cairo_set_source_rgb(cr, row.fill->r, row.fill->g, row.fill->b);
        cairo_rectangle(cr, x, y, width_, height);
        cairo_fill(cr);
    }
    // Painted after the fill, which would otherwise cover it.
    if (row.bottomRule) {
        cairo_set_source_rgb(cr, row.bottomRule->r, row.bottomRule->g, row.bottomRule->b);
        cairo_rectangle(cr, x, y + height - 1, width_, 1);
        cairo_fill(cr);
    }
    double cx = x;
    // Goes over the columns, not the cells, so that an empty or absent cell still gets its tag and
    // the tagged cells stay in step with the columns.
    for (size_t i = 0; i < columns_.size(); ++i) {
        const bool filled = i < row.cells.size() && row.cells[i];
        if (cellTag)
            beginTag(cr, cellTag,
                     cellTag == std::string_view("TH") ? TagNeeds::headerCell("Column") : TagNeeds());
        if (filled)
            row.cells[i]->paint(cr, cx + padding_.left, y + padding_.top);
        if (cellTag)
            endTag(cr, cellTag);
        cx += columnWidths_[i];
    }
}

void Table::paint(cairo_t* cr, double x, double y) const {
    beginTag(cr, "Table", {}, chain_.get());
    if (heading_) {
        if (!continued_)
            beginTag(cr, "TR");
        paintRow(cr, *heading_, x, y, headingHeight_, continued_ ? nullptr : "TH");
        if (!continued_)
            endTag(cr, "TR");
        y += headingHeight_;
    }
    for (size_t i = 0; i < rows_.size(); ++i) {
        beginTag(cr, "TR");
        paintRow(cr, rows_[i], x, y, rowHeights_[i], "TD");
        endTag(cr, "TR");
        y += rowHeights_[i];
    }
    endTag(cr, "Table");
}

std::shared_ptr<Table> Table::part(std::vector<TableRow> rows, bool continued) const {
    auto t = std::make_shared<Table>(columns_, heading_, std::move(rows), padding_);
    t->chain_ = chain_;
    // Once set, the flag passes on to later parts, whose heading has been tagged before.
    t->continued_ = continued_ || continued;
    return t;
}

std::optional<Split> Table::split(LayoutContext& ctx, double height) {
    double used = headingHeight_;
    size_t fit = 0;
    // With a heading of 20, rows of 30 and a height of 85, two rows fit (80) and the third does
    // not (110). The small tolerance keeps a row that misses only by rounding in the sum.
    while (fit < rows_.size() && used + rowHeights_[fit] <= height + 1e-6)
        used += rowHeights_[fit++];
    return divideAt(ctx, fit);
}

std::optional<Split> Table::splitAtLine(LayoutContext& ctx, int lines) {
    return divideAt(ctx, std::min(rows_.size(), size_t(std::max(0, lines))));
}

Split Table::divideAt(LayoutContext& ctx, size_t fit) const {
    Split result;
    if (fit > 0) {
        result.first = part(std::vector<TableRow>(rows_.begin(), rows_.begin() + fit), false);
        result.first->layout(ctx, width_);
    }
    if (fit < rows_.size()) {
        // With no row above, the rest is the whole table and its heading has not been tagged yet,
        // so it does not count as continued.
        result.rest = part(std::vector<TableRow>(rows_.begin() + fit, rows_.end()), fit > 0);
        result.rest->layout(ctx, width_);
    }
    return result;
}

// Divides the first row only when split() places no row at all. Each cell is split at the height
// left after heading, padding and rule: 700 - 20 - 8 - 1 = 671.
std::optional<Split> Table::splitForced(LayoutContext& ctx, double height) {
    auto parts = split(ctx, height);
    if (!parts || parts->first || rows_.empty())
        return parts;
    const TableRow& tall = rows_.front();
    const double cellHeight = height - headingHeight_ - padding_.vertical() - (tall.bottomRule ? 1 : 0);
    // The upper piece has no rule, because the row ends in the lower one.
    TableRow head{{}, tall.fill, std::nullopt};
    TableRow tail{{}, tall.fill, tall.bottomRule};
    bool placed = false;
    for (const NodePtr& cell : tall.cells) {
        std::optional<Split> cellParts = cell ? cell->split(ctx, cellHeight) : std::nullopt;
        if (!cellParts) {
            // A cell that cannot be divided goes whole into the first part (clipped there if it must be).
            head.cells.push_back(cell);
            tail.cells.push_back(nullptr);
            placed = placed || cell;
            continue;
        }
        head.cells.push_back(cellParts->first);
        tail.cells.push_back(cellParts->rest);
        placed = placed || cellParts->first;
    }
    // No cell put anything into the upper piece, so dividing would gain nothing; the undivided
    // result is returned, with its first part null.
    if (!placed)
        return parts;
    std::vector<TableRow> rest{tail};
    rest.insert(rest.end(), rows_.begin() + 1, rows_.end());
    Split result;
    result.first = part(std::vector<TableRow>{head}, false);
    result.first->layout(ctx, width_);
    result.rest = part(std::move(rest), true);
    result.rest->layout(ctx, width_);
    return result;
}

} // namespace covenly::layout
