#pragma once

// The goods table of a VAT invoice, cell by cell: collecting the cells from the record, ordering
// them column by column along the text-line angle, grouping them into columns, measuring how far
// one cell's right edge covers another's left edge, and writing parsed goods lines back.
//
// A cell points into a list of the record, so every change made through it changes the record's
// own result; the pointers stay valid while those lists are neither resized nor cleared, that is
// from load_table up to save_table. Quadrilaterals are x0, y0 .. x3, y3 (corner 0 top-left,
// 1 top-right, 2 bottom-right, 3 bottom-left); a value a short quadrilateral lacks reads as -1.

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "abilities/linedetect/finance_recg_table.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

// (field name, the record's result). The name starts as the column class the detector gave.
using table_cell = std::pair<std::string, tesk::OcrResult*>;
using table_cells = std::vector<table_cell>;
using table_columns = std::vector<table_cells>;
// One goods line: column name -> copies of the results taken for it.
using table_line = std::map<std::string, std::vector<tesk::OcrResult>>;
using table_lines = std::vector<table_line>;

struct table_point {
    float x = 0.0f;
    float y = 0.0f;
};

// The eight column names of a VAT goods table, left to right.
extern const char* const kGoodsColumnKeys[8];

// Box measures of a quadrilateral (values it lacks read as -1).
float quad_value(const tesk::OcrResult& r, size_t index);
float box_min_x(const tesk::OcrResult& r);
float box_min_y(const tesk::OcrResult& r);
float box_width(const tesk::OcrResult& r);
float box_height(const tesk::OcrResult& r);

// Appends one cell per result of each named field, fields in `keys` order, each field once
// however often `keys` names it; missing and empty fields are reported and skipped. -1 (nothing
// appended) for no keys; else 0, also when no cell was found.
int load_table(const std::vector<std::string>& keys, general_vertical_kv_ret* kv, table_cells& cells);

// Whether cell result `a` comes before `b` at text-line angle `theta`: b clearly right of a
// (a first), clearly left (b first), else the upper one first. Not a strict weak ordering for
// diagonal neighbours, so it is only used with stable_merge_sort.
bool table_cell_before(const tesk::OcrResult& a, const tesk::OcrResult& b, float theta);

// Sorts `cells` column by column, left to right, top to bottom within a column (stable).
void general_sort_table_fields(table_cells& cells, float theta);

// Groups sorted `cells` into columns: a cell clearly right of the last cell kept opens a new
// column. Cells of the first column take `first_key` as their name (in `cells` too); later cells
// named `first_key` are dropped. Columns hold copies of the cells.
table_columns general_collect_table_columns(table_cells& cells, const std::string& first_key, float theta);

// The share, in [0, 1], of a's left edge that b's right edge covers vertically: 0 when they do not
// meet, 1 when b's edge spans all of a's.
float h_iou(const tesk::OcrResult& a, const tesk::OcrResult& b);

// The foot of the perpendicular from `p` on the line through `p1` and `p2` ((p1.x, p.y) for a
// vertical line).
void FindFoot(const table_point& p1, const table_point& p2, const table_point& p, table_point& foot);

// Writes `lines` into the record: every table class of `table` gets one result per line (the
// line's first result for it, or a default one; an entry is added to lines that lack it), and the
// lines become the record's table rows when it has none. -1 (nothing written) for no `keys`, which
// are otherwise unused; else 0.
int save_table(const std::vector<std::string>& keys, general_vertical_kv_ret* kv, const finance_recg_table& table,
               table_lines& lines);

}  // namespace qal_lunvek
