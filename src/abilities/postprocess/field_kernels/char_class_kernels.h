#pragma once

// Character-class kernels: keep one class of characters of a UTF-8 text. Byte-wise kernels treat
// only ASCII bytes as letters or digits, so no byte of a multi-byte character ever qualifies.

#include <string>

namespace qal_lunvek {

// The ASCII digits "0" to "9" of `text`, in order (empty when there are none).
std::string parse_digit(const std::string& text);

// The ASCII letters of either case and the ASCII digits of `text`, in order. Both names keep the
// same class: letters and digits.
std::string parse_alphabet(const std::string& text);
std::string parse_alphabet_digit(const std::string& text);

// The code points U+4E00 to U+9FA5 (inclusive) of `wide`, in order, as UTF-8.
std::string parse_chinese(const std::wstring& wide);

// A vehicle identification number: ASCII letters upper-cased, only 0-9 and A-Z kept, then every O
// and Q made 0 and every I made 1; with 17 or more characters a Z at index 9 becomes 2; then cut to
// 17 characters.
std::string norm_vin_kernel(const std::string& text);

// `wide` cut to the first L code points by the length list `lengths` ("L0,L1,...,Lk"): entry j
// applies when Lj <= n < L(j+1) (the last entry when Lk <= n), n being the text's length in code
// points, and the last entry that applies wins. Entries compare unsigned, so a negative one never
// applies and bounds nothing. The exact text "-1", a list with no usable entry, or no entry that
// applies gives the whole text. A piece that is not a number or does not fit a 32-bit int is
// dropped (with a message). Returns UTF-8; throws std::range_error when `lengths` is not UTF-8.
std::string get_fix_len_substr(const std::wstring& wide, const std::string& lengths);

}  // namespace qal_lunvek
