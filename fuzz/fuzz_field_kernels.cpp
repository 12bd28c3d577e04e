// Feeds arbitrary bytes to the text kernels of the post-processing stage. The first byte picks the
// output style and where the text splits into two fields; the rest is the text. Kernels that read
// single characters must throw std::range_error on invalid UTF-8 and nothing else; on valid UTF-8
// every text they return must be valid UTF-8 too. The regex kernels take the first field as a
// pattern and the second as the text; a pattern that does not compile or hits a match limit
// throws RegexKernelError, which is allowed. The number kernels take any bytes without throwing
// and keep only ASCII; the passport kernels build their texts from the two fields.

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <iostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/field_kernels/commodity_kernels.h"
#include "abilities/postprocess/field_kernels/date_kernels.h"
#include "abilities/postprocess/field_kernels/date_range_kernels.h"
#include "abilities/postprocess/field_kernels/date_validation.h"
#include "abilities/postprocess/field_kernels/goods_table_lines.h"
#include "abilities/postprocess/field_kernels/money_capitals.h"
#include "abilities/postprocess/field_kernels/money_figures.h"
#include "abilities/postprocess/field_kernels/money_reconcile.h"
#include "abilities/postprocess/field_kernels/number_kernels.h"
#include "abilities/postprocess/field_kernels/passport_kernels.h"
#include "abilities/postprocess/field_kernels/regex_kernels.h"
#include "abilities/postprocess/field_kernels/time_kernels.h"
#include "core/utils/utf8_codec.h"

