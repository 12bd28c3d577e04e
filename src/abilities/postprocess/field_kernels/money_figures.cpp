#include "abilities/postprocess/field_kernels/money_figures.h"

#include <algorithm>
#include <cstdlib>
#include <iostream>
#include <system_error>
#include <charconv>

namespace qal_lunvek {

const char* const kMoneyNormPoint = "NORM_POINT";
const char* const kMoneyNormNoPoint = "NORM_NO_POINT";
const char* const kMoneyNoPoint = "NO_POINT";

namespace {

const char* const kCurrencySigns[] = {"$", "\u20AC", "\uFFE1", "A$", "R$", "S$", "J\uFFE5", "\u20AB"};
const std::string kYen = "\uFFE5";
// Full-width marks read as a decimal point anywhere before the last two bytes.
const char* const kWidePointMarks[] = {"\uFF0C", "\u3002", "\u3001"};
constexpr size_t kNoPointTestedDigits = 6;

bool is_digit(char c) { return c >= '0' && c <= '9'; }

std::string currency_sign(const std::string& text) {
    for (const char* sign : kCurrencySigns)
        if (text.find(sign) != std::string::npos) return sign;
    return "";
}

bool wide_point_mark_at(const std::string& text, size_t i) {
    for (const char* mark : kWidePointMarks)
        if (text.compare(i, 3, mark) == 0) return true;
    return false;
}

// The fraction after the last point is zero or absent (at most six digits are read).
bool fraction_is_zero(const std::string& fraction) {
    const std::string tested = fraction.substr(0, kNoPointTestedDigits);
    if (tested.empty()) return true;
    unsigned value = 0;
    const auto parsed = std::from_chars(tested.data(), tested.data() + tested.size(), value);
    return parsed.ec == std::errc() && value == 0;
}

}  // namespace

std::string norm_small_money_kernel(tesk::OcrResult& result, const std::string& mode) {
    const std::string text = result.text;
    const size_t size = text.size();
    std::cout << "0 small money: " << text << '\n';
    const std::string sign = currency_sign(text);
    std::cout << "money_type: " << sign << '\n';
    if (text.empty()) return "";

    // A leading yen sign and a minus right after it (or at the very start) are kept.
    std::string amount;
    size_t i = 0;
    if (size >= 3 && text.compare(0, kYen.size(), kYen) == 0) {
        amount += kYen;
        i = kYen.size();
    }
    if (i < size && text[i] == '-') {
        amount += '-';
        ++i;
    }
    const size_t prefix = amount.size();
    std::cout << "1 small money: " << amount << '\n';

    // Punctuation becomes a point only until a real point is taken: ASCII ",:;" among the last two
    // bytes (an earlier one is a thousands separator), full-width marks before them.
    size_t last_real_point = std::string::npos;
    int points = 0;
    bool converted = false;
    for (; i < size; ++i) {
        const char c = text[i];
        if (is_digit(c)) {
            amount += c;
        } else if (c == '.') {
            amount += c;
            ++points;
            last_real_point = amount.size() - 1;
        } else if (last_real_point == std::string::npos) {
            if ((c == ',' || c == ':' || c == ';') && i + 2 >= size) {
                amount += '.';
                ++points;
                converted = true;
            } else if (i + 2 < size && wide_point_mark_at(text, i)) {
                amount += '.';
                ++points;
                converted = true;
                i += 2;
            }
        }
    }
    std::cout << "2 small money: " << amount << '\n';

    // Converted points give way to the last real point.
    if (last_real_point != std::string::npos && last_real_point >= 1 && converted) {
        std::string head = amount.substr(0, last_real_point);
        head.erase(std::remove(head.begin(), head.end(), '.'), head.end());
        amount = head + amount.substr(last_real_point);
    }
    std::cout << "3 small money: " << amount << '\n';

    const size_t point = amount.rfind('.');
    const bool has_point = point != std::string::npos;
    const size_t n = amount.size();

    if (mode == kMoneyNormNoPoint && !has_point) return sign + amount + ".00";
    if (mode == kMoneyNoPoint) {
        if (!has_point || !fraction_is_zero(amount.substr(point + 1))) return sign + amount;
        return sign + amount.substr(0, point);
    }

    if (has_point) {
        if (point == 0) {
            amount.insert(0, "0");
        } else if (n == point + 2) {
            amount += '0';
        } else if (n == point + 4) {
            amount.resize(point + 3);  // the third decimal is cut, not rounded
        }
        // A bare fraction behind the yen sign or minus gets its zero there: "-.5" is "-0.50".
        if (point != 0 && point == prefix && point + 1 < amount.size() && is_digit(amount[point + 1]))
            amount.insert(prefix, "0");
    } else if (std::count_if(amount.begin(), amount.end(), is_digit) >= 3) {
        // An amount read without its point: the last two digits are taken as cents, with less trust.
        amount.insert(amount.size() - 2, ".");
        result.score = std::max(result.score - 0.5f, 0.0f);
    }
    std::cout << "4 small money: " << amount << '\n';
    if (amount == "00") amount = "0";
    std::cout << "5 small money: " << amount << '\n';

    // With several points only the last one stays; the leading yen sign and minus are kept.
    const size_t last_point = amount.rfind('.');
    if (points >= 2 && last_point != std::string::npos) {
        std::string head = amount.substr(0, prefix);
        for (size_t k = prefix; k < last_point; ++k)
            if (is_digit(amount[k])) head += amount[k];
        amount = head + amount.substr(last_point);
    }
    std::cout << "6 small money: " << amount << '\n';
    if (std::none_of(amount.begin(), amount.end(), is_digit)) amount.clear();
    std::cout << "7 small money: " << amount << '\n';
    return sign + amount;
}

double handle_tax_rate_money(const std::string& text) {
    std::string kept;
    for (char c : text)
        if (is_digit(c) || c == '.') kept += c;
    if (kept.empty()) return 0.0;
    // strtod stops at a second point and gives HUGE_VAL on overflow, both defined.
    return std::strtod(kept.c_str(), nullptr);
}

}  // namespace qal_lunvek
