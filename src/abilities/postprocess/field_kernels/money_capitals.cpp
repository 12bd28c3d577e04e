#include "abilities/postprocess/field_kernels/money_capitals.h"

#include <algorithm>
#include <cinttypes>
#include <cstdint>
#include <cstdio>
#include <iostream>

#include "abilities/postprocess/field_kernels/money_figures.h"
#include "abilities/postprocess/field_kernels/money_tables.h"
#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {

namespace {

const std::wstring kCapitalDigits = L"\u96F6\u58F9\u8D30\u53C1\u8086\u4F0D\u9646\u67D2\u634C\u7396";
const std::wstring kCapitalUnits = L"\u62FE\u4F70\u4EDF\u4E07\u4EBF\u5143\u89D2\u5206\u96F6\u6574\u5706\u5143";

constexpr wchar_t kTen = L'\u62FE';          // 拾
constexpr wchar_t kHundred = L'\u4F70';      // 佰
constexpr wchar_t kThousand = L'\u4EDF';     // 仟
constexpr wchar_t kTenThousand = L'\u4E07';  // 万
constexpr wchar_t kHundredMillion = L'\u4EBF';  // 亿
constexpr wchar_t kYuanFormal = L'\u5706';   // 圆
constexpr wchar_t kYuan = L'\u5143';         // 元
constexpr wchar_t kJiao = L'\u89D2';         // 角
constexpr wchar_t kFen = L'\u5206';          // 分
constexpr wchar_t kWhole = L'\u6574';        // 整
constexpr wchar_t kNegative = L'\u8D1F';     // 负

const char* const kJiaoText = "\u89D2";
const char* const kFenText = "\u5206";
const char* const kWholeText = "\u6574";
const char* const kNegativeText = "\u8D1F";

// Twelve digits fill the groups up to 亿; the next group would need 兆.
constexpr size_t kMaxIntegerDigits = 12;

// The value of the capital digit just before the first `unit`: 0 when the unit is absent, or at
// index 0 (where `value_at_start` counts instead).
int digit_before(const std::wstring& group, wchar_t unit, int value_at_start) {
    const size_t at = group.find(unit);
    if (at == std::wstring::npos) return 0;
    if (at == 0) return value_at_start;
    return money_digit_value(group[at - 1]);
}

// Takes the part of `text` before the first `unit` into `head` and leaves the rest in `text`.
bool cut_at(std::wstring& text, wchar_t unit, std::wstring& head) {
    const size_t at = text.find(unit);
    if (at == std::wstring::npos) return false;
    head = text.substr(0, at);
    text.erase(0, at + 1);
    return true;
}

const std::string& digit_capital(char d) { return money_digit_table[static_cast<size_t>(d - '0')]; }

// The integer part of capitals whose 圆 was missed or misread: all before the first 角 or 分,
// less the digit that unit counts. Empty when neither unit is present.
std::wstring integer_before_fraction(const std::wstring& capitals) {
    size_t end = std::min(capitals.find(kJiao), capitals.find(kFen));
    if (end == std::wstring::npos) return L"";
    if (end >= 1 && money_digit_value(capitals[end - 1]) != 0) --end;
    return capitals.substr(0, end);
}

// A zero amount is written without its sign.
std::string signed_figures(const std::string& sign, int64_t value, const std::string& figures) {
    return (value == 0 ? "" : sign) + figures;
}

std::string small2big_error(const std::string& digits) {
    std::cout << "error in split small_money for `" << digits << "`\n";
    return "";
}

}  // namespace

std::string parse_big_money(std::string text) {
    const std::wstring wide = str2wstr(text);
    std::wstring kept;
    bool negative = false;
    for (wchar_t c : wide) {
        if (kCapitalDigits.find(c) != std::wstring::npos || kCapitalUnits.find(c) != std::wstring::npos)
            kept += c;
        else if (c == kNegative && kept.empty())
            negative = true;
    }
    if (kept.size() <= 1) return "";
    const size_t whole = kept.find(kWhole);
    const size_t fen = kept.find(kFen);
    if (whole != std::wstring::npos)
        kept.resize(whole + 1);
    else if (fen != std::wstring::npos)
        kept.resize(fen + 1);
    if (kept.back() == kYuan || kept.back() == kYuanFormal) kept += kWhole;
    if (negative) kept.insert(0, 1, kNegative);
    return wstr2str(kept);
}

int esplit(std::wstring group) {
    if (group.empty()) return 0;
    const int units = money_digit_value(group.back());
    const int tens = digit_before(group, kTen, 1);
    const int hundreds = digit_before(group, kHundred, 0);
    const int thousands = digit_before(group, kThousand, 0);
    return thousands * 1000 + hundreds * 100 + tens * 10 + units;
}

