#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "abilities/postprocess/field_kernels/goods_table_cells.h"
#include "rule_test_bench.h"

namespace lunvek_test {
namespace {

using qal_lunvek::general_vertical_kv_ret;

void put(RuleBench& b, const std::string& field, const Texts& texts) {
    auto& list = b.kv.fields[field];
    list.clear();
    for (const auto& t : texts) list.push_back(item(t));
}

// The type rule's 19 positions, named alike in and out.
Texts type_keys() {
    Texts keys;
    for (int i = 0; i < 19; ++i) keys.push_back("F" + std::to_string(i));
    return keys;
}

int run_type(RuleBench& b) { return b.run("relation_vat_type_normalized", type_keys(), type_keys()); }

TEST(VatTypeRule, TypeTextsBecomeTypeNames) {
    const struct {
        const char* type;
        const char* expected;
    } cases[] = {
        {"增值税电子普通发票", "电子普通发票"}, {"增值税专用发票", "专用发票"},   {"增值税普通发票", "普通发票"},
        {"发票", "专用发票"},                   {"子", "电子普通发票"},           {"电子专票", "电子专用发票"},
        {"通用机打发票", "通用机打电子发票"},   {"增值税通用机打发票", "普通发票"},
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "F0", {c.type});
        EXPECT_EQ(run_type(b), 0);
        EXPECT_EQ(b.texts("F0"), Texts({c.expected})) << c.type;
        EXPECT_EQ(b.texts("F14")[0], c.type);  // the type as recognised
        EXPECT_EQ(b.kv.fields.count("F11"), 0u);  // a position the rule never uses
    }
}

TEST(VatTypeRule, MachineNumbersAndStarredTaxes) {
    RuleBench b;
    put(b, "F0", {"增值税专用发票"});
    put(b, "F1", {"661616313131", "12345678901234567890"});
    put(b, "F12", {"**1234567890", "1234567890**x"});
    put(b, "F3", {"***"});
    EXPECT_EQ(run_type(b), 0);
    EXPECT_EQ(b.texts("F2"), Texts({"661616313131"}));
    EXPECT_EQ(b.texts("F1"), Texts({"", "12345678901234567890"}));
    EXPECT_EQ(b.texts("F12"), Texts({"***", "1234567890**x"}));  // only 12-byte texts
    EXPECT_EQ(b.texts("F3"), Texts({"***"}));

    // Outputs shorter than their inputs: positional writes past the end are skipped, a first-text
    // write into an empty list gets a result of its own.
    RuleBench s;
    put(s, "F0", {"增值税专用发票"});
    put(s, "F1", {"661616313131"});
    put(s, "F12", {"**1234567890"});
    Texts out = type_keys();
    out[0] = "Type";
    out[1] = "Check";
    out[12] = "Tax";
    EXPECT_EQ(s.run("relation_vat_type_normalized", type_keys(), out), 0);
    EXPECT_EQ(s.texts("Type"), Texts({"专用发票"}));
    EXPECT_EQ(s.texts("Check"), Texts({}));
    EXPECT_EQ(s.texts("Tax"), Texts({}));
    EXPECT_EQ(s.texts("F12"), Texts({"**1234567890"}));
}

TEST(VatTypeRule, BlockchainInvoices) {
    const struct {
        const char* mark;
        const char* bank_key;
        const char* check_code;
        Texts bank;
    } cases[] = {
        {"12345678", "F13", "45678", {}},
        {"12345", "F13", "*****", {}},
        {"1234中文", "F13", "文", {}},                 // the cut moves past the split character
        {"12345678", "PurchaserBank", "45678", {"pb"}},  // a move onto itself keeps the list
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "F0", {"增值税普通发票"});
        put(b, "F1", {"123"});
        put(b, "F4", {c.mark, "x", "y"});
        put(b, "PurchaserBank", {"pb"});
        Texts in = type_keys();
        in[13] = c.bank_key;
        EXPECT_EQ(b.run("relation_vat_type_normalized", in, type_keys()), 0);
        EXPECT_EQ(b.texts("F0"), Texts({"区块链发票"})) << c.mark;
        EXPECT_EQ(b.texts("F1"), Texts({c.check_code})) << c.mark;
        EXPECT_EQ(b.texts(c.bank_key), Texts({"pb"})) << c.mark;
        if (std::string(c.bank_key) != "PurchaserBank") {
            EXPECT_EQ(b.texts("PurchaserBank"), Texts({}));
        }
    }
}

