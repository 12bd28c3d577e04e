#include "abilities/postprocess/field_kernels/commodity_kernels.h"

#include <array>

#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {
namespace {

bool contains(const std::string& text, const std::string& piece) { return text.find(piece) != std::string::npos; }

bool is_ascii_digit(char c) { return c >= '0' && c <= '9'; }

void replace_if_present(std::string& text, const std::string& from, const std::string& to) {
    if (contains(text, from)) boost_replace_all(text, from, to);
}

const std::string kCateringMark = "餐饮服务";
const std::string kMeal = "*餐饮服务*餐费";
const std::string kCatering = "*餐饮服务*餐饮";
const std::string kCateringFee = "*餐饮服务*餐饮费";
const std::string kCateringService = "*餐饮服务*餐饮服务";
const std::string kCateringServiceFee = "*餐饮服务*餐饮服务费";

// A catering name keeps no figures; one character off a fixed form of its own length (the longest
// form for longer names) it becomes that form.
void correct_catering(std::string& text) {
    text = remove_digit(text);
    for (const std::string* form : {&kMeal, &kCatering, &kCateringFee, &kCateringService, &kCateringServiceFee})
        if (text == *form) return;
    const std::wstring wide = str2wstr(text);
    const auto near = [&wide](const std::string& form) { return edit_distance_within_w(wide, str2wstr(form), 1); };
    const size_t n = wide.size();
    if (n == 8) {
        if (near(kMeal)) {
            text = kMeal;
        } else if (near(kCatering)) {
            text = kCatering;
        }
    } else if (n == 9) {
        if (near(kCateringFee)) text = kCateringFee;
    } else if (n == 10) {
        if (near(kCateringService)) text = kCateringService;
    } else if (n >= 11) {
        if (near(kCateringServiceFee)) text = kCateringServiceFee;
    }
}

// The emission standard "(V..." at the end loses its figures, and a bare "(V", "(VI" or "(VIA"
// gets its closing bracket. Returns the cleaned suffix (empty when there is none).
std::string clean_emission_suffix(std::string& text) {
    const size_t q = text.rfind("(V");
    if (q == std::string::npos) return std::string();
    std::string suffix = remove_digit(text.substr(q));
    if (suffix == "(V" || suffix == "(VI" || suffix == "(VIA") suffix += ")";
    text = text.substr(0, q) + suffix;
    return suffix;
}

void correct_ethanol_gasoline(std::string& text) {
    const size_t p = text.find('9');
    if (p == std::string::npos || p + 2 >= text.size()) return;
    std::string grade;
    for (size_t k = p; k < p + 2; ++k)
        if (is_ascii_digit(text[k])) grade += text[k];
    const std::string suffix = clean_emission_suffix(text);
    const std::string self_service = "*乙醇汽油*" + grade + "号车用乙醇汽油(非自助)" + suffix;
    const std::string e10 = "*乙醇汽油*" + grade + "号车用乙醇汽油(E10)" + suffix;
    // Both forms carry the whole suffix, which may be long: only "within two edits" is decided.
    if (edit_distance_within(self_service, text, 2)) {
        text = self_service;
    } else if (edit_distance_within(e10, text, 2)) {
        text = e10;
    }
}

void correct_other_gasoline(std::string& text) {
    if (contains(text, "京") && !contains(text, "京标")) {
        // The character after 京 is taken for a misread 标; a 京 at the very end gets its 标.
        std::wstring wide = str2wstr(text);
        const size_t k = wide.find(L'京');
        wide.replace(k, 2, L"京标");
        text = wstr2str(wide);
    }
    if (!contains(text, "号") && !contains(text, "#")) {
        const size_t p = text.find('9');
        if (p != std::string::npos && p + 2 < text.size()) {
            // The grade is "9" and, when it is a digit, the byte after it; a cut after any other
            // byte could split a character.
            const size_t cut = is_ascii_digit(text[p + 1]) ? p + 2 : p + 1;
            text = text.substr(0, cut) + "#" + remove_digit(text.substr(p));
        }
    }
    clean_emission_suffix(text);
    replace_if_present(text, "京标VI)", "京标(VI)");
}

}  // namespace

std::string remove_digit(std::string text) {
    std::string kept;
    kept.reserve(text.size());
    for (const char c : text)
        if (!is_ascii_digit(c) && c != '.') kept += c;
    return kept;
}

std::string parse_commodity_name(std::string text) {
    // Emission-standard spellings; the order matters ("VA" first, so that "VIA" is not undone).
    replace_if_present(text, "VA", "VIA");
    replace_if_present(text, "VD", "VI");
    replace_if_present(text, "\u2165", "VI");  // the single Roman-numeral character six
    replace_if_present(text, "VII", "VI");
    replace_if_present(text, "V1", "VI");

    if (contains(text, kCateringMark)) correct_catering(text);
    replace_if_present(text, "乙霞汽油", "乙醇汽油");

    if (contains(text, "乙醇汽油")) {
        correct_ethanol_gasoline(text);
    } else if (contains(text, "汽油*")) {
        correct_other_gasoline(text);
    }
    return text;
}

}  // namespace qal_lunvek
