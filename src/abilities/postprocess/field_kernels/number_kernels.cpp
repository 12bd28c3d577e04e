#include "abilities/postprocess/field_kernels/number_kernels.h"

#include <initializer_list>
#include <utility>

#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

using replacement = std::pair<const char*, const char*>;

constexpr size_t kInvoiceNumDigits = 8;
constexpr size_t kInvoiceCodeDigits = 12;
constexpr size_t kCheckCodeDigits = 20;
constexpr size_t kIdCharacters = 18;

bool is_digit(char c) { return c >= '0' && c <= '9'; }
bool is_id_char(char c) { return is_digit(c) || c == 'X' || c == '*'; }

// Upper-cases, applies the look-alike replacements in order and keeps the bytes `keep` accepts.
// Upper-casing comes first so that a lower-case look-alike ("o") is replaced too.
template <typename Keep>
std::string clean(std::string text, std::initializer_list<replacement> replacements, Keep keep) {
    ascii_upper_in_place(text);
    for (const replacement& r : replacements) boost_replace_all(text, r.first, r.second);
    std::string kept;
    for (char c : text)
        if (keep(c)) kept.push_back(c);
    return kept;
}

// The kept texts are ASCII, so a byte cut never splits a character.
std::string cut(std::string text, size_t length) {
    if (text.size() > length) text.resize(length);
    return text;
}

}  // namespace

std::string norm_invoice_num_kernel(std::string text) {
    return cut(clean(std::move(text), {{"O", "0"}, {"U", "0"}, {"\xEF\xBF\xA5", "7"}, {"\xC2\xA5", "7"}}, is_digit),
               kInvoiceNumDigits);
}

std::string norm_invoice_code_kernel(std::string text) {
    std::string code = cut(clean(std::move(text), {{"O", "0"}}, is_digit), kInvoiceCodeDigits);
    // A recogniser drops the leading zero of 10- and 12-digit codes; the two tests run in turn,
    // so a 9-digit code is padded once.
    if (code.size() == 9) code.insert(0, "0");
    if (code.size() == 11) code.insert(0, "0");
    return code;
}

std::string norm_check_code_kernel(std::string text) {
    return cut(clean(std::move(text), {{"O", "0"}}, is_digit), kCheckCodeDigits);
}

std::string norm_id_kernel(std::string text) { return cut(clean(std::move(text), {}, is_id_char), kIdCharacters); }

}  // namespace qal_lunvek
