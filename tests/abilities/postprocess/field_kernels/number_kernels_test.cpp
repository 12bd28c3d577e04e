#include "abilities/postprocess/field_kernels/number_kernels.h"

#include <gtest/gtest.h>

namespace qal_lunvek {
namespace {

using kernel = std::string (*)(std::string);

struct KernelCase {
    kernel clean;
    const char* input;
    const char* expected;
};

TEST(NumberKernels, CleanToTheFieldsFixedForm) {
    const KernelCase cases[] = {
        // Invoice number: look-alikes become digits after upper-casing, then the first 8 stay.
        {norm_invoice_num_kernel, "\xEF\xBF\xA5" "1234567", "71234567"},  // fullwidth yen sign
        {norm_invoice_num_kernel, "\xC2\xA5" "1234567", "71234567"},
        {norm_invoice_num_kernel, "1234 56o8", "12345608"},
        {norm_invoice_num_kernel, "no.01234567", "00123456"},
        {norm_invoice_num_kernel, "1U345678", "10345678"},
        {norm_invoice_num_kernel, "\xE5\x8F\xB7\xE7\xA0\x81no.1", "01"},  // Chinese label bytes are dropped
        {norm_invoice_num_kernel, "\xE5\x8F\x91\xE7\xA5\xA8\xE5\x8F\xB7\xE7\xA0\x81\xEF\xBC\x9A" "1234567\xEF\xBC\x98",
         "1234567"},  // a fullwidth digit is not a digit
        {norm_invoice_num_kernel, "", ""},
        // Invoice code: cut to 12, then the 9- and 11-digit paddings, in turn.
        {norm_invoice_code_kernel, "144031900", "0144031900"},
        {norm_invoice_code_kernel, "14403190011", "014403190011"},
        {norm_invoice_code_kernel, "1440319001", "1440319001"},
        {norm_invoice_code_kernel, "1234567890123", "123456789012"},
        {norm_invoice_code_kernel, "o44031900111", "044031900111"},
        {norm_invoice_code_kernel, "", ""},
        // Check code.
        {norm_check_code_kernel, "12345 67890 12345 67890 1", "12345678901234567890"},
        {norm_check_code_kernel, "o1", "01"},
        {norm_check_code_kernel, "", ""},
        // Identity number: "X" and "*" survive, the check letter is upper-cased.
        {norm_id_kernel, "11010519491231002x", "11010519491231002X"},
        {norm_id_kernel, "110105-1949-1231-002X", "11010519491231002X"},
        {norm_id_kernel, "110105********002X", "110105********002X"},
        {norm_id_kernel, "11010519491231002X99", "11010519491231002X"},
        {norm_id_kernel, "", ""},
    };
    for (const KernelCase& c : cases) EXPECT_EQ(c.clean(c.input), c.expected) << c.input;
}

}  // namespace
}  // namespace qal_lunvek
