/*
 * Checks two rules by name on a small in-memory record: one corrects invoice fields from the
 * pieces of a QR text, the other looks up province and city from digits of an invoice code. Cases
 * fill the input fields with put, run the rule and compare the texts of the output fields. Inputs
 * and outputs are matched by position, so a test may rename outputs to see only what was written.
 * Table cases build a fresh bench per row, because the rules write into the record they read.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "rule_test_bench.h"

namespace lunvek_test {
namespace {

// Replaces the field's list. With no texts the field still exists but is empty, which
// RuleBench::texts reports as {} and not as {"<missing>"}.
void put(RuleBench& b, const std::string& field, const Texts& texts) {
    auto& list = b.kv.fields[field];
    list.clear();
    for (const auto& t : texts) list.push_back(item(t));
}

// InvoiceType and CheckCode are also in kQrOutputs, so by default the rule writes into fields it
// reads.
const Texts kQrInputs = {"InvoiceType", "QRCode", "CheckCode"};
const Texts kQrOutputs = {"InvoiceType", "InvoiceCode", "InvoiceNum", "TotalAmount", "InvoiceDate", "CheckCode"};

// A QR text whose pieces 1 to 6 are the given type code, invoice code, amount, date and check code.
std::string qr_text(const std::string& type, const std::string& code, const std::string& amount,
                    const std::string& date = "20190512", const std::string& check = "12345678901234567890") {
    // The invoice number is fixed at 12345678, and the trailing ABCD stands behind the check code
    // as piece 7.
    return "01," + type + "," + code + ",12345678," + amount + "," + date + "," + check + ",ABCD";
}

int run_qr(RuleBench& b, const Texts& outputs = kQrOutputs) {
    return b.run("relation_vat_qr_corret", kQrInputs, outputs);
}

TEST(VatQrRule, QrPiecesOverwriteTheInvoiceFields) {
    RuleBench b;
    put(b, "InvoiceType", {"专用发票"});
    put(b, "QRCode", {qr_text("04", "044031900111", "100.5")});
    put(b, "CheckCode", {"校验码12345678901234567890", "无"});
    EXPECT_EQ(run_qr(b), 0);
    EXPECT_EQ(b.texts("TotalTax"), Texts({"*"}));  // no goods tax at all
    // Writing into a list that already has a result replaces the first text and leaves an empty
    // one at the end; InvoiceCode, absent before, gets exactly one.
    EXPECT_EQ(b.texts("InvoiceType"), Texts({"普通发票", ""}));
    EXPECT_EQ(b.texts("InvoiceCode"), Texts({"044031900111"}));
    EXPECT_EQ(b.texts("InvoiceNum"), Texts({"12345678"}));
    EXPECT_EQ(b.texts("TotalAmount"), Texts({"100.50"}));
    EXPECT_EQ(b.texts("InvoiceDate"), Texts({"2019年05月12日"}));
    // The labelled code is taken once (the field walked is also the output), then the QR's code
    // is set first.
    EXPECT_EQ(b.texts("CheckCode"), Texts({"12345678901234567890", "无", "12345678901234567890", ""}));
}

TEST(VatQrRule, PiecesAreCheckedAndCompletedBeforeWriting) {
    // Rows show codes of 10 and 12 bytes written and one of 11 bytes leaving the field absent.
    // Amounts are filled up to two decimals ("100." becomes "100.00", ".5" becomes "0.50"), while
    // a third decimal is kept. Dates need eight digits: "abcdefgh" has the length only. Type 14
    // has no name and is written as it is; the blockchain and toll types already in the record win
    // over the QR type.
    const struct {
        const char* type;
        const char* current_type;
        const char* code;
        const char* amount;
        const char* date;
        Texts type_out, code_out, amount_out, date_out;
    } cases[] = {
        {"01", "x", "0440319001", "100", "20190512", {"专用发票"}, {"0440319001"}, {"100.00"}, {"2019年05月12日"}},
        {"10", "x", "044031900111", "100.55", "20190512", {"电子普通发票"}, {"044031900111"}, {"100.55"}, {"2019年05月12日"}},
        {"20", "x", "04403190011", "100.555", "2019512", {"电子专用发票"}, {"<missing>"}, {"100.555"}, {"2019512"}},
        {"14", "x", "044031900111", "100.", "2019年5", {"14"}, {"044031900111"}, {"100.00"}, {"2019年5"}},
        {"04", "区块链发票", "044031900111", "1.2.3", "20190512", {"区块链发票"}, {"044031900111"}, {"1.2.3"},
         {"2019年05月12日"}},
        {"01", "通行费电子普票", "044031900111", ".5", "20190512", {"通行费电子普票"}, {"044031900111"}, {"0.50"},
         {"2019年05月12日"}},
        {"01", "x", "044031900111", "5.", "abcdefgh", {"专用发票"}, {"044031900111"}, {"5.00"}, {"abcdefgh"}},
        // Points alone are no amount.
        {"01", "x", "044031900111", ".", "20190512", {"专用发票"}, {"044031900111"}, {"."}, {"2019年05月12日"}},
        {"01", "x", "044031900111", "..", "20190512", {"专用发票"}, {"044031900111"}, {".."}, {"2019年05月12日"}},
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "InvoiceType", {c.current_type});
        put(b, "QRCode", {qr_text(c.type, c.code, c.amount, c.date)});
        // "Type" and "Check" differ from the input names, so they start out absent and hold no
        // leftovers of the inputs.
        const Texts outputs = {"Type", "InvoiceCode", "InvoiceNum", "TotalAmount", "InvoiceDate", "Check"};
        // A rejected piece, such as the 11-byte code, does not fail the rule.
        EXPECT_EQ(run_qr(b, outputs), 0) << c.amount;
        EXPECT_EQ(b.texts("Type"), c.type_out) << c.type;
        EXPECT_EQ(b.texts("InvoiceCode"), c.code_out) << c.code;
        EXPECT_EQ(b.texts("TotalAmount"), c.amount_out) << c.amount;
        EXPECT_EQ(b.texts("InvoiceDate"), c.date_out) << c.date;
    }
    // An empty piece moves the later ones forward: the check code is only taken at 20 bytes.
    RuleBench b;
    put(b, "InvoiceType", {"x"});
    // Without the empty piece, piece 2 is "12345678", piece 3 "100", piece 5 the 20 digits and
    // piece 6 "ABCD". Seven pieces remain, still enough for the rule to succeed.
    put(b, "QRCode", {"01,04,,12345678,100,20190512,12345678901234567890,ABCD"});
    EXPECT_EQ(run_qr(b), 0);
    EXPECT_EQ(b.texts("InvoiceCode"), Texts({"<missing>"}));  // "12345678" is no invoice code
    EXPECT_EQ(b.texts("InvoiceNum"), Texts({"100"}));
    EXPECT_EQ(b.texts("InvoiceDate"), Texts({"12345678901234567890"}));
    EXPECT_EQ(b.texts("CheckCode"), Texts({}));  // "ABCD"
}

TEST(VatQrRule, CheckCodesNeedTheirLabel) {
    // After the full label 19 digits are enough; after only part of it 20 are needed, and digits
    // beyond 20 are cut off.
    const std::string d19 = "1234567890123456789";
    const std::string d20 = d19 + "0";
    const struct {
        std::string text;
        Texts taken;
    } cases[] = {
        {"校验码" + d19, {d19}},
        {"校验" + d19, {"<missing>"}},
        {"校验" + d20 + "123", {d20}},
        {"码" + d20, {d20}},
        {"码:" + d20, {"<missing>"}},  // the label must stand right before the digits
        {d20, {"<missing>"}},
        {"校验码", {""}},
        {"12ab校验" + d20 + "x45", {d20}},  // short runs before the code are dropped, later digits added
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "InvoiceType", {"x"});
        // "short" is not 20 bytes, so the QR text adds no check code and "Out" shows only what the
        // labelled text gave.
        put(b, "QRCode", {qr_text("01", "044031900111", "1", "20190512", "short")});
        put(b, "CheckCode", {c.text});
        EXPECT_EQ(run_qr(b, {"T", "C", "N", "A", "D", "Out"}), 0) << c.text;
        EXPECT_EQ(b.texts("Out"), c.taken) << c.text;
    }
}

TEST(VatQrRule, TotalTaxFromStarredGoodsTaxes) {
    const struct {
        Texts goods;
        Texts total;
    } cases[] = {
        {{"***", "***"}, {"***"}},
        {{"***", "12.00"}, {}},
        {{"*", "", "12.00"}, {"*"}},  // an empty text ends the walk
        {{}, {"*"}},
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(b, "CommodityTax", c.goods);
        // The total is written even though the rule then fails, so -1 does not mean an unchanged
        // record.
        EXPECT_EQ(run_qr(b), -1);  // no type and no QR text
        EXPECT_EQ(b.texts("TotalTax"), c.total);
    }
    RuleBench kept;
    // A total that already has a text is kept; otherwise the starred goods tax would give "***".
    put(kept, "TotalTax", {"13.00"});
    put(kept, "CommodityTax", {"***"});
    EXPECT_EQ(run_qr(kept), -1);
    EXPECT_EQ(kept.texts("TotalTax"), Texts({"13.00"}));
}

TEST(VatQrRule, ShortQrTextsAndWrongCountsFail) {
    RuleBench b;
    put(b, "InvoiceType", {"专用发票"});
    // Six pieces end at index 5, leaving no check code piece. The rule fails only after the total
    // tax and the labelled code were written, but before any QR piece is.
    put(b, "QRCode", {"01,04,044031900111,12345678,100.5,20190512"});
    put(b, "CheckCode", {"校验码12345678901234567890"});
    EXPECT_EQ(run_qr(b), -1);
    EXPECT_EQ(b.texts("TotalTax"), Texts({"*"}));
    EXPECT_EQ(b.texts("CheckCode"), Texts({"校验码12345678901234567890", "12345678901234567890"}));
    EXPECT_EQ(b.texts("InvoiceType"), Texts({"专用发票"}));
    EXPECT_EQ(b.kv.fields.count("InvoiceCode"), 0u);

    RuleBench w;
    // Key counts are checked first: not even the total tax is written.
    EXPECT_EQ(w.run("relation_vat_qr_corret", {"a", "b"}, kQrOutputs), -1);
    EXPECT_EQ(w.run("relation_vat_qr_corret", kQrInputs, {"a"}), -1);
    EXPECT_TRUE(w.kv.fields.empty());
}

RuleBench& with_regions(RuleBench& b) {
    // Each pair maps four digits to "province|city"; an entry without the bar serves as both. The
    // options are set in the packet again after the change, as RuleBench::literal does.
    b.options["regions"].pair_set = {{"4403", "广东省|深圳市"}, {"1100", "北京市"}};
    b.packet.set_element("conf_content", b.options);
    return b;
}

TEST(VatRegionRule, RegionDigitsGiveProvinceAndCity) {
    // A 10-byte code is read from its first byte, codes of 11 and 12 bytes from their second:
    // "144031900111" gives "4403". "01100" holds "1100" at that place too, but is too short to be
    // looked up.
    const struct {
        const char* code;
        const char* province;
        const char* city;
    } cases[] = {
        {"144031900111", "广东省", "深圳市"}, {"4403190011", "广东省", "深圳市"}, {"14403190011", "广东省", "深圳市"},
        {"011001234567", "北京市", "北京市"}, {"01100", "", ""},                 {"999999999999", "", ""},
    };
    for (const auto& c : cases) {
        RuleBench b;
        put(with_regions(b), "InvoiceCode", {c.code});
        // An unknown region still returns 0 and gives both outputs one empty text.
        EXPECT_EQ(b.run("parse_province_city_from_invoice_code", {"InvoiceCode"}, {"Province", "City"}, {"regions"}),
                  0);
        EXPECT_EQ(b.texts("Province"), Texts({c.province})) << c.code;
        EXPECT_EQ(b.texts("City"), Texts({c.city})) << c.code;
    }
}

TEST(VatRegionRule, MissingCodesTablesAndWrongCounts) {
    RuleBench b;
    with_regions(b);
    const Texts out = {"Province", "City"};
    EXPECT_EQ(b.run("parse_province_city_from_invoice_code", {"InvoiceCode", "x"}, out, {"regions"}), -1);
    EXPECT_EQ(b.run("parse_province_city_from_invoice_code", {"InvoiceCode"}, {"Province"}, {"regions"}), -1);
    // Must come before the next run, which creates both output fields.
    EXPECT_TRUE(b.kv.fields.empty());
    // A missing code gives each output one default result.
    EXPECT_EQ(b.run("parse_province_city_from_invoice_code", {"InvoiceCode"}, out, {"regions"}), 0);
    EXPECT_EQ(b.texts("Province"), Texts({""}));
    EXPECT_EQ(b.texts("City"), Texts({""}));
    // No option key, or one naming no table: nothing is written.
    for (const Texts& conf_key : {Texts{}, Texts{"absent"}}) {
        RuleBench n;
        put(with_regions(n), "InvoiceCode", {"144031900111"});
        EXPECT_EQ(n.run("parse_province_city_from_invoice_code", {"InvoiceCode"}, out, conf_key), 0);
        // Only the InvoiceCode put above is there; the outputs were not even created empty.
        EXPECT_EQ(n.kv.fields.size(), 1u);
    }
}

}  // namespace
}  // namespace lunvek_test
