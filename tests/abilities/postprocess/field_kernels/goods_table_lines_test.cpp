#include "abilities/postprocess/field_kernels/goods_table_lines.h"

#include <gtest/gtest.h>

#include <deque>
#include <limits>
#include <string>
#include <vector>

namespace qal_lunvek {
namespace {

using Texts = std::vector<std::string>;

std::vector<float> box(float x, float y, float w, float h) { return {x, y, x + w, y, x + w, y + h, x, y + h}; }
// A cell of the given height between y0 and y3.
std::vector<float> span(float x, float y0, float y3) { return box(x, y0, 50, y3 - y0); }

// Results the cells point to; a deque keeps them in place as it grows.
struct Table {
    std::deque<tesk::OcrResult> results;

    table_cell cell(const std::string& key, const std::string& text, std::vector<float> quad) {
        results.emplace_back(text);
        results.back().coords = std::move(quad);
        return {key, &results.back()};
    }
};

Texts texts_of(const table_cells& cells) {
    Texts texts;
    for (const table_cell& c : cells) texts.push_back(c.second->text);
    return texts;
}

// "key=text" per entry of each line, lines separated by "|".
std::string layout(const table_lines& lines) {
    std::string out;
    for (const table_line& line : lines) {
        if (!out.empty()) out += "|";
        std::string entries;
        for (const auto& field : line)
            for (const auto& r : field.second) entries += (entries.empty() ? "" : " ") + field.first + "=" + r.text;
        out += entries;
    }
    return out;
}

TEST(GoodsTableMerge, NameColumnJoinsCellsWithinTwiceTheMeanLineHeight) {
    struct Case {
        float b_bottom;
        Texts expected;
    };
    // A spans 0..10; B's bottom 20 below A's (exactly twice the line height) is still near.
    const Case cases[] = {{22, {"螺丝钉", "螺母"}}, {30, {"螺丝钉", "螺母"}}, {30.5f, {"螺丝", "钉", "螺母"}}};
    for (const Case& c : cases) {
        Table t;
        table_columns columns = {{t.cell("N", "螺丝", span(0, 0, 10)), t.cell("N", "钉", span(0, 12, c.b_bottom)),
                                  t.cell("N", "螺母", span(0, 60, 70))}};
        general_merge_table_fields(columns);
        EXPECT_EQ(texts_of(columns[0]), c.expected) << c.b_bottom;
        if (c.expected.size() == 2) {
            EXPECT_EQ(t.results[0].text, "螺丝钉");  // the record's own result
            EXPECT_EQ(t.results[0].coords[7], c.b_bottom);
            EXPECT_EQ(t.results[0].coords[5], c.b_bottom);
            EXPECT_EQ(t.results[0].coords[1], 0.0f);
        }
    }
}

TEST(GoodsTableMerge, StarredNamesTakeContinuationsAndDropFarCells) {
    Table t;
    table_columns columns = {{t.cell("N", "*餐饮服务*餐", span(0, 0, 10)), t.cell("N", "费", span(0, 12, 22)),
                              t.cell("N", "*办公用品*纸", span(0, 30, 40)), t.cell("N", "合计", span(0, 200, 210))}};
    general_merge_table_fields(columns);
    EXPECT_EQ(texts_of(columns[0]), Texts({"*餐饮服务*餐费", "*办公用品*纸"}));
    EXPECT_EQ(t.results[0].coords[7], 22.0f);

    // One star each and more than half the entry's length: a wrapped continuation.
    Table u;
    table_columns lone = {{u.cell("N", "*ab", span(0, 0, 10)), u.cell("N", "*c", span(0, 12, 22))}};
    general_merge_table_fields(lone);
    EXPECT_EQ(texts_of(lone[0]), Texts({"*ab*c"}));
}

TEST(GoodsTableMerge, LaterColumnsFollowTheGoodsNamesCoverage) {
    struct Case {
        float second_top;
        Texts expected;
    };
    // The name 0..10 covers 0.8 of a cell at 2..12 and 0.79 of one at 2.1..12.1.
    const Case cases[] = {{2.0f, {"个只"}}, {2.1f, {"个", "只"}}};
    for (const Case& c : cases) {
        Table t;
        table_columns columns = {
            {t.cell("N", "螺丝", span(0, 0, 10)), t.cell("N", "螺母", span(0, 100, 110))},
            {t.cell("U", "个", span(60, 0, 10)), t.cell("U", "只", span(60, c.second_top, c.second_top + 10))}};
        general_merge_table_fields(columns);
        EXPECT_EQ(texts_of(columns[1]), c.expected) << c.second_top;
    }
    // Once the column holds as many entries as the names, near cells always join.
    Table t;
    table_columns columns = {{t.cell("N", "螺丝", span(0, 0, 10))},
                             {t.cell("U", "个", span(60, 0, 10)), t.cell("U", "只", span(60, 30, 40)),
                              t.cell("U", "套", span(60, 45, 55))}};
    general_merge_table_fields(columns);
    EXPECT_EQ(texts_of(columns[1]), Texts({"个", "只套"}));
}

TEST(GoodsTableMerge, ShortQuadsReadMissingValuesAsMinusOneAndKeepTheirSize) {
    Table t;
    // The six-value entry's bottom reads as -1 and its height as -1, so a cell ending at -5 is
    // near; the merge leaves the short quad as it is.
    table_columns columns = {{t.cell("N", "a", {0, 0, 0, 0, 0, 0}), t.cell("N", "b", span(0, -20, -5))}};
    general_merge_table_fields(columns);
    EXPECT_EQ(texts_of(columns[0]), Texts({"ab"}));
    EXPECT_EQ(t.results[0].coords, std::vector<float>({0, 0, 0, 0, 0, 0}));
}

TEST(GoodsTableLines, CellsWithinTheAnchorsHeightPlusTwoJoinTheLine) {
    struct Case {
        float top;
        bool taken;
        float theta;
    };
    // The name's height 10 gives an anchor height of 11 and a threshold of 12. Along 0.1 rad the
    // offset is cos θ · dy − 0.5 · sin θ · dx with dx 60: 11.93 for dy 15, 12.93 for dy 16.
    const Case cases[] = {{12.0f, true, 0.0f},   {-12.0f, true, 0.0f}, {12.5f, false, 0.0f},
                          {-12.5f, false, 0.0f}, {15.0f, true, 0.1f},  {16.0f, false, 0.1f}};
    for (const Case& c : cases) {
        Table t;
        const table_columns columns = {{t.cell("N", "n1", box(0, 0, 50, 10)), t.cell("N", "n2", box(0, 100, 50, 10))},
                                       {t.cell("U", "u", box(60, c.top, 20, 10))}};
        const std::string expected = c.taken ? "N=n1 U=u|N=n2" : "N=n1|N=n2";
        EXPECT_EQ(layout(general_build_lines(columns, "N", c.theta)), expected) << c.top << " " << c.theta;
    }
}

TEST(GoodsTableLines, PassesSkipHeadersAndStopAtTheCap) {
    Table t;
    // A header above the first name is passed over; the amount column is missing on line 2.
    const table_columns columns = {
        {t.cell("N", "n1", box(0, 20, 50, 10)), t.cell("N", "n2", box(0, 40, 50, 10))},
        {t.cell("U", "header", box(60, 0, 20, 10)), t.cell("U", "u1", box(60, 24, 20, 10)),
         t.cell("U", "u2", box(60, 44, 20, 10))},
        {t.cell("A", "a1", box(90, 30, 20, 10))}};
    EXPECT_EQ(layout(general_build_lines(columns, "N", 0.0f)), "A=a1 N=n1 U=u1|N=n2 U=u2");

    // No cell of column 0 carries the anchor key: the passes stop at the cap.
    Table many;
    table_columns names(1);
    for (int i = 0; i < 150; ++i) names[0].push_back(many.cell("X", "x", box(0, 10.0f * i, 50, 10)));
    EXPECT_EQ(general_build_lines(names, "N", 0.0f).size(), static_cast<size_t>(kMaxTableLinePasses));
    EXPECT_TRUE(general_build_lines({}, "N", 0.0f).empty());
    EXPECT_TRUE(general_build_lines(table_columns(1), "N", 0.0f).empty());
}

TEST(GoodsTableLines, HugeAndNonFiniteBoxesSaturateTheAnchor) {
    Table t;
    const float nan = std::numeric_limits<float>::quiet_NaN();
    // A name of height 1e30 saturates the anchor's height; the threshold one above it must not
    // overflow. A cell with no finite corner compares false both ways and is taken.
    const table_columns columns = {
        {t.cell("N", "n1", box(0, 0, 50, 1e30f)), t.cell("N", "n2", box(0, 3e9f, 50, 10))},
        {t.cell("U", "u1", box(60, 2e9f, 20, 10)), t.cell("U", "u2", {nan, nan, nan, nan, nan, nan, nan, nan})}};
    EXPECT_EQ(layout(general_build_lines(columns, "N", 0.0f)), "N=n1 U=u1|N=n2 U=u2");
}

TEST(GoodsTableDriver, ASingleWrappedLineBecomesOneGoodsLine) {
    Table t;
    table_cells cells = {t.cell("CommodityType", "个", box(200, 0, 50, 10)),
                         t.cell("CommodityName", "钉", box(0, 12, 100, 10)),
                         t.cell("CommodityName", "螺丝", box(0, 0, 100, 10)),
                         t.cell("CommodityUnit", "盒", box(200, 12, 50, 10)),
                         t.cell("CommodityNum", ").5", box(400, 0, 50, 10)),
                         t.cell("CommodityPrice", "3.00", box(600, 0, 50, 10)),
                         t.cell("CommodityAmount", "1*", box(800, 0, 50, 10))};
    const table_lines lines = vat_table_parsing_kernel(cells, 0.0f);
    // Five columns keep their keys; the quantity is mended, "1*" under another key is not; the
    // unit below the first lies within the wrapped name's span and joins it.
    EXPECT_EQ(layout(lines),
              "CommodityAmount=1* CommodityName=螺丝钉 CommodityNum=0.5 CommodityPrice=3.00 CommodityType=个盒");
    EXPECT_EQ(t.results[2].text, "螺丝钉");
    EXPECT_EQ(t.results[2].coords[7], 22.0f);
    table_cells empty;
    EXPECT_TRUE(vat_table_parsing_kernel(empty, 0.0f).empty());
}

TEST(GoodsTableDriver, ExactlyEightColumnsTakeTheColumnNames) {
    for (int count : {8, 7}) {
        Table t;
        table_cells cells = {t.cell("CommodityName", "n", box(0, 0, 100, 10))};
        for (int c = 1; c < count; ++c)
            cells.push_back(t.cell("X", c == 3 ? "1*" : "v" + std::to_string(c),
                                   box(200.0f * static_cast<float>(c), 0, 100, 10)));
        // The quantity is mended once its column is named.
        const std::string expected =
            count == 8 ? "CommodityAmount=v5 CommodityName=n CommodityNum=1 CommodityPrice=v4 CommodityTax=v7 "
                         "CommodityTaxRate=v6 CommodityType=v1 CommodityUnit=v2"
                       : "CommodityName=n X=v1 X=v2 X=1* X=v4 X=v5 X=v6";
        EXPECT_EQ(layout(vat_table_parsing_kernel(cells, 0.0f)), expected) << count;
    }
}

}  // namespace
}  // namespace qal_lunvek
