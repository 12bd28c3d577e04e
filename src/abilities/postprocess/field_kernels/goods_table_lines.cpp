/*
 * Parses the cells of a goods table into goods lines. The driver sorts the cells, collects
 * columns, names and mends them, merges wrapped entries, cuts the columns into lines and corrects
 * the goods names. Merging writes through the cells' pointers and the lines copy the results, so
 * merging has to come before cutting. The key of the cell that sorts first is the anchor: a cell
 * carrying it starts a goods line. Column 0 is merged before the others, because their cells are
 * compared with its finished entries.
 */
#include "abilities/postprocess/field_kernels/goods_table_lines.h"

#include <algorithm>
#include <cmath>
#include <iostream>

#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/postprocess/field_kernels/commodity_kernels.h"

namespace qal_lunvek {

namespace {

const char* const kNameKey = "CommodityName";
const char* const kQuantityKey = "CommodityNum";
constexpr size_t kQuadValues = 8;
constexpr size_t kY2 = 5;
constexpr size_t kY3 = 7;
// A later column's cell whose left edge the goods name covers less than this starts a new entry.
constexpr float kMinNameCover = 0.8f;

enum class entity_step { merge, start_new, drop };

float y0_of(const table_cell& cell) { return quad_value(*cell.second, 1); }
float y3_of(const table_cell& cell) { return quad_value(*cell.second, kY3); }

// The entry's bottom corners move down to those of the cell that continues it; a short
// quadrilateral is left alone.
void take_bottom_of(tesk::OcrResult& entry, const tesk::OcrResult& last) {
    if (entry.coords.size() < kQuadValues) return;
    const float y2 = quad_value(last, kY2);
    const float y3 = quad_value(last, kY3);
    // y3 feeds the mean line height in walk_entities; y2 of a merged name feeds h_iou when later
    // columns are compared with it.
    entry.coords[kY2] = y2;
    entry.coords[kY3] = y3;
}

// Walks `column` merging cells into entries: `decide`(cell, entry, near, entries so far) says
// whether the cell joins the entry, starts the next one or is dropped. A cell is near when its
// bottom lies at most twice the entry's mean line height below the entry's bottom.
template <typename Decide>
void walk_entities(table_cells& column, Decide decide) {
    if (column.empty()) return;
    table_cells cells;
    // The column is emptied and refilled with finished entries, so its size is also the index of
    // the entry being built; general_merge_table_fields relies on that.
    cells.swap(column);
    table_cell entry = cells.front();
    int line_entity_num = 1;
    for (size_t i = 1; i < cells.size(); ++i) {
        const table_cell& cell = cells[i];
        const float diff_h = y3_of(cell) - y3_of(entry);
        // The bottom moves with a merge, hence the division by the lines merged so far. An entry
        // from 100 to 120 has mean 20, so a cell with bottom 145 is near (25 <= 40). After that
        // merge the mean is 45 / 2 = 22.5, and a bottom at 195 is too far (75 would need 37.5;
        // here 50 > 45).
        const float avg_h = (y3_of(entry) - y0_of(entry)) / static_cast<float>(line_entity_num);
        const bool near = diff_h <= 2.0f * avg_h;
        switch (decide(cell, entry, near, column.size())) {
            case entity_step::merge:
                entry.second->text += cell.second->text;
                take_bottom_of(*entry.second, *cell.second);
                ++line_entity_num;
                break;
            case entity_step::start_new:
                column.push_back(entry);
                entry = cell;
                line_entity_num = 1;
                break;
            // Entry and line count stay as they are, so the next cell is measured against the same
            // entry.
            case entity_step::drop:
                break;
        }
    }
    column.push_back(entry);
}

size_t stars_in(const std::string& text) { return static_cast<size_t>(std::count(text.begin(), text.end(), '*')); }

bool starts_with_star(const std::string& text) { return !text.empty() && text.front() == '*'; }

// A cell that may continue a starred goods name: no leading star, or a lone star in both texts
// with more than half the entry's length.
bool continues_starred_name(const std::string& value, const std::string& e_value) {
    if (!starts_with_star(value)) return true;
    // Lengths are in bytes, and e_value is the text merged so far. An entry "*abcdef" of 7 bytes
    // takes "*bcd" of 4, since 4 > 3.5.
    return stars_in(value) == 1 && stars_in(e_value) == 1 &&
           static_cast<double>(value.size()) > static_cast<double>(e_value.size()) * 0.5;
}

// One cell in each of the last two columns is taken to mean one goods line, so two or three name
// cells form one wrapped name. There must be at least one column; count >= 3 also keeps count - 2
// in range.
bool is_single_wrapped_line(const table_columns& columns) {
    const size_t n = columns.front().size();
    const size_t count = columns.size();
    return (n == 2 || n == 3) && count >= 3 && columns[count - 1].size() == 1 && columns[count - 2].size() == 1;
}

void merge_name_column(table_columns& columns) {
    table_cells& names = columns.front();
    if (is_single_wrapped_line(columns)) {
        tesk::OcrResult& first = *names.front().second;
        std::string joined;
        for (const table_cell& cell : names) joined += cell.second->text;
        std::cout << "one line : " << joined << std::endl;
        first.text = joined;
        take_bottom_of(first, *names.back().second);
        // Must follow the use of names.back() above. The cell kept points to the result that now
        // holds the joined text.
        names.resize(1);
    } else if (names.empty()) {
        return;
    } else if (starts_with_star(names.front().second->text)) {
        std::cout << "multi lines : " << names.front().second->text << std::endl;
        // Text decides first: a cell that begins a new name opens an entry however close it is,
        // and distance matters for continuations alone.
        walk_entities(names, [](const table_cell& cell, const table_cell& entry, bool near, size_t) {
            if (!continues_starred_name(cell.second->text, entry.second->text)) return entity_step::start_new;
            return near ? entity_step::merge : entity_step::drop;
        });
    } else {
        std::cout << "general merge : " << names.front().second->text << std::endl;
        walk_entities(names, [](const table_cell&, const table_cell&, bool near, size_t) {
            return near ? entity_step::merge : entity_step::start_new;
        });
    }
}

// The box of the cell last taken into a line, truncated toward zero (saturated, NaN as 0).
struct line_anchor {
    int min_x = 0;
    int min_y = 0;
    int width = 0;   // width + 1
    int height = 0;  // height + 1
};

line_anchor anchor_of(const tesk::OcrResult& r) {
    return {truncate_to_int(box_min_x(r)), truncate_to_int(box_min_y(r)),
            truncate_to_int(static_cast<double>(box_width(r) + 1.0f)),
            truncate_to_int(static_cast<double>(box_height(r) + 1.0f))};
}

void add_to_line(table_line& row, const table_cell& cell) { row[cell.first].push_back(*cell.second); }

void end_line(table_line& row, table_lines& lines) {
    // A line without cells is not stored, so callers may end a line that has not begun.
    if (row.empty()) return;
    lines.push_back(std::move(row));
    row.clear();
}

// The column may stand at any position, since naming by kGoodsColumnKeys can put the anchor key
// outside column 0.
bool holds_single_name(const table_columns& columns, const std::string& first_key) {
    for (const table_cells& column : columns)
        for (const table_cell& cell : column)
            if (cell.first == first_key && column.size() == 1) return true;
    return false;
}

table_lines build_single_line(const table_columns& columns, const std::string& first_key) {
    table_lines lines;
    table_line row;
    for (const table_cells& column : columns) {
        for (const table_cell& cell : column) {
            if (cell.first == first_key) {
                end_line(row, lines);
                add_to_line(row, cell);
                continue;
            }
            // Apart from anchor cells, a column gives its topmost cell and the rest are left out:
            // quantities "2" and "7" give "2".
            add_to_line(row, cell);
            break;
        }
    }
    end_line(row, lines);
    return lines;
}

table_lines build_lines_by_passes(const table_columns& columns, const std::string& first_key, float theta) {
    table_lines lines;
    if (columns.empty() || columns.front().empty()) return lines;
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    // Index of the first cell in each column that is neither taken nor passed over. It moves
    // forward only, so no cell lands in two lines.
    std::vector<size_t> cursors(columns.size(), 0);
    bool anchored = false;
    line_anchor anchor;
    // Names still to start a line; signed, since renamed columns may hold more anchor-key cells.
    long long remaining = static_cast<long long>(columns.front().size());
    table_line row;
    // The condition is tested between passes, so after the last name is counted the pass still
    // visits the later columns and completes its line. The pass limit ends the loop when there are
    // fewer anchor cells than entries in column 0.
    for (int pass = 0; pass < kMaxTableLinePasses && remaining >= 1; ++pass) {
        for (size_t col = 0; col < columns.size(); ++col) {
            const table_cells& column = columns[col];
            for (size_t j = cursors[col]; j < column.size(); ++j) {
                const table_cell& cell = column[j];
                if (cell.first == first_key) {
                    end_line(row, lines);
                    anchored = false;
                    std::cout << "key == first_key" << std::endl;
                    --remaining;
                }
                if (anchored) {
                    const float dis_x = box_min_x(*cell.second) - static_cast<float>(anchor.min_x);
                    const float dis_y = box_min_y(*cell.second) - static_cast<float>(anchor.min_y);
                    // Half of the tilt term is used here, unlike in rotated_offset. With theta
                    // 0.1, dis_x 100 and dis_y 10 the result is about 9.95 - 4.99 = 4.96.
                    const float diff_y = c * dis_y - 0.5f * s * dis_x;
                    // The anchor's height + 1, itself already one more than the box's height;
                    // widened so that a saturated height cannot overflow.
                    const float thres = static_cast<float>(static_cast<long long>(anchor.height) + 1);
                    // For an anchor at y 100 with height 20, thres is 21. At theta 0 a cell at y
                    // 75 is passed over, one at 110 is taken and one at 125 waits with its cursor
                    // unmoved.
                    if (diff_y < -thres) {
                        cursors[col] = j + 1;  // above the line being built: passed over for good
                        std::cout << "diff_y < -1 * thres" << std::endl;
                        continue;
                    }
                    if (diff_y > thres) {
                        std::cout << "diff_y > thres" << std::endl;
                        break;  // belongs to a later line
                    }
                }
                add_to_line(row, cell);
                // The anchor moves on to this cell, so the next column is compared with the
                // nearest cell taken and a slanting line is followed step by step.
                anchor = anchor_of(*cell.second);
                anchored = true;
                cursors[col] = j + 1;
                break;
            }
        }
        end_line(row, lines);
    }
    return lines;
}

void print_columns(const table_columns& columns) {
    for (size_t i = 0; i < columns.size(); ++i) {
        std::cout << "column " << i << " :";
        for (const table_cell& cell : columns[i]) std::cout << " " << cell.first << "=" << cell.second->text;
        std::cout << std::endl;
    }
}

}  // namespace

void general_merge_table_fields(table_columns& columns) {
    std::cout << "count1 : " << (columns.empty() ? 0 : columns.front().size()) << std::endl;
    if (columns.empty()) return;
    merge_name_column(columns);
    const table_cells& names = columns.front();
    for (size_t col = 1; col < columns.size(); ++col) {
        std::cout << "general merge non-first: " << col << std::endl;
        walk_entities(columns[col], [&names](const table_cell& cell, const table_cell&, bool near, size_t entries) {
            if (!near) return entity_step::start_new;
            // entries is the index of the entry being built, hence of the goods name on its line.
            // If the cell's left edge runs from 140 to 160 and that name's right edge from 100 to
            // 148, the cover is 8 / 20 = 0.4 and a new entry starts. Past the last name, nearness
            // alone decides.
            if (entries < names.size() && h_iou(*cell.second, *names[entries].second) < kMinNameCover) {
                std::cout << "entity new: " << cell.second->text << std::endl;
                return entity_step::start_new;
            }
            return entity_step::merge;
        });
    }
}

table_lines general_build_lines(const table_columns& columns, const std::string& first_key, float theta) {
    if (holds_single_name(columns, first_key)) {
        std::cout << "This is one line table" << std::endl;
        return build_single_line(columns, first_key);
    }
    return build_lines_by_passes(columns, first_key, theta);
}

table_lines vat_table_parsing_kernel(table_cells& cells, float theta) {
    std::cout << "theta : " << theta << std::endl;
    if (cells.empty()) return {};
    // Sorting comes first: the anchor key and the column breaks are both read off the sorted
    // order.
    general_sort_table_fields(cells, theta);
    std::cout << "sort entities" << std::endl;
    // A copy taken after the sort: the key of the cell that sorts first.
    const std::string first_key = cells.front().first;
    std::cout << "collect columns" << std::endl;
    table_columns columns = general_collect_table_columns(cells, first_key, theta);
    // With eight columns, position overrides the detector's names. first_key keeps its earlier
    // value, so it may then name a column other than the first.
    if (columns.size() == 8) {
        std::cout << "8 lines vat uniform" << std::endl;
        for (size_t i = 0; i < columns.size(); ++i)
            for (table_cell& cell : columns[i]) cell.first = kGoodsColumnKeys[i];
    }
    // Done after the naming, so that a quantity column named by position is included, and before
    // merging, while a text is still one cell's own.
    for (table_cells& column : columns) {
        for (table_cell& cell : column) {
            if (cell.first != kQuantityKey) continue;
            std::string& text = cell.second->text;
            if (text == "1*") text = "1";
            if (text == ").5") text = "0.5";
        }
    }
    print_columns(columns);
    std::cout << "merge entities" << std::endl;
    general_merge_table_fields(columns);
    print_columns(columns);
    std::cout << "build lines" << std::endl;
    table_lines lines = general_build_lines(columns, first_key, theta);
    std::cout << "lines : " << lines.size() << std::endl;
    if (first_key == kNameKey) {
        // The correction reaches the copies in the lines; the record's results keep the merged
        // text. line[kNameKey] adds an empty entry to a line without a name.
        for (table_line& line : lines)
            for (tesk::OcrResult& name : line[kNameKey]) name.text = parse_commodity_name(name.text);
    }
    return lines;
}

}  // namespace qal_lunvek
