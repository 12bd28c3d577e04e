#include "abilities/postprocess/field_kernels/date_kernels.h"

#include <array>
#include <iostream>
#include <utility>

#include "abilities/postprocess/field_kernels/bounded_regex.h"
#include "abilities/postprocess/field_kernels/char_class_kernels.h"
#include "abilities/postprocess/field_kernels/date_validation.h"
#include "abilities/postprocess/field_kernels/money_tables.h"
#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {
namespace {

// The numeral character set of Chinese dates: the zeros 零 〇 0 O o, 一 and its look-alike "-",
// 二..九, 十, 廿, 卅.
const std::wstring kChineseNumerals = L"零\u30070Oo一-二三四五六七八九十廿卅";

// Byte range [start, end) from the first to one past the last ASCII digit; [0, size) without one.
std::pair<size_t, size_t> digit_span(const std::string& text) {
    size_t start = 0;
    size_t end = text.size();
    const size_t first = text.find_first_of("0123456789");
    if (first != std::string::npos) {
        start = first;
        end = text.find_last_of("0123456789") + 1;
    }
    return {start, end};
}

// The digit span, or the text up to its last 日 when that begins more than nine bytes after the
// first digit (so a 日 right after a short day keeps the cut at the last digit).
std::string cut_before_last_day_mark(const std::string& text) {
    const auto span = digit_span(text);
    const size_t d = text.rfind("日");
    if (d != std::string::npos && d > span.first + 9) return text.substr(span.first, d - span.first);
    return text.substr(span.first, span.second - span.first);
}

std::vector<std::string> split_any(const std::string& text, const std::string& separators) {
    std::vector<std::string> pieces;
    boost_split(pieces, text, separators, true, true);
    return pieces;
}

void take_from(const std::vector<std::string>& pieces, size_t k, date_triple& date) {
    for (size_t f = 0; f < 3 && k + f < pieces.size(); ++f) date[f] = pieces[k + f];
}

size_t first_upper_letter(const std::string& text) {
    for (size_t i = 0; i < text.size(); ++i)
        if (text[i] >= 'A' && text[i] <= 'Z') return i;
    return text.size();
}

std::string first_two_or_all(const std::string& digits) { return digits.size() >= 2 ? digits.substr(0, 2) : digits; }

bool is_chinese_numeral(wchar_t c) { return kChineseNumerals.find(c) != std::wstring::npos; }

void replace_first(std::wstring& text, wchar_t from, const std::wstring& to) {
    const size_t at = text.find(from);
    if (at != std::wstring::npos) text.replace(at, 1, to);
}

std::wstring repair_chinese_month(std::wstring month) {
    if (month.size() == 3 && month.find(L'十') != std::wstring::npos) month.erase(month.find(L'十'), 1);
    if (month.size() == 1) {
        if (month[0] == L'卅') return L"03";
        if (month[0] == L'十') return L"10";
        return L"0" + month;
    }
    if (month.size() == 2) {
        replace_first(month, L'十', L"1");
        replace_first(month, L'廿', L"2");
    }
    return month;
}

std::wstring repair_chinese_day(std::wstring day) {
    if (day.size() == 3 && day.find(L'十') != std::wstring::npos) day.erase(day.find(L'十'), 1);
    if (day.size() == 1) {
        if (day[0] == L'卅') return L"30";
        if (day[0] == L'廿') return L"20";
        if (day[0] == L'十') return L"10";
        return L"0" + day;
    }
    if (day.size() == 2) {
        for (size_t i = 0; i < day.size(); ++i)
            if (day[i] == L'十') day[i] = i == 0 ? L'1' : L'0';
        replace_first(day, L'廿', L"2");
        // 卅 stands for the tens digit three as 廿 for two; left alone, "卅1" would reach the
        // byte-wise repairs as a broken character.
        replace_first(day, L'卅', L"3");
    }
    return day;
}

// The five date layouts in order of trial. The match need not span the text, so the unbounded
// dot runs and the optional digit prefix that could widen a match are left out: they change
// neither whether a layout matches nor where its match ends, and with them a long run of dots or
// digits took quadratic time. Pattern 3 comes before pattern 4, which would take its prefix. In
// the Chinese classes "|" is a member (the "|-|" of the written form is the range | to |) and
// "-" is not.
struct DateLayout {
    const char* type;
    BoundedRegex regex;
};

const std::array<DateLayout, 5>& date_layouts() {
    static const std::array<DateLayout, 5> layouts = {{
        {"dy_dm_dd", BoundedRegex(L"[1-2][0-9]{1,3}[年./-][0-1]{0,1}[0-9][月./-][0-3]{0,1}[0-9][日]{0,1}")},
        {"dm_dd", BoundedRegex(L"[0-1]{0,1}[0-9][月./-][0-3]{0,1}[0-9][日]{0,1}")},
        {"dd_am_dy", BoundedRegex(L"[a-zA-Z]{3}[1-2][0-9]{3}")},
        {"dd_am", BoundedRegex(L"[0-3]{0,1}[0-9][a-zA-Z]{3}")},
        {"cy_cm_cd", BoundedRegex(L"[零〇0Oo一|二三四五六七八九十]{3,4}[年][零〇0Oo一|二三四五六七八九十]{1,3}[月]"
                                  L"[零〇0Oo一|二三四五六七八九十廿卅]{1,3}[日]")},
    }};
    return layouts;
}

}  // namespace

