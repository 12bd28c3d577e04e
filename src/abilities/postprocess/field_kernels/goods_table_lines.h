#pragma once

// The goods table of a VAT invoice, entry by entry: cells of one wrapped entry are merged column
// by column, the merged columns are cut into goods lines, and the driver runs the whole parse.
// Merging changes the record's own results through the cells' pointers (texts, and y2, y3 of an
// eight-value quadrilateral); lines hold copies.

#include <string>

#include "abilities/postprocess/field_kernels/goods_table_cells.h"

namespace qal_lunvek {

// Passes of general_build_lines at most: one goods line each.
constexpr int kMaxTableLinePasses = 100;

// Rebuilds every column from its merged entries. Column 0 first: a single wrapped goods line
// (2 or 3 name cells, at least 3 columns, one cell in each of the last two) becomes one cell;
// starred names take only continuation cells close below and drop far ones; otherwise a cell
// within twice the entry's mean line height below it joins it. Later columns join such a cell
// unless the same line's goods name covers less than 0.8 of its left edge.
void general_merge_table_fields(table_columns& columns);

// Cuts the merged columns into goods lines: each `first_key` cell starts a line, and each pass
// takes at most one cell per column that lies within the last taken cell's height + 2 of it
// (along `theta`). At most kMaxTableLinePasses lines; none for no columns or an empty column 0.
table_lines general_build_lines(const table_columns& columns, const std::string& first_key, float theta);

// The whole parse: sorts `cells` (in place), takes the front cell's name as the anchor key,
// builds the columns, names exactly eight columns by kGoodsColumnKeys, mends the quantities "1*"
// and ").5", merges, builds the lines and, for the anchor key "CommodityName", corrects the goods
// names of the lines (parse_commodity_name, which throws std::range_error on invalid UTF-8).
// No cells give no lines.
table_lines vat_table_parsing_kernel(table_cells& cells, float theta);

}  // namespace qal_lunvek
