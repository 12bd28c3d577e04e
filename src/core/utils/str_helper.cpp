#include "core/utils/str_helper.h"

#include <algorithm>
#include <cstdio>
#include <iostream>
#include <vector>

namespace qal_lunvek {

void StrHelper::split(char separator, const std::string& text, bool drop_tail, std::vector<std::string>& out) {
    size_t begin = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == separator) {
            out.emplace_back(text, begin, i - begin);
            begin = i + 1;
        }
    }
    if (!drop_tail) out.emplace_back(text, begin, std::string::npos);
}

int64_t StrHelper::find(int64_t pattern_len, const char* pattern, int64_t data_len, const char* data) {
    if (pattern_len < 0 || data_len < 0) return -1;
    if (pattern_len == 0) return 0;
    if (pattern == nullptr || data == nullptr || data_len < pattern_len) return -1;

    // f[i]: index of the last character of the longest proper prefix of pattern[0..i] that is
    // also its suffix, -1 when none.
    std::vector<int32_t> f(static_cast<size_t>(pattern_len));
    f[0] = -1;
    for (int64_t i = 1; i < pattern_len; ++i) {
        int32_t k = f[static_cast<size_t>(i - 1)];
        while (k >= 0 && pattern[i] != pattern[k + 1]) k = f[static_cast<size_t>(k)];
        if (pattern[i] == pattern[k + 1]) ++k;
        f[static_cast<size_t>(i)] = k;
    }

    int64_t j = -1;
    for (int64_t consumed = 0; consumed < data_len;) {
        const char c = data[consumed++];
        while (j >= 0 && c != pattern[j + 1]) j = f[static_cast<size_t>(j)];
        if (c == pattern[j + 1]) ++j;
        if (j == pattern_len - 1) return consumed - pattern_len;
    }
    return -1;
}

namespace {

template <typename S>
void replace_forward(S& text, const S& from, const S& to) {
    if (from.empty()) return;
    size_t pos = 0;
    while ((pos = text.find(from, pos)) != S::npos) {
        text.replace(pos, from.size(), to);
        pos += to.size();
    }
}

// False (text restored) when `max_replacements` replacements leave an occurrence behind, or a
// replacement would make the text longer than `max_length`.
template <typename S>
bool replace_cascading(S& text, const S& from, const S& to, size_t max_replacements = static_cast<size_t>(-1),
                       size_t max_length = static_cast<size_t>(-1)) {
    if (from.empty()) return true;
    if (to.find(from) != S::npos) {
        replace_forward(text, from, to);
        return true;
    }
    const bool bounded = max_replacements != static_cast<size_t>(-1) || max_length != static_cast<size_t>(-1);
    const S before = bounded ? text : S();
    size_t done = 0;
    // Before the first occurrence there was none, so after replacing it the next one can begin
    // no earlier than where an occurrence could reach into the replacement.
    size_t pos = text.find(from);
    while (pos != S::npos) {
        if (done == max_replacements || text.size() - from.size() + to.size() > max_length) {
            text = before;
            return false;
        }
        text.replace(pos, from.size(), to);
        ++done;
        pos = text.find(from, pos >= from.size() - 1 ? pos - (from.size() - 1) : 0);
    }
    return true;
}

}  // namespace

void replace_all(std::string& text, const std::string& from, const std::string& to) {
    replace_forward(text, from, to);
}

void boost_replace_all(std::string& text, const std::string& from, const std::string& to) {
    if (text.empty()) return;
    replace_forward(text, from, to);
}

void replace_all_str(std::string& text, const std::string& from, const std::string& to) {
    replace_cascading(text, from, to);
}

int replace_all_wstr(std::wstring& text, const std::wstring& from, const std::wstring& to,
                     size_t max_replacements, size_t max_length) {
    return replace_cascading(text, from, to, max_replacements, max_length) ? 0 : -1;
}

void ascii_upper_in_place(std::string& text) {
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'a' && u <= 'z') c = static_cast<char>(u - 'a' + 'A');
    }
}

void ascii_lower_in_place(std::string& text) {
    for (char& c : text) {
        const unsigned char u = static_cast<unsigned char>(c);
        if (u >= 'A' && u <= 'Z') c = static_cast<char>(u - 'A' + 'a');
    }
}

