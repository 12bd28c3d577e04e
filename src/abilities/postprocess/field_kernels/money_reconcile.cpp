#include "abilities/postprocess/field_kernels/money_reconcile.h"

#include <algorithm>
#include <cmath>
#include <iostream>
#include <string_view>

#include "abilities/postprocess/field_kernels/money_capitals.h"
#include "abilities/postprocess/field_kernels/money_figures.h"

namespace qal_lunvek {

namespace {

// Amounts closer than this are one amount (computed in double, a cent stays a difference).
constexpr double kSameAmount = 1e-5;

std::string figures_of(const std::string& capitals) { return convert_big2small_money(capitals, kMoneyNormPoint); }

void print_pair(const char* label, const std::string& s, const std::string& b) {
    std::cout << label << " small vs big: " << s << "; " << b << '\n';
}

// NORM_NO_POINT adds ".00" to an amount without a point, also to a text without figures (after
// any sign): such a result is no amount either, and the capitals are read as in the other styles.
bool holds_figures_before_added_point(const std::string& normalised) {
    std::string_view amount = normalised;
    if (amount.size() >= 3 && amount.substr(amount.size() - 3) == ".00") amount.remove_suffix(3);
    return std::any_of(amount.begin(), amount.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

int money_check_kernel(tesk::OcrResult& small, tesk::OcrResult& big) {
    // Work on a copy of the score so that a throw below leaves `small` as it came.
    tesk::OcrResult figures = small;
    std::string s = norm_small_money_kernel(figures, kMoneyNormPoint);
    std::string b = parse_big_money(big.text);
    print_pair("0", s, b);
    if (s.empty() && !b.empty()) {
        s = figures_of(b);
        print_pair("1", s, b);
    }
    if (!s.empty() && b.empty()) {
        b = convert_small2big_money(s);
        print_pair("2", s, b);
    }
    if (s.empty() && b.empty()) return 0;

    const double as_read = handle_tax_rate_money(small.text);
    const double normalised = handle_tax_rate_money(s);
    const double capitals = handle_tax_rate_money(figures_of(b));
    std::cout << "f small vs big: " << normalised << "; " << capitals << "; init: " << as_read << '\n';
    if (std::fabs(normalised - capitals) < kSameAmount) {
        // both sides agree
    } else if (std::fabs(as_read - capitals) < kSameAmount) {
        s = figures_of(b);  // the figures as read agree: normalising them went wrong
    } else if (figures.score > big.score) {
        b = convert_small2big_money(s);
    } else {
        s = figures_of(b);
    }
    print_pair("2", s, b);
    small.score = figures.score;
    small.text = s;
    big.text = b;
    return 0;
}

std::string norm_mix_money_kernel(tesk::OcrResult& result, const std::string& mode) {
    const std::string text = result.text;
    std::cout << "0 mix money: " << text << '\n';
    std::string r = norm_small_money_kernel(result, mode);
    std::cout << "1 mix money: " << r << ", " << r.size() << '\n';
    if (r.empty() || (mode == kMoneyNormNoPoint && !holds_figures_before_added_point(r))) {
        std::cout << "2 mix money: " << text << ", " << '\n';
        r = convert_big2small_money(text, mode);
    }
    return r;
}

}  // namespace qal_lunvek
