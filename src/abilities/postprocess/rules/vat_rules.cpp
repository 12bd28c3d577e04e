// "relation_vat_type_normalized", "relation_vat_sheetnum", "single_parse_sheet_num" and
// "table_general_parsing_vat": the VAT invoice's type, machine number, starred taxes and special
// kinds, its sheet name, and its goods table.

#include <iostream>

#include "abilities/postprocess/field_kernels/bounded_regex.h"
#include "abilities/postprocess/field_kernels/goods_table_lines.h"
#include "abilities/postprocess/kv_field_access.h"
#include "abilities/postprocess/postprocess_ability.h"
#include "abilities/postprocess/rule_frame.h"
#include "abilities/postprocess/rules/vat_fields.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

// Positions run from 0 to 18, so both name lists must hold 19 entries before one is indexed.
constexpr size_t kTypeKeys = 19;
constexpr size_t kMachineNumberBytes = 12;
constexpr size_t kStarredTaxBytes = 12;
constexpr size_t kBlockchainCheckBytes = 5;
// One more than the five bytes that are kept, so the subtraction in blockchain_check_code cannot
// wrap below zero.
constexpr size_t kShortCheckCodeBytes = 6;
const char* const kPurchaserBank = "PurchaserBank";

// Input and output positions of the type rule.
enum type_position : size_t {
    kType = 0,
    kCheckCode = 1,
    kMachineNumber = 2,
    kTotalTax = 3,
    kBlockchainMark = 4,
    kTollName = 5,
    kTollPlate = 6,
    kTollKind = 7,
    kTollStart = 8,
    kTollEnd = 9,
    kTollCounter = 10,
    kGoodsTax = 12,
    kBlockchainBank = 13,
    kPrintedType = 14,
    kTollFields = 15,  // 15 to 18 take 6 to 9
};

// The index of a word here is also the index of its sheet in the two tables below, so the three
// must keep the same order.
const char* const kCopyWords[4] = {"一", "二", "三", "四"};
const char* const kOrdinarySheets[4] = {"第一联：记账联", "第二联：发票联", "第三联", "第四联"};
const char* const kSpecialSheets[4] = {"第一联：记账联", "第二联：抵扣联", "第三联：发票联", "第四联"};

// Failure is kept apart from "no" so that the type rule can give up instead of scoring a field it
// could not test.
enum class pattern_test { no, yes, failed };

// Whether all of `text` matches the fixed pattern; a failed or bounded-out match is reported.
pattern_test matches_whole(const BoundedRegex& regex, const std::string& text) {
    RegexMatch match;
    switch (regex.match_whole(str2wstr(text), match)) {
        case RegexOutcome::kMatch: return pattern_test::yes;
        case RegexOutcome::kNoMatch: return pattern_test::no;
        default: break;
    }
    std::cout << "pattern " << wstr2str(regex.pattern()) << " failed on " << text << std::endl;
    return pattern_test::failed;
}

// Compiled once, on the first call, and shared afterwards. 京A12345 matches as 京, A, 1234, 5;
// 京AD12345 matches too, with D taken by the optional letter.
const BoundedRegex& plate_pattern() {
    static const BoundedRegex regex(
        L"((京|津|沪|渝|冀|豫|云|辽|黑|湘|皖|鲁|新|苏|浙|赣|鄂|桂|甘|晋|蒙|陕|吉|闽|贵|粤|青|藏|川|宁|琼|使|领)"
        L"[A-Z][DF]?[A-Z0-9]{4}[A-Z0-9挂学警港澳领][DF]?)");
    return regex;
}

// Tests for six to eight digits and nothing else: 20240105 matches, while 2024年1月5日 does not,
// because other characters are not allowed.
const BoundedRegex& date_pattern() {
    static const BoundedRegex regex(L"[0-9]{4}[0-9]{1,2}[0-9]{1,2}");
    return regex;
}

// The copy lets a rule loop over the texts as they were while it writes to an output that may be
// the same list.
std::vector<std::string> texts_of(const field_results& list) {
    std::vector<std::string> texts;
    texts.reserve(list.size());
    for (const tesk::OcrResult& r : list) texts.push_back(r.text);
    return texts;
}

// The electronic test comes first because 电子普通发票 also holds 普 and 通 and would otherwise end as
// 普通发票. A text with none of the tested characters, even an empty one, becomes 专用发票.
std::string normalized_type(const std::string& type) {
    if (contains(type, "电子") || contains(type, "电") || contains(type, "子"))
        return contains(type, "专用") || contains(type, "专") ? "电子专用发票" : "电子普通发票";
    if (contains(type, "普") || contains(type, "通")) return "普通发票";
    return "专用发票";
}

// The last five bytes, the cut moved forward past a character it would split.
std::string blockchain_check_code(const std::string& text) {
    // For longer texts, 12345678 gives 45678. Two three-byte characters make six bytes: the cut at
    // byte 1 moves to byte 3 and only the second character is left.
    if (text.size() < kShortCheckCodeBytes) return "*****";
    return text.substr(utf8_boundary_from(text, text.size() - kBlockchainCheckBytes));
}