std::string convert_big2small_money(std::string big, const std::string& mode) {
    std::wstring rest = str2wstr(big);
    std::string sign;
    if (!rest.empty() && rest[0] == kNegative) {
        sign = "-";
        rest.erase(0, 1);
    }
    std::wstring hundred_millions, ten_thousands, units;
    cut_at(rest, kHundredMillion, hundred_millions);
    cut_at(rest, kTenThousand, ten_thousands);
    if (!cut_at(rest, kYuanFormal, units) && !cut_at(rest, kYuan, units)) units = integer_before_fraction(rest);
    if (rest == std::wstring(1, kWhole)) rest.clear();

    // Counted in integer cents: totals reach 10^12, where a double no longer holds the cents
    // exactly and six-decimal formatting cut to two would lose one.
    int64_t cents = 0;
    if (!hundred_millions.empty()) cents += int64_t{esplit(hundred_millions)} * 10000000000;
    if (!ten_thousands.empty()) cents += int64_t{esplit(ten_thousands)} * 1000000;
    if (!units.empty()) cents += int64_t{esplit(units)} * 100;

    if (!rest.empty()) {
        const size_t jiao = rest.find(kJiao);
        const size_t fen = rest.find(kFen);
        if (jiao == std::wstring::npos && fen == std::wstring::npos) {
            const int64_t whole = cents / 100 + esplit(rest);
            return signed_figures(sign, whole, std::to_string(whole));
        }
        if (jiao != std::wstring::npos && jiao >= 1) cents += 10 * money_digit_value(rest[jiao - 1]);
        if (fen != std::wstring::npos && fen >= 1) cents += money_digit_value(rest[fen - 1]);
    }
    if (mode == kMoneyNoPoint) return signed_figures(sign, cents / 100, std::to_string(cents / 100));
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%" PRId64 ".%02d", cents / 100, static_cast<int>(cents % 100));
    return signed_figures(sign, cents, buffer);
}

std::string convert_small2big_money(std::string small) {
    std::string out;
    std::string digits;
    for (char c : small) {
        if ((c >= '0' && c <= '9') || c == '.')
            digits += c;
        else if (c == '-')
            out += kNegativeText;
    }
    const size_t point = digits.find('.');
    if (point != std::string::npos && digits.size() - point > 3) digits.resize(point + 3);

    std::vector<std::string> pieces;
    split(digits, '.', pieces);
    if (pieces.empty()) return small2big_error(digits);

    // Leading zeros write nothing; what remains must fit the groups up to 亿.
    std::string integer = pieces[0];
    integer.erase(0, integer.find_first_not_of('0') == std::string::npos ? integer.size()
                                                                          : integer.find_first_not_of('0'));
    if (integer.size() > kMaxIntegerDigits) return small2big_error(digits);

    const bool has_fraction = pieces.size() > 1;
    const std::vector<std::string> groups = csplit(integer);
    const size_t n = groups.size();
    const size_t sign_size = out.size();
    for (size_t j = 0; j < n; ++j) {
        const std::string capitals = cschange(groups[j]);
        if (!capitals.empty())
            out += capitals + money_group_units[n - j];
        else if (has_fraction && j + 1 == n)
            out += money_group_units[1];  // 圆 closes the integer part before the fraction
    }
    if (!has_fraction) return out + kWholeText;

    // A zero integer part writes nothing before the fraction; the signs stay.
    if (out.compare(sign_size, std::string::npos, money_group_units[1]) == 0) out.resize(sign_size);
    const std::string& fraction = pieces[1];
    if (fraction.size() == 1) {
        if (fraction[0] == '0')
            out += kWholeText;
        else
            out += digit_capital(fraction[0]) + kJiaoText + kWholeText;
    } else if (fraction.size() == 2) {
        const char d = fraction[0];
        const char e = fraction[1];
        if (d == '0' && e == '0')
            out += kWholeText;
        else if (d == '0')
            out += money_digit_table[0] + digit_capital(e) + kFenText;
        else if (e == '0')
            out += digit_capital(d) + kJiaoText + kWholeText;
        else
            out += digit_capital(d) + kJiaoText + digit_capital(e) + kFenText;
    }
    return out;
}

void split(std::string text, char separator, std::vector<std::string>& pieces) {
    const size_t before = pieces.size();
    StrHelper::split(separator, text, false, pieces);
    if (pieces.size() > before && pieces.back().empty()) pieces.pop_back();  // no piece after a final separator
}

std::vector<std::string> csplit(std::string digits) {
    std::vector<std::string> groups;
    size_t start = digits.size() % 4;
    if (start != 0) groups.push_back(digits.substr(0, start));
    for (; start < digits.size(); start += 4) groups.push_back(digits.substr(start, 4));
    return groups;
}

std::string cschange(std::string group) {
    const size_t g = group.size();
    if (g >= money_place_units.size()) return "";
    for (char c : group)
        if (c < '0' || c > '9') return "";
    std::string out;
    for (size_t i = 0; i < g; ++i) {
        if (group[i] != '0')
            out += digit_capital(group[i]) + money_place_units[g - i];
        else if (i + 1 < g && group[i + 1] != '0')
            out += money_digit_table[0];
    }
    return out;
}

}  // namespace qal_lunvek
