#include "abilities/postprocess/field_kernels/char_class_kernels.h"

namespace qal_lunvek {

std::string parse_digit(const std::string& text) {
    std::string digits;
    for (char c : text)
        if (c >= '0' && c <= '9') digits.push_back(c);
    return digits;
}

}  // namespace qal_lunvek
