#include "abilities/postprocess/field_kernels/goods_table_cells.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;

std::vector<float> box(float x, float y, float w, float h) { return {x, y, x + w, y, x + w, y + h, x, y + h}; }

tesk::OcrResult boxed(const std::string& text, std::vector<float> quad) {
    tesk::OcrResult r(text);
    r.coords = std::move(quad);
    return r;
}

table_cells cells_of(std::vector<tesk::OcrResult>& results, const Texts& keys) {
    table_cells cells;
    for (size_t i = 0; i < results.size(); ++i) cells.emplace_back(keys[i], &results[i]);
    return cells;
}

Texts texts_of(const table_cells& cells) {
    Texts texts;
    for (const table_cell& cell : cells) texts.push_back(cell.second->text);
    return texts;
}

Texts texts_of(const std::vector<tesk::OcrResult>& results) {
    Texts texts;
    for (const auto& r : results) texts.push_back(r.text);
    return texts;
}

TEST(GoodsTableCells, SortColumnByColumnAndGroupIntoColumns) {
    std::vector<tesk::OcrResult> results = {boxed("a", box(0, 0, 10, 10)), boxed("b", box(50, 0, 10, 10)),
                                            boxed("c", box(2, 20, 10, 10))};
    table_cells cells = cells_of(results, {"Name", "Amount", "Other"});
    general_sort_table_fields(cells, 0.0f);
    EXPECT_EQ(texts_of(cells), Texts({"a", "c", "b"}));
    table_columns columns = general_collect_table_columns(cells, "Name", 0.0f);
    ASSERT_EQ(columns.size(), 2u);
    EXPECT_EQ(texts_of(columns[0]), Texts({"a", "c"}));
    EXPECT_EQ(texts_of(columns[1]), Texts({"b"}));
    EXPECT_EQ(cells[1].first, "Name");  // the first column takes the anchor key in the list too
    EXPECT_EQ(columns[0][1].first, "Name");

    // A later cell carrying the anchor key is dropped, not added to its column.
    cells = cells_of(results, {"Name", "Name", "Other"});
    general_sort_table_fields(cells, 0.0f);
    columns = general_collect_table_columns(cells, "Name", 0.0f);
    ASSERT_EQ(columns.size(), 1u);
    EXPECT_EQ(texts_of(columns[0]), Texts({"a", "c"}));
}

TEST(GoodsTableCells, OrderComparesTheRotatedOffsetWithTheWidthBands) {
    struct Case {
        float theta;
        std::vector<float> b;
        bool a_first;
    };
    const Case cases[] = {
        {0.0f, box(2, 20, 10, 10), true},    // same column, b below
        {0.0f, box(6, -50, 10, 10), false},  // rx 6 inside the band 0.6 * 11: b above comes first
        {0.0f, box(7, -50, 10, 10), true},   // rx 7 beyond it: b is right of a, whatever its height
        {0.0f, box(-7, 50, 10, 10), false},  // clearly left: b first
        // At 0.5 rad, b 20 right of and 20 above a: rx = cos * dx + tan * ry = 2.7 lies inside the
        // band (a rotation would give 7.96, outside it), so the higher b comes first.
        {0.5f, box(20, -20, 10, 10), false},
    };
    const tesk::OcrResult a = boxed("a", box(0, 0, 10, 10));
    for (const Case& c : cases)
        EXPECT_EQ(table_cell_before(a, boxed("b", c.b), c.theta), c.a_first)
            << c.theta << " " << c.b[0] << "," << c.b[1];
}

