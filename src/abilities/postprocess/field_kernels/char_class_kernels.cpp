/*
 * Filters text down to chosen character classes and cuts text by a list of lengths. The byte-wise
 * filters compare against literal ASCII ranges, so these tests do not depend on the locale.
 * Functions given wide text select or cut by element and convert to UTF-8 only on return. The
 * length cut turns its list into integers first, rejecting bad pieces instead of clamping them,
 * then picks a bound by comparing neighbours. Nothing is kept between calls, so call order does
 * not matter.
 */
#include "abilities/postprocess/field_kernels/char_class_kernels.h"

#include <charconv>
#include <cstdint>
#include <iostream>
#include <vector>

#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

constexpr wchar_t kFirstChinese = 0x4E00;
constexpr wchar_t kLastChinese = 0x9FA5;
constexpr size_t kVinLength = 17;
constexpr size_t kVinCheckIndex = 9;
const char* const kNoCut = "-1";

bool ascii_digit(unsigned char c) { return c >= '0' && c <= '9'; }
bool ascii_letter(unsigned char c) { return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z'); }
bool ascii_space(unsigned char c) { return c == ' ' || (c >= '\t' && c <= '\r'); }

// A length piece read as base-10 int: leading white space, an optional sign, then the digits up
// to the first other character. False for no digits or a value outside int32.
bool read_length(const std::string& piece, int32_t& out) {
    size_t i = 0;
    while (i < piece.size() && ascii_space(static_cast<unsigned char>(piece[i]))) ++i;
    const bool negative = i < piece.size() && piece[i] == '-';
    if (i < piece.size() && (piece[i] == '-' || piece[i] == '+')) ++i;
    // The sign is already consumed, and from_chars accepts a minus of its own; requiring a digit
    // here keeps "--5" and "+-5" from being read as numbers.
    if (i >= piece.size() || !ascii_digit(static_cast<unsigned char>(piece[i]))) return false;
    int64_t magnitude = 0;
    const auto parsed = std::from_chars(piece.data() + i, piece.data() + piece.size(), magnitude);
    if (parsed.ec != std::errc()) return false;
    const int64_t value = negative ? -magnitude : magnitude;
    // The 64-bit magnitude lets "-2147483648" through, although its positive form would not fit an
    // int32.
    if (value < INT32_MIN || value > INT32_MAX) return false;
    out = static_cast<int32_t>(value);
    return true;
}

// The unsigned reading of a length: a negative one lies beyond every text.
uint64_t as_unsigned(int32_t length) { return static_cast<uint64_t>(static_cast<int64_t>(length)); }

}  // namespace

std::string parse_digit(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (ascii_digit(static_cast<unsigned char>(c))) digits.push_back(c);
    return digits;
}

std::string parse_alphabet(const std::string& text) {
    std::string kept;
    for (char c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (ascii_letter(u) || ascii_digit(u)) kept.push_back(c);
    }
    return kept;
}

std::string parse_alphabet_digit(const std::string& text) { return parse_alphabet(text); }

std::string parse_chinese(const std::wstring& wide) {
    std::wstring kept;
    for (wchar_t c : wide)
        if (c >= kFirstChinese && c <= kLastChinese) kept.push_back(c);
    return wstr2str(kept);
}

std::string norm_vin_kernel(const std::string& text) {
    std::string vin = text;
    ascii_upper_in_place(vin);
    std::string kept;
    for (char c : vin) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (ascii_digit(u) || (u >= 'A' && u <= 'Z')) kept.push_back(c);
    }
    // In this order: O, then Q, then I.
    for (char& c : kept)
        if (c == 'O') c = '0';
    // Each pass writes a digit, so no pass creates input for a later one: "IOQ" ends as "100".
    for (char& c : kept)
        if (c == 'Q') c = '0';
    for (char& c : kept)
        if (c == 'I') c = '1';
    // The length test keeps the index in range and leaves a Z in shorter text alone.
    if (kept.size() >= kVinLength && kept[kVinCheckIndex] == 'Z') kept[kVinCheckIndex] = '2';
    if (kept.size() > kVinLength) kept.resize(kVinLength);
    return kept;
}

std::string get_fix_len_substr(const std::wstring& wide, const std::string& lengths) {
    if (lengths == kNoCut) return wstr2str(wide);
    std::vector<std::string> pieces;
    boost_split(pieces, lengths, ",", false, true);
    std::vector<int32_t> cuts;
    for (const std::string& piece : pieces) {
        int32_t length = 0;
        // A dropped piece leaves its neighbours adjacent, so "5,x,10" acts as "5,10".
        if (read_length(piece, length)) cuts.push_back(length);
        else std::cout << "length " << piece << " is not a number that fits an int, dropped" << std::endl;
    }
    const uint64_t n = wide.size();
    size_t keep = wide.size();
    // With "5,10", a text of 7 keeps 5, one of 12 keeps 10, and one of 3 stays whole because no
    // entry applies.
    for (size_t j = 0; j < cuts.size(); ++j) {
        // A cut of -1 becomes the largest 64-bit value: it fails cut <= n, and as the next entry
        // it lets the one before it apply.
        const uint64_t cut = as_unsigned(cuts[j]);
        const bool below_next = j + 1 == cuts.size() || n < as_unsigned(cuts[j + 1]);
        if (cut <= n && below_next) keep = static_cast<size_t>(cut);
    }
    return wstr2str(wide.substr(0, keep));
}

}  // namespace qal_lunvek
