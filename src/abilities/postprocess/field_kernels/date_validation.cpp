/*
 * Mends the three fields of a parsed date, decoded to wide characters so that indexing and cutting
 * never split a UTF-8 sequence. validatable sends the year through one repair and month and day
 * through a shared one, then writes the results back. The only state kept between calls is the
 * year source, consulted when fewer than two characters of a year remain.
 */
#include "abilities/postprocess/field_kernels/date_validation.h"

#include <algorithm>
#include <atomic>
#include <ctime>

#include "core/utils/utf8_codec.h"

namespace qal_lunvek {
namespace {

std::atomic<current_year_source> year_source{nullptr};

// Every "00" becomes "0", scanning forward without searching the replacement again.
void collapse_double_zeros(std::wstring& field) {
    std::wstring out;
    for (size_t i = 0; i < field.size();) {
        if (field.compare(i, 2, L"00") == 0) {
            out += L'0';
            i += 2;
        } else {
            out += field[i++];
        }
    }
    field.swap(out);
}

std::wstring repair_year(std::wstring year) {
    if (year.size() >= 5) {
        const size_t p19 = year.find(L"19");
        const size_t p20 = year.find(L"20");
        // npos is the largest size_t, so min picks the earliest century found: "120195" is cut to
        // "20195", then to "2019".
        const size_t from = std::min(p19, p20);
        if (from != std::wstring::npos) year.erase(0, from);
        if (year.size() > 4) year.resize(4);
    }
    if (year.size() < 2) {
        // Loaded once, so the null test and the call see the same pointer even if another thread
        // swaps it.
        const current_year_source source = year_source.load();
        return std::to_wstring(source != nullptr ? source() : local_calendar_year());
    }
    if (year.find(L"20") != std::wstring::npos) return L"20" + year.substr(year.size() - 2);
    return year;
}

// Month and day share the repair; they differ in the highest leading digit (1 and 3) and the day
// alone turns 32..39 into 22..29.
std::wstring repair_month_or_day(std::wstring field, wchar_t highest_lead, bool mend_thirties) {
    if (field.size() < 2) return L"0" + field;
    collapse_double_zeros(field);
    // Must precede the lead check: month "81" becomes "01" here but would otherwise end as "08".
    if (field.size() == 2 && field[0] == L'8') field[0] = L'0';
    if (field[0] > highest_lead) return std::wstring(L"0") + field[0];
    if (mend_thirties && field.size() >= 2 && field[0] == L'3' && field[1] > L'1')
        return std::wstring(L"2") + field[1];
    return field.substr(0, 2);
}

}  // namespace

int local_calendar_year() {
    const std::time_t now = std::time(nullptr);
    std::tm local{};
    if (localtime_r(&now, &local) == nullptr) return 1970;
    return local.tm_year + 1900;
}

void set_current_year_source(current_year_source source) { year_source.store(source); }

std::vector<std::string> validatable(std::vector<std::string>& date) {
    if (date.size() < 3) return date;
    const std::wstring year = repair_year(str2wstr(date[0]));
    const std::wstring month = repair_month_or_day(str2wstr(date[1]), L'1', false);
    const std::wstring day = repair_month_or_day(str2wstr(date[2]), L'3', true);
    // An empty field is repaired too, to the current year or "0"; these guards discard that, so a
    // missing part stays empty.
    if (!date[0].empty()) date[0] = wstr2str(year);
    if (!date[1].empty()) date[1] = wstr2str(month);
    if (!date[2].empty()) date[2] = wstr2str(day);
    return date;
}

}  // namespace qal_lunvek