TEST(GoodsTableCells, HorizontalOverlapIsTheCoveredShareOfTheLeftEdge) {
    struct Case {
        float y1;
        float y2;
        float expected;
    };
    const Case cases[] = {
        {-5, 20, 1.0f},   // spans the whole edge
        {7, 20, 0.3f},    // the lower 30 %, reaching below
        {-5, 3, 0.3f},    // the upper 30 %, reaching above
        {11, 20, 0.0f},   // starts below
        {-9, -1, 0.0f},   // ends above
        {2, 30, 0.8f},
        {2.1f, 30, 0.79f},
        {0, 5, 0.5f},    // a top foot on a's corner is not inside: the bottom foot counts
        {0, 10, 1.0f},   // both feet on the corners: the whole edge
    };
    const tesk::OcrResult a = boxed("a", box(100, 0, 10, 10));
    for (const Case& c : cases) {
        const tesk::OcrResult b = boxed("b", {50, c.y1, 100, c.y1, 100, c.y2, 50, c.y2});
        EXPECT_NEAR(h_iou(a, b), c.expected, 1e-5) << c.y1 << ".." << c.y2;
    }
    // A slanted edge takes the feet of b's corners on its line.
    const tesk::OcrResult slanted = boxed("s", {0, 0, 10, 0, 20, 10, 10, 10});
    table_point foot;
    FindFoot({0, 0}, {10, 10}, {10, 0}, foot);
    EXPECT_FLOAT_EQ(foot.x, 5.0f);
    EXPECT_FLOAT_EQ(foot.y, 5.0f);
    FindFoot({3, 0}, {3, 10}, {8, 4}, foot);
    EXPECT_FLOAT_EQ(foot.x, 3.0f);
    EXPECT_FLOAT_EQ(foot.y, 4.0f);
    EXPECT_NEAR(h_iou(slanted, boxed("b", {0, 0, 10, 5, 10, 15})), 0.25f, 1e-5);  // feet (7.5, 7.5), (12.5, 12.5)
    EXPECT_EQ(h_iou(boxed("short", {1, 2}), a), 0.0f);  // corner 3 read as (-1, -1): b lies below
}

TEST(GoodsTableCells, LoadTableSkipsMissingAndEmptyFields) {
    general_vertical_kv_ret kv;
    kv.fields["Name"] = {tesk::OcrResult("n1"), tesk::OcrResult("n2")};
    kv.fields["Empty"] = {};
    kv.fields["Amount"] = {tesk::OcrResult("a1")};
    table_cells cells;
    EXPECT_EQ(load_table({"Missing", "Amount", "Empty", "Name"}, &kv, cells), 0);
    ASSERT_EQ(cells.size(), 3u);
    EXPECT_EQ(cells[0].first, "Amount");
    EXPECT_EQ(cells[0].second, &kv.fields["Amount"][0]);  // the record's own result
    EXPECT_EQ(texts_of(cells), Texts({"a1", "n1", "n2"}));
    EXPECT_EQ(load_table({"Missing"}, &kv, cells), 0);
    EXPECT_EQ(load_table({}, &kv, cells), -1);
    EXPECT_EQ(cells.size(), 3u);

    // A field named again is read once: no two cells share a result.
    table_cells once;
    EXPECT_EQ(load_table({"Name", "Amount", "Name", "Amount"}, &kv, once), 0);
    EXPECT_EQ(texts_of(once), Texts({"n1", "n2", "a1"}));
}

TEST(GoodsTableCells, SaveTableWritesOneResultPerLineAndRowsOnlyOnce) {
    finance_recg_table table;
    table.table_tags = {"Name", "Amount"};
    table_lines lines = {{{"Name", {tesk::OcrResult("n1")}}, {"Amount", {tesk::OcrResult("a1")}}},
                         {{"Name", {tesk::OcrResult("n2"), tesk::OcrResult("extra")}}}};
    general_vertical_kv_ret kv;
    kv.fields["Name"] = {tesk::OcrResult("old")};
    EXPECT_EQ(save_table({}, &kv, table, lines), -1);
    EXPECT_EQ(texts_of(kv.fields["Name"]), Texts({"old"}));

    EXPECT_EQ(save_table({"Name"}, &kv, table, lines), 0);
    EXPECT_EQ(texts_of(kv.fields["Name"]), Texts({"n1", "n2"}));
    EXPECT_EQ(texts_of(kv.fields["Amount"]), Texts({"a1", ""}));
    EXPECT_EQ(lines[1].count("Amount"), 1u);  // every line holds every table class
    ASSERT_EQ(kv.table_rows.size(), 2u);
    EXPECT_EQ(kv.table_rows[1].at("Name")[0].text, "n2");

    // Existing rows stay; the fields are rewritten.
    table_lines one = {{{"Name", {tesk::OcrResult("n3")}}}};
    EXPECT_EQ(save_table({"Name"}, &kv, table, one), 0);
    EXPECT_EQ(texts_of(kv.fields["Name"]), Texts({"n3"}));
    EXPECT_EQ(kv.table_rows.size(), 2u);
    EXPECT_EQ(kv.table_rows[0].at("Name")[0].text, "n1");
}

}  // namespace
}  // namespace qal_lunvek
