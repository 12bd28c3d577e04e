#pragma once

// Kernels that clean the recognised text of a number field to its fixed form: upper-case ASCII,
// turn the letters a recogniser confuses with digits into digits, keep only the characters the
// field may hold and cut it to the field's length. Every input, the empty text too, gives a text.

#include <string>

namespace qal_lunvek {

// Invoice number: "O", "U", "￥" and "¥" read as digits ("0", "0", "7", "7"); at most the first
// 8 digits.
std::string norm_invoice_num_kernel(std::string text);

// Invoice code: "O" reads "0"; 13 or more digits keep the first 12; then a 9-digit code gets one
// leading "0" (and so ends at 10 digits) and an 11-digit code gets one leading "0".
std::string norm_invoice_code_kernel(std::string text);

// Check code: "O" reads "0"; at most the first 20 digits.
std::string norm_check_code_kernel(std::string text);

// Identity-card number: digits, "X" and "*" (a masked digit); at most the first 18.
std::string norm_id_kernel(std::string text);

}  // namespace qal_lunvek