// The first copy word the text holds (0 to 3), or -1.
int copy_number(const std::string& text) {
    for (int i = 0; i < 4; ++i)
        if (contains(text, kCopyWords[i])) return i;
    return -1;
}

}  // namespace

// Cleans check codes and taxes, normalizes the type, then lets at most one special kind
// (blockchain, toll, machine-printed) replace it. The order matters where an input and an output
// share a field name, since later steps then read what earlier ones wrote.
int PostprocessAbility::relation_vat_type_normalized(const std::vector<std::string>& input,
                                                     const std::vector<std::string>& output, PacketData& packet,
                                                     const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (input.size() != kTypeKeys || output.size() != kTypeKeys || kv == nullptr) return -1;
    ocr_result_lists loaded;
    load_input(input, kv, loaded);  // for its messages only
    record_restorer restorer(*kv);
    // Both lambdas look the name up on each call, so a write through one is seen through the other
    // when the names are equal.
    auto in = [&](size_t k) -> field_results& { return looked_up_field(*kv, input[k]); };
    auto out = [&](size_t k) -> field_results& { return looked_up_field(*kv, output[k]); };

    if (in(kType).empty()) {
        // Without a type nothing is rewritten, but the type field that the lookup may have created
        // stays.
        restorer.keep();
        return 0;
    }
    const std::vector<std::string> check_codes = texts_of(in(kCheckCode));
    std::cout << "Here checkCode size" << check_codes.size() << std::endl;
    for (size_t i = 0; i < check_codes.size(); ++i) {
        // A check code of exactly 12 bytes is taken as the machine number. With several of them
        // the last one ends up as the first result's text, because set_first overwrites it each
        // time.
        if (check_codes[i].size() != kMachineNumberBytes) continue;
        std::cout << "machine number: " << check_codes[i] << std::endl;
        set_first(out(kMachineNumber), check_codes[i]);
        // The text is blanked, not erased, so that index i still points at the same result for the
        // codes that follow.
        set_text_at(out(kCheckCode), i, "");
    }
    for (size_t position : {size_t{kGoodsTax}, size_t{kTotalTax}}) {
        const std::vector<std::string> taxes = texts_of(in(position));
        for (size_t j = 0; j < taxes.size(); ++j) {
            if (taxes[j].size() != kStarredTaxBytes) continue;
            std::cout << (position == kGoodsTax ? "CommodityTax origin: " : "TotalTax origin: ") << taxes[j]
                      << std::endl;
            // Twelve asterisks become "***"; another text of 12 bytes is written to the output
            // unchanged.
            set_text_at(out(position), j, contains(taxes[j], "**") ? "***" : taxes[j]);
        }
    }
    const std::string type = first_text(in(kType));
    // Stored before the normalized type is written, so the original wording is not lost when the
    // type's input and output are the same field.
    set_first(out(kPrintedType), type);
    set_first_text(out(kType), normalized_type(type));

    // Needs exactly three marks and a check code below six bytes. A first code blanked above as a
    // machine number has size 0 and so counts as short.
    const bool blockchain = in(kBlockchainMark).size() == 3 && !in(kCheckCode).empty() &&
                            first_text(in(kCheckCode)).size() < kShortCheckCodeBytes;
    const std::string printed = first_text(in(kPrintedType));
    const bool machine_printed = !in(kPrintedType).empty() &&
                                 (contains(printed, "通用") || contains(printed, "机打")) &&
                                 !contains(printed, "增值税");
    // The four tests give at most 5 + 5 + 3 + 3 = 16 points, and the toll branch needs more than
    // ten per result in the counter field. With no such result one matching date is enough; with
    // one, name and plate (10) fall short but a date more (13) passes; with two, 20 is out of
    // reach.
    int toll_score = 0;
    if (!in(kTollName).empty() && contains(first_text(in(kTollName)), "通行费")) toll_score = 5;
    // The regex members are references to the function-local statics, which outlive this table.
    const struct {
        size_t position;
        const char* label;
        const BoundedRegex& regex;
        int points;
    } toll_tests[] = {{kTollPlate, "CommodityType: ", plate_pattern(), 5},
                      {kTollStart, "CommodityNum: ", date_pattern(), 3},
                      {kTollEnd, "CommodityPrice: ", date_pattern(), 3}};
    for (const auto& test : toll_tests) {
        if (in(test.position).empty()) continue;
        const std::string text = first_text(in(test.position));
        const pattern_test matched = matches_whole(test.regex, text);
        if (matched == pattern_test::failed) return -1;  // the record is put back
        std::cout << test.label << text << " " << (matched == pattern_test::yes ? 1 : 0) << std::endl;
        if (matched == pattern_test::yes) toll_score += test.points;
    }

    // The first kind that fits wins: blockchain comes before toll, and toll before
    // machine-printed.
    if (blockchain) {
        set_first_text(out(kCheckCode), blockchain_check_code(first_text(in(kBlockchainMark))));
        set_first_text(out(kType), "区块链发票");
        // The source is a fixed field name, not one of the rule's inputs; it is left empty after
        // the move.
        move_field(*kv, kPurchaserBank, input[kBlockchainBank]);
    } else if (toll_score > 10 * static_cast<int>(in(kTollCounter).size())) {
        std::cout << "Here tollfee" << std::endl;
        set_first_text(out(kType), "通行费电子普票");
        // Moves position 6 to 15, 7 to 16, 8 to 17 and 9 to 18, which empties the general goods
        // fields.
        for (size_t k = 0; k < 4; ++k) move_field(*kv, input[kTollPlate + k], input[kTollFields + k]);
        // After the moves these are the start and end dates; a missing start takes a copy of the
        // end.
        if (in(kTollFields + 2).empty() && !in(kTollFields + 3).empty()) in(kTollFields + 2) = in(kTollFields + 3);
    } else if (machine_printed || first_text(in(kType)).size() <= 1) {
        std::cout << "Here print" << std::endl;
        set_first_text(out(kType), "通用机打电子发票");
    }
    restorer.keep();
    return 0;
}

