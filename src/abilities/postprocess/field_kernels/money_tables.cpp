/*
 * Holds the lookup data for dates and amounts, and turns one capital digit into its value. In the
 * arrays an entry's position carries its meaning, so reordering one changes amounts without any
 * error.
 */
#include "abilities/postprocess/field_kernels/money_tables.h"

namespace qal_lunvek {

// Code points are spelled out: several characters here have look-alikes (U+3007 and O, U+5706 and
// U+5143).

const std::map<std::string, std::string> month_abbr_map = {
    {"JAN", "01"}, {"FEB", "02"}, {"MAR", "03"}, {"APR", "04"}, {"MAY", "05"}, {"JUN", "06"},
    {"JUL", "07"}, {"AUG", "08"}, {"SEP", "09"}, {"OCT", "10"}, {"NOV", "11"}, {"DEC", "12"},
};

const std::map<std::wstring, std::wstring> chnum_digit_map = {
    {L"\u4E00", L"1"}, {L"\u4E8C", L"2"}, {L"\u4E09", L"3"}, {L"\u56DB", L"4"}, {L"\u4E94", L"5"},
    {L"\u516D", L"6"}, {L"\u4E03", L"7"}, {L"\u516B", L"8"}, {L"\u4E5D", L"9"}, {L"\u96F6", L"0"},
    {L"-", L"1"},      {L"O", L"0"},      {L"o", L"0"},      {L"\u3007", L"0"},
};

// In 100 the digit 1 has three digits from itself to the group's end, so index 3 gives U+4F70; a
// group's last digit takes the empty entry 1.
const std::array<std::string, 5> money_place_units = {"", "", "\u62FE", "\u4F70", "\u4EDF"};

const std::array<std::string, 5> money_group_units = {"", "\u5706", "\u4E07", "\u4EBF", "\u5146"};

const std::array<std::string, 10> money_digit_table = {
    "\u96F6", "\u58F9", "\u8D30", "\u53C1", "\u8086", "\u4F0D", "\u9646", "\u67D2", "\u634C", "\u7396",
};

const std::array<std::wstring, 9> money_digit_wtable = {
    L"\u58F9", L"\u8D30", L"\u53C1", L"\u8086", L"\u4F0D", L"\u9646", L"\u67D2", L"\u634C", L"\u7396",
};

// U+53C1 sits at index 2 and gives 3. Since 0 also covers characters that are no digits, a caller
// cannot tell them from U+96F6.
int money_digit_value(wchar_t c) {
    for (size_t k = 0; k < money_digit_wtable.size(); ++k)
        if (money_digit_wtable[k].size() == 1 && money_digit_wtable[k][0] == c) return static_cast<int>(k) + 1;
    return 0;
}

}  // namespace qal_lunvek
