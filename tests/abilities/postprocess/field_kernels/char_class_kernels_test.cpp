#include "abilities/postprocess/field_kernels/char_class_kernels.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

TEST(CharClassKernels, ParseDigitKeepsOnlyAsciiDigits) {
    const std::pair<std::string, std::string> rows[] = {
        {"ab12c3", "123"},
        {"", ""},
        {"abc", ""},
        {"0987654321", "0987654321"},
        // Full-width digits, an Arabic-Indic digit and the bytes of a Chinese character are no digits.
        {"\xEF\xBC\x91" "4\xD9\xA1\xE4\xBA\xAC" "5", "45"},
    };
    for (const auto& row : rows) EXPECT_EQ(parse_digit(row.first), row.second) << row.first;
}

}  // namespace
}  // namespace qal_lunvek