// Joins the first texts of the inputs other than the type and names the sheet from the copy word
// found in the joined text.
int PostprocessAbility::relation_vat_sheetnum(const std::vector<std::string>& input,
                                              const std::vector<std::string>& output, PacketData& packet,
                                              const std::vector<std::string>&) {
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (input.size() != 5 || output.size() != 1 || kv == nullptr) return -1;
    ocr_result_lists loaded;
    load_input(input, kv, loaded);  // for its messages only
    std::cout << "in relation_vat_sheetnum ..." << std::endl;

    const field_results& types = looked_up_field(*kv, input[0]);
    // Copied because the lookups and writes below may change the field it comes from.
    const std::string type = first_text(types);
    if (types.empty() || contains(type, "电子")) {
        set_first(looked_up_field(*kv, input[1]), "");
        return 0;
    }
    // A type without 普通 uses the special-invoice names, in which the second and third sheets
    // differ.
    const char* const* sheets = contains(type, "普通") ? kOrdinarySheets : kSpecialSheets;
    std::string sheet;
    for (const std::string& key : input) {
        // The comparison is by name, so the type's field is left out wherever it stands in the
        // list.
        if (key == input[0]) continue;
        const field_results& list = looked_up_field(*kv, key);
        if (!list.empty()) sheet += first_text(list);
        std::cout << key << " : " << sheet << std::endl;
    }
    field_results& target = looked_up_field(*kv, output[0]);
    // The joined text is written first and stays when no copy word is found. With 第 in one field
    // and 二联 in the next, the join 第二联 gives copy 1, and a special invoice gets 第二联：抵扣联.
    set_first(target, sheet);
    const int copy = copy_number(sheet);
    // The check keeps -1 from being used as an index.
    if (copy >= 0) {
        set_first_text(target, sheets[copy]);
        std::cout << "Sheetnum(" << output[0] << ")-> " << sheets[copy] << std::endl;
    }
    return 0;
}

// Reduces each text to its bare copy word: 第二联：发票联 becomes 二, and a text without one becomes
// empty.
int PostprocessAbility::single_parse_sheet_num(const std::vector<std::string>& input,
                                               const std::vector<std::string>& output, PacketData& packet,
                                               const std::vector<std::string>&) {
    return run_on_field_copies(input, output, packet, [](ocr_result_lists& lists) {
        for (field_results& list : lists) {
            for (tesk::OcrResult& result : list) {
                const int copy = copy_number(result.text);
                result.text = copy >= 0 ? kCopyWords[copy] : "";
            }
        }
        return 0;
    });
}

// Loads the input fields as cells, lets the kernel group them into rows, prints the rows and saves
// them to the output fields.
int PostprocessAbility::table_general_parsing_vat(const std::vector<std::string>& input,
                                                  const std::vector<std::string>& output, PacketData& packet,
                                                  const std::vector<std::string>&) {
    std::cout << "single_general_table_parsing" << std::endl;
    if (!packet.has_element("kv_results")) return 0;
    general_vertical_kv_ret* kv = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    if (kv == nullptr) return -1;
    const finance_recg_table table = packet.get_element<finance_recg_table>("_recg_table", finance_recg_table());
    const float theta = packet.get_element<float>("theta", 0.0f);

    record_restorer restorer(*kv);  // the kernels change the record's own results
    table_cells cells;
    // A failed load and a table without cells both end the rule here, and the restorer undoes what
    // was touched.
    if (load_table(input, kv, cells) != 0 || cells.empty()) return -1;
    table_lines rows = vat_table_parsing_kernel(cells, theta);
    for (const table_line& row : rows) {
        std::cout << "=====" << std::endl;
        for (const auto& field : row) {
            std::cout << field.first << " : ";
            for (const tesk::OcrResult& r : field.second) std::cout << r.text << " # ";
            std::cout << std::endl;
        }
    }
    const int saved = save_table(output, kv, table, rows);
    std::cout << "table_general_parsing_vat end" << std::endl;
    if (saved != 0) return -1;  // nothing written: the record is put back
    // Reached only after a successful save; from here the destructor leaves the new rows in the
    // record.
    restorer.keep();
    return 0;
}

}  // namespace qal_lunvek