std::string find_date_layout(const std::wstring& wide, RegexMatch& match) {
    for (const DateLayout& layout : date_layouts())
        if (layout.regex.search(wide, 0, match) == RegexOutcome::kMatch) return layout.type;
    return "unknow";
}

date_triple norm_date_kernel(const std::string& text) {
    for (const char* word : {"长期", "永久"})
        if (text.find(word) != std::string::npos) return {word, "", ""};
    std::string upper = text;
    ascii_upper_in_place(upper);
    RegexMatch match;
    const std::string type = find_date_layout(str2wstr(upper), match);
    std::cout << "date type: " << type << '\n';
    if (upper.empty()) return {"", "", ""};

    date_triple date;
    if (type == "dy_dm_dd") date = dy_dm_dd(upper);
    else if (type == "dm_dd") date = dm_dd(upper);
    else if (type == "dd_am_dy") date = dd_am_dy(upper);
    else if (type == "dd_am") date = dd_am(upper);
    else if (type == "cy_cm_cd") date = cy_cm_cd(upper);
    else date = general_date(upper);
    for (const std::string& field : date) std::cout << field << '\n';
    validatable(date);
    for (const std::string& field : date) std::cout << field << '\n';
    return date;
}

date_triple dy_dm_dd(const std::string& text) {
    std::cout << " ### in dy_dm_dd " << '\n';
    std::vector<std::string> pieces = split_any(cut_before_last_day_mark(text), "./-年月日");
    for (std::string& piece : pieces) {
        std::cout << "vec_valid_value:" << piece << '\n';
        piece = parse_digit(piece);
    }
    date_triple date(3);
    // The year is the first piece of four or more digits that leaves room for month and day;
    // without one, the third piece from the end (or nothing when there are fewer than three).
    const size_t n = pieces.size();
    const size_t candidates = n >= 3 ? n - 2 : n;
    size_t k = n;
    for (size_t i = 0; i < candidates && k == n; ++i)
        if (pieces[i].size() > 3) k = i;
    if (k == n && n >= 3) k = n - 3;
    if (k < n) take_from(pieces, k, date);
    if (date[1].size() == 4 && date[2].empty()) {
        date[2] = date[1].substr(2);
        date[1] = date[1].substr(0, 2);
    }
    return date;
}

date_triple dm_dd(const std::string& text) {
    std::vector<std::string> pieces = split_any(cut_before_last_day_mark(text), "./-月日");
    for (std::string& piece : pieces) piece = parse_digit(piece);
    date_triple date(3);
    if (!pieces.empty()) date[1] = pieces[0];
    if (pieces.size() > 1) date[2] = pieces[1];
    return date;
}

date_triple dd_am(const std::string& text) {
    const std::string t = text.substr(digit_span(text).first);
    const size_t letters_at = first_upper_letter(t);
    date_triple date(3);
    date[1] = alphabet_month_match(parse_up_alphabet(t.substr(letters_at)));
    date[2] = first_two_or_all(parse_digit(t.substr(0, letters_at)));
    return date;
}

date_triple dd_am_dy(const std::string& text) {
    const auto span = digit_span(text);
    const std::string t = text.substr(span.first, span.second - span.first);
    const size_t letters_at = first_upper_letter(t);
    const std::string year = parse_digit(t.substr(letters_at));
    date_triple date(3);
    date[0] = year.size() <= 3 ? year : year.substr(0, 4);
    date[1] = alphabet_month_match(parse_up_alphabet(t.substr(letters_at)));
    date[2] = first_two_or_all(parse_digit(t.substr(0, letters_at)));
    return date;
}