namespace {

using namespace qal_lunvek;

const char* const kModes[] = {"NORM_POINT", "NORM_NO_POINT", "NO_POINT", ""};

bool valid_utf8(const std::string& text) {
    std::wstring wide;
    return try_utf8_to_wide(text, wide);
}

void require_valid(const std::string& text) {
    if (!valid_utf8(text)) abort();
}

tesk::OcrResult result_of(const std::string& text, float score) {
    tesk::OcrResult r;
    r.text = text;
    r.score = score;
    return r;
}

void run_byte_kernels(const std::string& text, const std::string& mode, bool valid) {
    tesk::OcrResult r = result_of(text, 0.9f);
    const std::string figures = norm_small_money_kernel(r, mode);
    if (r.score < 0.0f || r.score > 0.9f || r.text != text) abort();
    const std::string capitals = convert_small2big_money(text);
    (void)handle_tax_rate_money(text);
    std::vector<std::string> pieces;
    split(text, '.', pieces);
    for (const std::string& group : csplit(text)) require_valid(cschange(group));
    for (const std::string& out : {parse_digit(text), parse_alphabet(text), norm_vin_kernel(text)}) require_valid(out);
    if (valid) {
        require_valid(figures);
        require_valid(capitals);
    }
}

// Character kernels and the regex kernels: `first` is the length list and the pattern.
void run_pattern_kernels(const std::string& first, const std::string& second) {
    const bool valid = valid_utf8(first) && valid_utf8(second);
    try {
        const std::wstring wide = str2wstr(second);
        std::vector<std::string> outs = {parse_chinese(wide), get_fix_len_substr(wide, first)};
        const general_re_replace_set set{first, "<*>", "none"};
        const general_re_replace_set star{first, "*", "[*]"};
        try {
            outs.push_back(re_search_kernel(second, first));
            outs.push_back(re_check_kernel(second, first));
            outs.push_back(re_replace_kernel(second, set));
            outs.push_back(condition_replace_kernel(second, star));
        } catch (const RegexKernelError&) {
        }
        if (!valid) abort();  // invalid text must have thrown
        for (const std::string& out : outs) require_valid(out);
    } catch (const std::range_error&) {
        if (valid) abort();
    }
}

void run_character_kernels(const std::string& first, const std::string& second, const std::string& mode) {
    const bool valid = valid_utf8(first) && valid_utf8(second);
    try {
        const std::string parsed = parse_big_money(first);
        const std::string converted = convert_big2small_money(first, mode);
        tesk::OcrResult mixed = result_of(first, 0.5f);
        const std::string mix = norm_mix_money_kernel(mixed, mode);
        tesk::OcrResult small = result_of(first, 0.7f);
        tesk::OcrResult big = result_of(second, 0.7f);
        money_check_kernel(small, big);
        if (!valid) abort();  // invalid text must have thrown
        for (const std::string& out : {parsed, converted, mix, small.text, big.text}) require_valid(out);
    } catch (const std::range_error&) {
        if (valid) abort();
    }
}

// Kernels that read single characters only on some paths: invalid text may or may not throw, valid
// text must never throw and must come out valid.
template <typename Kernel>
void run_sometimes_character_kernel(const std::string& text, bool valid, Kernel kernel) {
    try {
        const std::string out = kernel(text);
        if (valid) require_valid(out);
    } catch (const std::range_error&) {
        if (valid) abort();
    }
}

void run_number_kernels(const std::string& text) {
    for (auto kernel : {norm_invoice_num_kernel, norm_invoice_code_kernel, norm_check_code_kernel, norm_id_kernel}) {
        for (char c : kernel(text))
            if (static_cast<unsigned char>(c) >= 0x80) abort();
    }
}

// `first` is the country code and the first name line, `second` the English name and the second
// name line. Only splitting a name line reads characters.
void run_passport_kernels(const std::string& first, const std::string& second) {
    const bool valid = valid_utf8(first) && valid_utf8(second);
    tesk::OcrResult mrz = result_of(second, 0.5f);
    passport_mrzcode_check_kernel(result_of(first, 0.5f), result_of(second, 0.5f), mrz);
    if (valid) require_valid(mrz.text);
    try {
        std::vector<tesk::OcrResult> chinese{result_of(second, 0.5f)};
        std::vector<tesk::OcrResult> english{result_of(first, 0.5f)};
        passport_name_norm_kernel(chinese, english, {result_of(first, 0.5f)}, {result_of(second, 0.5f)});
        if (!valid) abort();  // invalid text must have thrown
        require_valid(chinese.front().text);
        require_valid(english.front().text);
    } catch (const std::range_error&) {
        if (valid) abort();
    }
}

// A text-line angle from the first byte: -0.5 to 0.5 radians.
float at_theta(const std::string& text) {
    return (static_cast<float>(static_cast<unsigned char>(text[0])) - 127.5f) / 255.0f;
}

void run_name_kernels(const std::string& text, bool valid) {
    if (valid) require_valid(remove_digit(text));
    run_sometimes_character_kernel(text, valid, [](const std::string& t) { return parse_commodity_name(t); });
}

std::string joined(const std::vector<std::string>& fields, size_t count) {
    if (fields.size() != count) abort();
    std::string all;
    for (const std::string& field : fields) all += field;
    return all;
}

// Dates, times and ranges read characters on most paths; long runs of dots or digits once made
// their patterns backtrack for seconds, so the long seeds matter here.
void run_date_kernels(const std::string& text, bool valid) {
    run_sometimes_character_kernel(text, valid, [](const std::string& t) { return joined(norm_date_kernel(t), 3); });
    run_sometimes_character_kernel(text, valid, [](const std::string& t) { return joined(norm_time_kernel(t), 3); });
    run_sometimes_character_kernel(text, valid, [](const std::string& t) { return joined(split_date_kernel(t), 2); });
    run_sometimes_character_kernel(text, valid, [](const std::string& t) { return joined(general_date(t), 3); });
    run_sometimes_character_kernel(text, valid, [](const std::string& t) { return joined(cy_cm_cd(t), 3); });
    run_sometimes_character_kernel(text, valid, [](const std::string& t) {
        std::vector<std::string> date = {t, t, t};
        return joined(validatable(date), 3);
    });
    if (valid) require_valid(alphabet_month_match(text) + parse_up_alphabet(text));
}

// Goods-table cells cut from the text at each newline, boxed by the bytes around the cut (so cells
// overlap, touch or stand apart) and parsed as a table; goods names are corrected only from valid
// text, so invalid text may throw, valid text must not.
void run_goods_table(const std::string& text, bool valid) {
    std::vector<std::string> pieces;
    size_t start = 0;
    for (size_t cut = text.find('\n'); pieces.size() < 64; cut = text.find('\n', start)) {
        pieces.push_back(text.substr(start, cut == std::string::npos ? std::string::npos : cut - start));
        if (cut == std::string::npos) break;
        start = cut + 1;
    }
    std::vector<tesk::OcrResult> results(pieces.size());
    table_cells cells;
    for (size_t i = 0; i < pieces.size(); ++i) {
        const auto at = [&](size_t k) {
            return static_cast<float>(static_cast<unsigned char>(text[(i * 7 + k) % text.size()]));
        };
        results[i].text = pieces[i];
        const float x = at(0) * 4.0f;
        const float y = at(1) * 2.0f;
        const float w = at(2) / 4.0f;
        const float h = at(3) / 8.0f;
        results[i].coords = {x, y, x + w, y, x + w, y + h, x, y + h};
        if (at(4) > 250) results[i].coords.resize(static_cast<size_t>(at(5)) % 8);  // short quads
        static const char* const kKeys[] = {"CommodityName", "CommodityNum", "CommodityUnit"};
        cells.emplace_back(kKeys[i % 3], &results[i]);
    }
    try {
        const table_lines lines = vat_table_parsing_kernel(cells, at_theta(text));
        if (lines.size() > std::max(static_cast<size_t>(kMaxTableLinePasses), pieces.size())) abort();
        if (!valid) return;
        for (const table_line& line : lines)
            for (const auto& field : line)
                for (const tesk::OcrResult& r : field.second) require_valid(r.text);
    } catch (const std::range_error&) {
        if (valid) abort();
    }
}

}  // namespace

// The kernels' step-by-step lines would flood the fuzzer's log: standard output is muted.
extern "C" int LLVMFuzzerInitialize(int*, char***) {
    std::cout.setstate(std::ios::badbit);
    set_current_year_source([] { return 2024; });  // runs repeat whatever the date
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const std::string mode = kModes[data[0] & 3];
    const std::string text(reinterpret_cast<const char*>(data + 1), size - 1);
    const size_t cut = text.size() * (data[0] >> 2) / 63;
    const bool valid = valid_utf8(text);
    run_byte_kernels(text, mode, valid);
    run_name_kernels(text, valid);
    run_date_kernels(text, valid);
    if (!text.empty()) run_goods_table(text, valid);
    run_character_kernels(text.substr(0, cut), text.substr(cut), mode);
    run_character_kernels(text, text, mode);
    run_pattern_kernels(text.substr(0, cut), text.substr(cut));
    run_number_kernels(text);
    run_passport_kernels(text.substr(0, cut), text.substr(cut));
    return 0;
}