TEST(VatTypeRule, TollFeeInvoicesMoveTheirColumns) {
    RuleBench b;
    put(b, "F0", {"增值税电子普通发票"});
    put(b, "F5", {"*经营租赁*通行费"});
    put(b, "F6", {"粤B12345"});
    put(b, "F7", {"客车"});
    put(b, "F8", {"20190101"});
    put(b, "F9", {"20190131"});
    put(b, "F10", {"one"});  // 16 points beat one result
    EXPECT_EQ(run_type(b), 0);
    EXPECT_EQ(b.texts("F0"), Texts({"通行费电子普票"}));
    EXPECT_EQ(b.texts("F15"), Texts({"粤B12345"}));
    EXPECT_EQ(b.texts("F16"), Texts({"客车"}));
    EXPECT_EQ(b.texts("F17"), Texts({"20190101"}));
    EXPECT_EQ(b.texts("F18"), Texts({"20190131"}));
    for (const char* moved : {"F6", "F7", "F8", "F9"}) EXPECT_EQ(b.texts(moved), Texts({})) << moved;

    // A target naming its own source keeps the list; a missing start takes the end date.
    RuleBench s;
    put(s, "F0", {"发票"});
    put(s, "F6", {"粤B12345"});
    put(s, "F9", {"20190131"});
    Texts in = type_keys();
    in[15] = "F6";
    EXPECT_EQ(s.run("relation_vat_type_normalized", in, type_keys()), 0);
    EXPECT_EQ(s.texts("F0"), Texts({"通行费电子普票"}));
    EXPECT_EQ(s.texts("F6"), Texts({"粤B12345"}));
    EXPECT_EQ(s.texts("F17"), Texts({"20190131"}));

    // Two results in position 10 rule the toll invoice out.
    put(b, "F0", {"增值税电子普通发票"});
    put(b, "F6", {"粤B12345"});
    put(b, "F10", {"one", "two"});
    EXPECT_EQ(run_type(b), 0);
    EXPECT_EQ(b.texts("F0"), Texts({"电子普通发票"}));
}

TEST(VatTypeRule, PlatePatternMatchesWholePlates) {
    const struct {
        const char* plate;
        bool matches;
    } cases[] = {{"粤B12345", true},  {"粤B1234挂", true}, {"粤B1234学", true}, {"粤B12345D", true},
                 {"京AD12345", true}, {"粤b12345", false}, {"粤B1234", false},  {"x粤B12345", false}};
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "F0", {"发票"});
        put(b, "F6", {c.plate});  // 5 points alone make a toll invoice when position 10 is empty
        EXPECT_EQ(run_type(b), 0);
        EXPECT_EQ(b.texts("F0")[0], c.matches ? "通行费电子普票" : "专用发票") << c.plate;
    }
}

TEST(VatTypeRule, WrongKeyCountsOrEmptyTypeChangeNothing) {
    RuleBench b;
    put(b, "F0", {"发票"});
    Texts short_keys = type_keys();
    short_keys.pop_back();
    EXPECT_EQ(b.run("relation_vat_type_normalized", short_keys, type_keys()), -1);
    EXPECT_EQ(b.run("relation_vat_type_normalized", type_keys(), short_keys), -1);
    EXPECT_EQ(b.texts("F0"), Texts({"发票"}));
    EXPECT_EQ(b.kv.fields.size(), 1u);
    put(b, "F0", {});
    put(b, "F1", {"661616313131"});
    EXPECT_EQ(run_type(b), 0);
    EXPECT_EQ(b.texts("F1"), Texts({"661616313131"}));
    EXPECT_EQ(b.kv.fields.count("F2"), 0u);
}

TEST(VatTypeRule, InvalidTextLeavesTheRecordAsItWas) {
    RuleBench b;
    put(b, "F0", {"增值税专用发票"});
    put(b, "F1", {"661616313131"});
    put(b, "F6", {"粤B1234\xC3"});  // read as characters by the plate pattern
    const general_vertical_kv_ret before = b.kv;
    EXPECT_THROW(b.ability.relation_vat_type_normalized(type_keys(), type_keys(), b.packet, {}), std::range_error);
    EXPECT_EQ(b.kv.fields.size(), before.fields.size());
    EXPECT_EQ(b.texts("F1"), Texts({"661616313131"}));
    EXPECT_EQ(b.texts("F0"), Texts({"增值税专用发票"}));
}

