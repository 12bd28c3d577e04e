/*
 * Turns named fields of a record into a list of pointer cells, orders and groups them into
 * columns, measures how two cells meet vertically, and writes goods lines back. load_table comes
 * first; sorting must precede collecting, because a new column is recognised by comparing a cell
 * with the one kept before it. Both steps use the same measures, the turned offset between two
 * boxes and a band taken from a box's width. save_table comes last: it clears lists the cells
 * point into.
 */
#include "abilities/postprocess/field_kernels/goods_table_cells.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <set>

#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/stable_merge_sort.h"

namespace qal_lunvek {

// The order matters: vat_table_parsing_kernel gives name i to column i when it finds eight
// columns.
const char* const kGoodsColumnKeys[8] = {"CommodityName",  "CommodityType",   "CommodityUnit",    "CommodityNum",
                                         "CommodityPrice", "CommodityAmount", "CommodityTaxRate", "CommodityTax"};

namespace {

// Cells this far to the right of a cell (as a share of its width + 1) stand in a later column.
constexpr double kColumnBand = 0.6;

// A missing value takes part as -1, so it loses to a non-negative coordinate.
float max_corner(const tesk::OcrResult& r, size_t axis) {
    float m = quad_value(r, axis);
    for (size_t corner = 1; corner < 4; ++corner) m = std::max(m, quad_value(r, corner * 2 + axis));
    return m;
}

// How far b lies right of (rx) and below (ry) a along the text line. rx adds tan θ · ry to the
// turned x offset rather than rotating: that is the order the tables were tuned on.
void rotated_offset(const tesk::OcrResult& a, const tesk::OcrResult& b, float theta, float& rx, float& ry) {
    const float dx = box_min_x(b) - box_min_x(a);
    const float dy = box_min_y(b) - box_min_y(a);
    const float c = std::cos(theta);
    const float s = std::sin(theta);
    const float t = std::tan(theta);
    // With theta 0.1, dx 100 and dy 10, ry is about 9.95 - 9.98 = -0.03: a cell ten units lower on
    // the same slanting line counts as level.
    ry = c * dy - s * dx;
    rx = c * dx + t * ry;
}

// A cell 49 wide has a band of 0.6 * 50 = 30. The added 1 keeps the band above zero for a box
// without width.
double column_band(const tesk::OcrResult& r) { return kColumnBand * (static_cast<double>(box_width(r)) + 1.0); }

// Squares summed in double, rounded to float, float square root.
float distance(const table_point& p, const table_point& q) {
    const double dx = static_cast<double>(p.x) - static_cast<double>(q.x);
    const double dy = static_cast<double>(p.y) - static_cast<double>(q.y);
    return std::sqrt(static_cast<float>(dx * dx + dy * dy));
}

std::ostream& operator<<(std::ostream& out, const table_point& p) { return out << p.x << ", " << p.y; }

void print_cells(const table_cells& cells) {
    for (const table_cell& cell : cells) std::cout << cell.first << " : " << cell.second->text << std::endl;
}

}  // namespace

float quad_value(const tesk::OcrResult& r, size_t index) {
    return index < r.coords.size() ? r.coords[index] : -1.0f;
}

float box_min_x(const tesk::OcrResult& r) { return tesk::OcrResult::min_corner(r.coords, 0); }
float box_min_y(const tesk::OcrResult& r) { return tesk::OcrResult::min_corner(r.coords, 1); }
float box_width(const tesk::OcrResult& r) { return max_corner(r, 0) - box_min_x(r); }
float box_height(const tesk::OcrResult& r) { return max_corner(r, 1) - box_min_y(r); }

int load_table(const std::vector<std::string>& keys, general_vertical_kv_ret* kv, table_cells& cells) {
    std::cout << "load_table : input size - " << keys.size() << std::endl;
    if (keys.empty() || kv == nullptr) return -1;
    std::set<std::string> loaded;
    for (const std::string& key : keys) {
        // A field named again is not read again: two cells on one result would merge its text
        // into itself.
        if (!loaded.insert(key).second) continue;
        // find, unlike operator[], does not add a missing field to the record.
        auto field = kv->fields.find(key);
        if (field == kv->fields.end()) {
            print_missing_field(key);
            continue;
        }
        if (field->second.empty()) {
            print_empty_field(key);
            continue;
        }
        for (tesk::OcrResult& result : field->second) cells.emplace_back(key, &result);
    }
    print_cells(cells);
    return 0;
}

// The band is a's when b lies to the right and b's when it lies to the left. With a 49 wide, b 40
// to the right comes after a, while at 20 to the right both share a column and height decides. Two
// level boxes in one column give false both ways, so the stable sort keeps their input order.
bool table_cell_before(const tesk::OcrResult& a, const tesk::OcrResult& b, float theta) {
    float rx = 0.0f;
    float ry = 0.0f;
    rotated_offset(a, b, theta, rx, ry);
    if (static_cast<double>(rx) > column_band(a)) return true;
    if (static_cast<double>(rx) < -column_band(b)) return false;
    return ry > 0.0f;
}

void general_sort_table_fields(table_cells& cells, float theta) {
    stable_merge_sort(cells, [theta](const table_cell& a, const table_cell& b) {
        return table_cell_before(*a.second, *b.second, theta);
    });
}

table_columns general_collect_table_columns(table_cells& cells, const std::string& first_key, float theta) {
    table_columns columns;
    table_cells current;
    for (table_cell& cell : cells) {
        if (!current.empty()) {
            float rx = 0.0f;
            float ry = 0.0f;
            // The reference is the last cell kept, not the column's first, so a column may drift
            // sideways on its way down.
            const tesk::OcrResult& last = *current.back().second;
            rotated_offset(last, *cell.second, theta, rx, ry);
            if (static_cast<double>(rx) > column_band(last)) {
                columns.push_back(std::move(current));
                current.clear();
            }
        }
        // No column has closed yet, so this is column 0. Its cells share one name because
        // general_build_lines starts a goods line at that name; a later cell so named would start
        // another.
        if (columns.empty()) {
            cell.first = first_key;
            current.push_back(cell);
        } else if (cell.first != first_key) {
            current.push_back(cell);
        }
    }
    if (!current.empty()) columns.push_back(std::move(current));
    std::cout << "line_collections : " << columns.size() << std::endl;
    return columns;
}

void FindFoot(const table_point& p1, const table_point& p2, const table_point& p, table_point& foot) {
    // Two equal points end here as well, so the slope below is not divided by zero.
    if (p1.x == p2.x) {
        foot = {p1.x, p.y};
        return;
    }
    // The line is y = k * x + m. For (0, 0), (1, 1) and p = (0, 2), k is 1, m is 0 and k2 is 2,
    // which puts the foot at (1, 1).
    const float k = (p2.y - p1.y) / (p2.x - p1.x);
    const float m = p1.y - k * p1.x;
    const float k2 = k * k + 1.0f;
    foot = {(p.x + k * p.y - k * m) / k2, (m + k * k * p.y + k * p.x) / k2};
}

float h_iou(const tesk::OcrResult& a, const tesk::OcrResult& b) {
    const table_point top_left{quad_value(a, 0), quad_value(a, 1)};
    const table_point down_left{quad_value(a, 6), quad_value(a, 7)};
    const table_point top_right{quad_value(b, 2), quad_value(b, 3)};
    const table_point down_right{quad_value(b, 4), quad_value(b, 5)};
    table_point target_top;
    table_point target_down;
    // Both ends of b's right edge are projected onto the line of a's left edge, so lengths are
    // measured along that edge even when it is tilted.
    FindFoot(top_left, down_left, top_right, target_top);
    FindFoot(top_left, down_left, down_right, target_down);
    std::cout << "box_a_top_left: " << top_left << " box_a_down_left: " << down_left << " box_b_top_right: "
              << top_right << " box_b_down_right: " << down_right << " target_top: " << target_top
              << " target_down: " << target_down << std::endl;
    if (target_top.y > down_left.y || target_down.y < top_left.y) return 0.0f;
    const float dis_union = distance(top_left, down_left);
    float dis_inter = 0.0f;
    if (top_left.y < target_top.y && target_top.y < down_left.y) {
        dis_inter = distance(target_top, down_left);
        std::cout << "dis_union: " << dis_union << " dis_inter(top): " << dis_inter << std::endl;
    } else if (top_left.y < target_down.y && target_down.y < down_left.y) {
        // With a's edge from 10 to 30, a b that starts above 10 and ends at 20 covers 10 of 20, or
        // 0.5.
        dis_inter = distance(top_left, target_down);
        std::cout << "dis_union: " << dis_union << " dis_inter(down): " << dis_inter << std::endl;
    } else {
        return 1.0f;
    }
    // Both branches that lead here need a y strictly between a's top and bottom, so dis_union is
    // not zero.
    return dis_inter / dis_union;
}

int save_table(const std::vector<std::string>& keys, general_vertical_kv_ret* kv, const finance_recg_table& table,
               table_lines& lines) {
    if (keys.empty() || kv == nullptr) return -1;
    for (const std::string& name : table.table_tags) {
        std::vector<tesk::OcrResult>& field = kv->fields[name];
        field.clear();
        for (table_line& line : lines) {
            const std::vector<tesk::OcrResult>& taken = line[name];
            // The default result holds the place, so that entry i of the field belongs to line i.
            field.push_back(taken.empty() ? tesk::OcrResult() : taken.front());
        }
        std::cout << name << " :";
        for (const tesk::OcrResult& r : field) std::cout << " " << r.text;
        std::cout << std::endl;
    }
    // Rows already in the record stay, although the fields have been rewritten by now. Copying the
    // lines after the loop lets the rows include the entries that line[name] added.
    if (!kv->table_rows.empty()) return 0;
    std::cout << "table rows: " << kv->table_rows.size();
    kv->table_rows.insert(kv->table_rows.end(), lines.begin(), lines.end());
    std::cout << " -> " << kv->table_rows.size() << std::endl;
    return 0;
}

}  // namespace qal_lunvek