date_triple cy_cm_cd(const std::string& text) {
    const std::wstring w = str2wstr(text);
    size_t sp = 0;
    size_t ep = w.size();
    for (size_t i = 0; i < w.size(); ++i) {
        if (is_chinese_numeral(w[i])) {
            sp = i;
            break;
        }
    }
    for (size_t i = w.size(); i > 0; --i) {
        if (is_chinese_numeral(w[i - 1])) {
            ep = i;
            break;
        }
    }
    const size_t dp = w.rfind(L'日');
    const size_t cut = dp != std::wstring::npos && dp > sp + 9 ? dp : ep;
    std::cout << "111 => sch_pos = " << sp << ", ech_pos = " << cut << ", day_pos = "
              << (dp == std::wstring::npos ? -1L : static_cast<long>(dp)) << '\n';
    const std::string s = wstr2str(w.substr(sp, cut > sp ? cut - sp : 0));
    std::cout << "222 => " << s << '\n';
    std::vector<std::string> pieces = split_any(s, "年月日");
    for (const std::string& piece : pieces) std::cout << piece << '\n';
    for (std::string& piece : pieces) {
        piece = parse_chnum(piece);
        std::cout << piece << '\n';
    }
    date_triple date(3);
    for (size_t k = 0; k < pieces.size(); ++k) {
        if (str2wstr(pieces[k]).size() >= 4) {
            take_from(pieces, k, date);
            break;
        }
    }
    date[0] = chnum2digit(date[0]);
    date[1] = wstr2str(repair_chinese_month(str2wstr(chnum2digit(date[1]))));
    const std::string day = chnum2digit(date[2]);
    std::cout << "day pre: " << day << '\n';
    date[2] = wstr2str(repair_chinese_day(str2wstr(day)));
    std::cout << "day post: " << date[2] << '\n';
    return date;
}

date_triple general_date(const std::string& text) {
    std::string w = text;
    const size_t p20 = w.find("20");
    const size_t p19 = w.find("19");
    if (p20 != std::string::npos && p19 != std::string::npos) w = w.substr(std::min(p20, p19));
    const size_t day_mark = w.find("日");
    if (day_mark != std::string::npos) w = w.substr(0, day_mark);
    const std::vector<std::string> pieces = split_any(w, "./-年月");
    date_triple date(3);
    if (pieces.size() >= 3) {
        for (size_t f = 0; f < 3; ++f) date[f] = parse_digit(pieces[f]);
    } else if (pieces.size() == 2) {
        if (pieces[0].size() < 4) {
            date[1] = parse_digit(pieces[0]);
            date[2] = parse_digit(pieces[1]);
        } else {
            date[0] = parse_digit(pieces[0]);
            date[1] = parse_digit(pieces[1]);
            if (date[1].size() == 4) {
                date[2] = date[1].substr(2);
                date[1] = date[1].substr(0, 2);
            }
        }
    } else if (pieces.size() == 1) {
        const std::string digits = parse_digit(pieces[0]);
        const size_t m = digits.size();
        if (m < 4) {
            date[1] = digits;
        } else {
            date[0] = digits.substr(0, 4);
            if (m >= 6) date[1] = digits.substr(4, 2);
            if (m >= 8) date[2] = digits.substr(6, 2);
        }
    }
    return date;
}

std::string alphabet_month_match(const std::string& letters) {
    int best = 1000;
    std::string month;
    for (const auto& entry : month_abbr_map) {
        const int d = edit_distance(letters, entry.first);
        if (d <= 2 && d < best) {
            month = entry.second;
            best = d;
        }
    }
    return month;
}

std::string parse_chnum(const std::string& text) {
    std::wstring kept;
    for (const wchar_t c : str2wstr(text))
        if (is_chinese_numeral(c)) kept += c;
    return wstr2str(kept);
}

std::string chnum2digit(const std::string& text) {
    std::wstring out;
    for (const wchar_t c : str2wstr(text)) {
        const auto it = chnum_digit_map.find(std::wstring(1, c));
        out += it != chnum_digit_map.end() ? it->second : std::wstring(1, c);
    }
    return wstr2str(out);
}

std::string parse_up_alphabet(const std::string& text) {
    std::string out;
    for (const char c : text)
        if (c >= 'A' && c <= 'Z') out += c;
    return out;
}

}  // namespace qal_lunvek