TEST(VatSheetRules, SheetNamesFromTypeAndCopyTexts) {
    const struct {
        const char* type;
        Texts sheets;
        const char* expected;
    } cases[] = {
        {"增值税专用发票", {"第二联"}, "第二联：抵扣联"},
        {"增值税普通发票", {"第二联"}, "第二联：发票联"},
        {"专用", {"第", "三联"}, "第三联：发票联"},
        {"普通", {"第三联"}, "第三联"},
        {"专用", {"第一联", "第二联"}, "第一联：记账联"},  // the words are tried one to four
        {"专用", {"抵扣联"}, "抵扣联"},                    // no numeral: the text as built
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "T", {c.type});
        for (size_t i = 0; i < c.sheets.size(); ++i) put(b, "S" + std::to_string(i + 1), {c.sheets[i]});
        EXPECT_EQ(b.run("relation_vat_sheetnum", {"T", "S1", "S2", "S3", "S4"}, {"Sheet"}), 0);
        EXPECT_EQ(b.texts("Sheet")[0], c.expected) << c.type;
    }
    // Electronic invoices have no copies: the second input is set to an empty text.
    RuleBench e;
    put(e, "T", {"电子专用发票"});
    put(e, "S1", {"第二联"});
    EXPECT_EQ(e.run("relation_vat_sheetnum", {"T", "S1", "S2", "S3", "S4"}, {"Sheet"}), 0);
    EXPECT_EQ(e.texts("S1"), Texts({"", ""}));
    EXPECT_EQ(e.kv.fields.count("Sheet"), 0u);
    EXPECT_EQ(e.run("relation_vat_sheetnum", {"T", "S1", "S2", "S3"}, {"Sheet"}), -1);
    EXPECT_EQ(e.run("relation_vat_sheetnum", {"T", "S1", "S2", "S3", "S4"}, {}), -1);
}

TEST(VatSheetRules, SheetNumbersKeepOnlyTheirNumeral) {
    RuleBench b;
    put(b, "S", {"第三联", "发票联", "第四联一"});
    EXPECT_EQ(b.run("single_parse_sheet_num", {"S"}, {"N"}), 0);
    EXPECT_EQ(b.texts("N"), Texts({"三", "", "一"}));
    EXPECT_EQ(b.run("single_parse_sheet_num", {"missing"}, {"N"}), -1);
}

// Eight goods columns, column c at x 200c..200c+100; line 1 at y 0..20, line 2 at y 100..120.
// Each field lists its line-2 cell first.
void put_goods_table(RuleBench& b) {
    qal_lunvek::finance_recg_table table;
    for (const char* key : qal_lunvek::kGoodsColumnKeys) table.table_tags.insert(key);
    b.packet.set_element("_recg_table", table);
    for (int c = 0; c < 8; ++c) {
        const std::string key = qal_lunvek::kGoodsColumnKeys[c];
        const float x = 200.0f * static_cast<float>(c);
        std::string line1 = "a" + std::to_string(c);
        std::string line2 = "b" + std::to_string(c);
        if (key == "CommodityName") {
            line1 = "螺丝";
            line2 = "螺母";
        } else if (key == "CommodityNum") {
            line1 = "1*";
            line2 = ").5";
        }
        b.kv.fields[key] = {item(line2, 0.9f, box(x, 100, 100, 20)), item(line1, 0.9f, box(x, 0, 100, 20))};
    }
}

TEST(VatGoodsTableRule, CellsBecomeGoodsLinesInTheRecord) {
    RuleBench b;
    put_goods_table(b);
    const Texts keys(std::begin(qal_lunvek::kGoodsColumnKeys), std::end(qal_lunvek::kGoodsColumnKeys));
    EXPECT_EQ(b.run("table_general_parsing_vat", keys, keys), 0);
    for (int c = 0; c < 8; ++c) {
        const std::string key = qal_lunvek::kGoodsColumnKeys[c];
        Texts expected = {"a" + std::to_string(c), "b" + std::to_string(c)};
        if (key == "CommodityName") expected = {"螺丝", "螺母"};
        if (key == "CommodityNum") expected = {"1", "0.5"};
        EXPECT_EQ(b.texts(key), expected) << key;
    }
    ASSERT_EQ(b.kv.table_rows.size(), 2u);
    EXPECT_EQ(b.kv.table_rows[1].at("CommodityName")[0].text, "螺母");
}

TEST(VatGoodsTableRule, AFieldNamedTwiceIsReadOnce) {
    // Two lines of one entry, the second within twice the first's height below it: they merge.
    const auto parse = [](const Texts& input) {
        RuleBench b;
        qal_lunvek::finance_recg_table table;
        table.table_tags.insert("cell");
        b.packet.set_element("_recg_table", table);
        b.kv.fields["cell"] = {item("ab", 0.9f, box(0, 0, 100, 20)), item("cd", 0.9f, box(0, 22, 100, 20))};
        EXPECT_EQ(b.run("table_general_parsing_vat", input, {"cell"}), 0);
        EXPECT_EQ(b.kv.table_rows.size(), 1u);
        return b.texts("cell");
    };
    EXPECT_EQ(parse({"cell"}), Texts({"abcd"}));
    EXPECT_EQ(parse({"cell", "cell"}), Texts({"abcd"}));
    EXPECT_EQ(parse({"cell", "cell", "cell"}), Texts({"abcd"}));
}

