#pragma once

// Character-class kernels: keep one class of characters of a UTF-8 text. Byte-wise kernels treat
// only ASCII bytes as letters or digits, so no byte of a multi-byte character ever qualifies.

#include <string>

namespace qal_lunvek {

// The ASCII digits "0" to "9" of `text`, in order (empty when there are none).
std::string parse_digit(const std::string& text);

}  // namespace qal_lunvek
