/*
 * Tables of input and expected output pin down kernels that filter text by character class,
 * normalise a VIN or cut text to a listed length. The tests share no state. parse_chinese and
 * get_fix_len_substr take wide text and return UTF-8, so the comparisons go through the codec.
 */
#include "abilities/postprocess/field_kernels/char_class_kernels.h"

#include <gtest/gtest.h>

#include <stdexcept>

#include "core/utils/utf8_codec.h"

namespace qal_lunvek {
namespace {

using Row = std::pair<std::string, std::string>;

TEST(CharClassKernels, ParseDigitKeepsOnlyAsciiDigits) {
    const Row rows[] = {
        {"ab12c3", "123"},
        {"", ""},
        {"abc", ""},
        {"0987654321", "0987654321"},
        // Full-width digits, an Arabic-Indic digit and the bytes of a Chinese character are no digits.
        {"\xEF\xBC\x91" "4\xD9\xA1\xE4\xBA\xAC" "5", "45"},
    };
    for (const auto& row : rows) EXPECT_EQ(parse_digit(row.first), row.second) << row.first;
}

TEST(CharClassKernels, ParseAlphabetKeepsAsciiLettersAndDigits) {
    // Literals break after some hex escapes because \x swallows every hex digit that follows, such
    // as the A after \xAC. The third row holds the ASCII neighbours of the ranges.
    const Row rows[] = {
        {"ab12c3", "ab12c3"},
        {"\xE4\xBA\xAC" "A\xC2\xB7" "12345", "A12345"},  // 京A·12345
        {"a-Z_9@[`{/:", "aZ9"},
        {"\xC3\xA9\xEF\xBC\xA1", ""},  // é and a full-width A
    };
    for (const auto& row : rows) {
        EXPECT_EQ(parse_alphabet(row.first), row.second) << row.first;
        EXPECT_EQ(parse_alphabet_digit(row.first), row.second) << row.first;
    }
}

TEST(CharClassKernels, ParseChineseKeepsTheUnifiedIdeographBlock) {
    // Both ends of the block count; 0x4DFF and 0x9FA6 lie one step outside.
    const std::wstring text = {0x4E00, 0x9FA5, 0x4DFF, 0x9FA6, 0x3007, L'1', L'a', 0x4EAC};
    EXPECT_EQ(str2wstr(parse_chinese(text)), (std::wstring{0x4E00, 0x9FA5, 0x4EAC}));
    EXPECT_EQ(parse_chinese(L"A12"), "");
}

TEST(CharClassKernels, NormVin) {
    const Row rows[] = {
        {"lfv2a21k0z3012345", "LFV2A21K023012345"},
        {"lfv2a-21k0 z3012345", "LFV2A21K023012345"},
        {"LFV2A21K0Z301234", "LFV2A21K0Z301234"},          // 16 characters keep the Z
        {"OQI", "001"},
        {"LFV2A21K0Z301234567", "LFV2A21K023012345"},      // 19 cut to 17
        {"\xE4\xBA\xAC" "oqiz", "001Z"},
        {"", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(norm_vin_kernel(row.first), row.second) << row.first;
}

TEST(CharClassKernels, FixedLengthCuts) {
    struct Case {
        const char* lengths;
        size_t n;
        size_t kept;
    };
    // The last listed length that fits wins, not the largest: "10,8" cuts 12 characters to 8,
    // "8,10" cuts them to 10. Negative or unreadable entries are skipped, while 0 empties the
    // text.
    const Case cases[] = {
        {"8,10", 7, 7},   {"8,10", 8, 8},   {"8,10", 9, 8},    {"8,10", 10, 10}, {"8,10", 12, 10},
        {"17", 20, 17},   {"17", 16, 16},   {"10,8", 12, 8},   {"8,,10", 9, 8},  {"8,-1", 20, 8},
        {"-1", 20, 20},   {"", 20, 20},     {"-5", 20, 20},    {",,", 20, 20},   {"8,x,10", 9, 8},
        {"8,x,10", 12, 10}, {" +8", 9, 8},  {"8a", 9, 8},      {"99999999999,8", 9, 8},
        {"-1,5", 9, 5},   {"0", 3, 0},
    };
    for (const Case& c : cases) {
        std::wstring text;
        // Mixing three-byte and one-byte characters exposes a cut counted in bytes.
        for (size_t i = 0; i < c.n; ++i) text.push_back(i % 2 ? L'7' : static_cast<wchar_t>(0x4EAC));
        EXPECT_EQ(get_fix_len_substr(text, c.lengths), wstr2str(text.substr(0, c.kept)))
            << c.lengths << " n=" << c.n;
    }
    EXPECT_THROW(get_fix_len_substr(L"abc", "\xFF"), std::range_error);
}

}  // namespace
}  // namespace qal_lunvek