// A two-column table turned by -0.25 rad (cos 0.96891, sin -0.24740): each line runs up to the
// right and each line below starts further right. Names 100 x 20 at u = 0, units 60 x 20 at
// u = 250, lines 170 apart across the text; corners rounded to two decimals. Boxes (min x, min y,
// width, height): names (0, -24.74) and (42.06, 139.97), 101.84 x 44.12; units (242.23, -76.70)
// and (284.29, 88.02), 63.08 x 34.22.
void put_slanted_table(RuleBench& b) {
    qal_lunvek::finance_recg_table table;
    table.table_tags = {"CommodityName", "CommodityUnit"};
    b.packet.set_element("_recg_table", table);
    b.kv.fields["CommodityName"] = {
        item("螺母", 0.9f, {42.06f, 164.72f, 138.95f, 139.97f, 143.90f, 159.35f, 47.01f, 184.09f}),
        item("螺丝", 0.9f, {0.0f, 0.0f, 96.89f, -24.74f, 101.84f, -5.36f, 4.95f, 19.38f})};
    b.kv.fields["CommodityUnit"] = {
        item("套", 0.9f, {284.29f, 102.86f, 342.42f, 88.02f, 347.37f, 107.40f, 289.23f, 122.24f}),
        item("个", 0.9f, {242.23f, -61.85f, 300.36f, -76.70f, 305.31f, -57.32f, 247.18f, -42.47f})};
}

TEST(VatGoodsTableRule, SlantedTablesFollowTheTextLineAngle) {
    // At -0.25 rad the lower cell of each column lies rx = -2.66 from the upper one, inside the
    // bands (61.70 names, 38.45 units), and the units lie rx = 234.91 right of the last name: two
    // columns. Nothing merges (the next line's bottom lies 164.71 lower, beyond twice 19.38).
    // The first name's anchor (0, -24, 102, 45) gives thres 46; the first unit lies
    // cos θ * -52.70 - 0.5 * sin θ * 242.23 = -21.10 off it and joins it; the second name's
    // anchor (42, 139, 102, 45) takes the second unit at -49.39 + 29.97 = -19.42.
    RuleBench b;
    put_slanted_table(b);
    b.packet.set_element("theta", -0.25f);
    const Texts keys = {"CommodityName", "CommodityUnit"};
    EXPECT_EQ(b.run("table_general_parsing_vat", keys, keys), 0);
    EXPECT_EQ(b.texts("CommodityName"), Texts({"螺丝", "螺母"}));
    EXPECT_EQ(b.texts("CommodityUnit"), Texts({"个", "套"}));
    ASSERT_EQ(b.kv.table_rows.size(), 2u);
    EXPECT_EQ(b.kv.table_rows[1].at("CommodityUnit")[0].text, "套");

    // Read upright, the second unit lies 42.06 right of the first, beyond the unit band: three
    // columns, the last two of one cell each, so the two names are taken for one wrapped name.
    // (Upright lines alone would pass over both units: each lies more than 46 above its name.)
    RuleBench upright;
    put_slanted_table(upright);
    EXPECT_EQ(upright.run("table_general_parsing_vat", keys, keys), 0);
    EXPECT_EQ(upright.texts("CommodityName"), Texts({"螺丝螺母"}));
    EXPECT_EQ(upright.texts("CommodityUnit"), Texts({"个"}));
}

TEST(VatGoodsTableRule, NoCellsOrNoOutputsWriteNothing) {
    RuleBench b;
    b.kv.fields["CommodityName"] = {};
    const Texts keys(std::begin(qal_lunvek::kGoodsColumnKeys), std::end(qal_lunvek::kGoodsColumnKeys));
    EXPECT_EQ(b.run("table_general_parsing_vat", keys, keys), -1);
    EXPECT_EQ(b.kv.fields.size(), 1u);  // no field created

    // Without outputs nothing can be written: the mended quantities are put back too.
    RuleBench n;
    put_goods_table(n);
    const general_vertical_kv_ret before = n.kv;
    EXPECT_EQ(n.run("table_general_parsing_vat", keys, {}), -1);
    EXPECT_EQ(n.texts("CommodityNum"), Texts({").5", "1*"}));
    EXPECT_EQ(n.kv.table_rows.size(), 0u);
    EXPECT_EQ(n.kv.fields.size(), before.fields.size());
}

}  // namespace
}  // namespace lunvek_test