void boost_split(std::vector<std::string>& out, std::string text, const std::string& separators, bool any_of,
                 bool drop_empty) {
    const std::wstring wide = str2wstr(text);
    const std::wstring seps = str2wstr(separators);
    std::vector<std::wstring> pieces;

    if (any_of) {
        size_t e = 0;
        while (e < wide.size()) {
            const size_t hit = seps.empty() ? std::wstring::npos : wide.find_first_of(seps, e);
            if (hit == std::wstring::npos) {
                pieces.push_back(wide.substr(e));
                break;
            }
            pieces.push_back(wide.substr(e, hit - e));
            std::cout << wstr2str(pieces.back()) << std::endl;
            e = hit + 1;
        }
    } else {
        // An empty separator still advances one code point, so the loop always ends.
        const size_t skip = std::max<size_t>(seps.size(), 1);
        size_t l = 0;
        while (l < wide.size()) {
            const size_t hit = wide.find(seps, l);
            if (hit == std::wstring::npos) {
                pieces.push_back(wide.substr(l));
                break;
            }
            pieces.push_back(wide.substr(l, hit - l));
            l = hit + skip;
        }
    }

    if (drop_empty) {
        for (const auto& piece : pieces)
            if (!piece.empty()) out.push_back(wstr2str(piece));
    } else {
        std::vector<std::string> all;
        all.reserve(pieces.size());
        for (const auto& piece : pieces) all.push_back(wstr2str(piece));
        out.swap(all);
    }
}

namespace {

void print_lengths(const std::wstring& a, const std::wstring& b) {
    std::cout << a.size() << " " << b.size() << " " << std::endl;
}

}  // namespace

int edit_distance_w(const std::wstring& a, const std::wstring& b) {
    print_lengths(a, b);
    std::vector<int> row(b.size() + 1);
    for (size_t j = 0; j <= b.size(); ++j) row[j] = static_cast<int>(j);
    for (size_t i = 1; i <= a.size(); ++i) {
        int diagonal = row[0];
        row[0] = static_cast<int>(i);
        for (size_t j = 1; j <= b.size(); ++j) {
            const int above = row[j];
            const int cost = a[i - 1] == b[j - 1] ? 0 : 1;
            row[j] = std::min({above + 1, row[j - 1] + 1, diagonal + cost});
            diagonal = above;
        }
    }
    return row[b.size()];
}

int edit_distance(const std::string& a, const std::string& b) { return edit_distance_w(str2wstr(a), str2wstr(b)); }

bool edit_distance_within_w(const std::wstring& a, const std::wstring& b, int limit) {
    print_lengths(a, b);
    if (limit < 0) return false;
    const size_t n = a.size();
    const size_t m = b.size();
    const size_t k = static_cast<size_t>(limit);
    if (k >= std::max(n, m)) return true;  // no distance exceeds the longer length
    if ((n > m ? n - m : m - n) > k) return false;
    // Row i holds D(i, j) for j = i - k .. i + k at index j - i + k. A cell off the band has a
    // distance of at least |i - j| > k, so it and every value above k are kept as k + 1: that
    // changes no value at most k, and the decision needs no other.
    const size_t over = k + 1;
    const size_t width = 2 * k + 1;
    std::vector<size_t> previous(width, over);
    std::vector<size_t> current(width, over);
    for (size_t d = k; d < width && d - k <= m; ++d) previous[d] = d - k;
    for (size_t i = 1; i <= n; ++i) {
        size_t row_min = over;
        for (size_t d = 0; d < width; ++d) {
            // j = i + d - k, off the table when negative or past m.
            if (i + d < k || i + d - k > m) {
                current[d] = over;
                continue;
            }
            const size_t j = i + d - k;
            size_t value = over;
            if (j == 0) {
                value = std::min(i, over);
            } else {
                value = std::min(previous[d] + (a[i - 1] == b[j - 1] ? 0 : 1), over);
                if (d + 1 < width) value = std::min(value, previous[d + 1] + 1);
                if (d > 0) value = std::min(value, current[d - 1] + 1);
            }
            current[d] = value;
            row_min = std::min(row_min, value);
        }
        // Row minima never fall: once every cell of a row is above the limit, so is the result.
        if (row_min > k) return false;
        previous.swap(current);
    }
    return previous[m + k - n] <= k;
}

bool edit_distance_within(const std::string& a, const std::string& b, int limit) {
    return edit_distance_within_w(str2wstr(a), str2wstr(b), limit);
}

}  // namespace qal_lunvek
