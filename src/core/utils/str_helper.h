#pragma once

// String helpers shared by every layer: splitting configuration lines and tables, byte search,
// replacing, UTF-8 <-> wide conversion and edit distance. Texts are UTF-8.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/utils/utf8_codec.h"

namespace qal_lunvek {

class StrHelper {
public:
    // Appends to `out` every field that a `separator` ends, empty ones included, and then the
    // text after the last separator unless `drop_tail` is true.
    static void split(char separator, const std::string& text, bool drop_tail, std::vector<std::string>& out);

    // Offset of the first occurrence of the pattern bytes in the data bytes (Knuth-Morris-Pratt),
    // or -1 when there is none or a length is negative. An empty pattern is found at offset 0.
    static int64_t find(int64_t pattern_len, const char* pattern, int64_t data_len, const char* data);
};

// Replaces every occurrence of `from` scanning forward; inserted text is never searched again.
// An empty `from` changes nothing.
void replace_all(std::string& text, const std::string& from, const std::string& to);
// As replace_all; an empty text is left alone.
void boost_replace_all(std::string& text, const std::string& from, const std::string& to);

// Repeatedly replaces the first occurrence of `from`, searching from the start each time, so
// replacements cascade ("aa" -> "a" turns "aaaa" into "a"). An empty `from` changes nothing; a
// `to` that contains `from` (which would never end) is replaced in one forward pass instead.
void replace_all_str(std::string& text, const std::string& from, const std::string& to);
// replace_all_wstr gives up when `max_replacements` replacements leave an occurrence behind or a
// replacement would make the text longer than `max_length` code points: it then returns -1 with
// `text` as it was before the call. Else 0.
int replace_all_wstr(std::wstring& text, const std::wstring& from, const std::wstring& to,
                     size_t max_replacements = static_cast<size_t>(-1),
                     size_t max_length = static_cast<size_t>(-1));

// Splits on code points. With `any_of`, every character of `separators` separates; otherwise the
// whole `separators` text is one separator and is skipped whole. With `drop_empty` the non-empty
// pieces are appended to `out`; without it `out` is replaced by all pieces.
// Throws std::range_error when the text or the separators are not valid UTF-8.
void boost_split(std::vector<std::string>& out, std::string text, const std::string& separators, bool any_of,
                 bool drop_empty);

// Upper- / lower-cases the ASCII letters of `text`; every other byte, including each byte of a
// multi-byte character, stays as it is.
void ascii_upper_in_place(std::string& text);
void ascii_lower_in_place(std::string& text);

// Levenshtein distance in code points; also prints both lengths on standard output.
int edit_distance_w(const std::wstring& a, const std::wstring& b);
// The same distance between two UTF-8 texts, counted in code points (so 中 and a differ by one).
// Throws std::range_error when either text is not valid UTF-8.
int edit_distance(const std::string& a, const std::string& b);

// Whether the Levenshtein distance of `a` and `b` is at most `limit` (never, for a negative
// limit): the same answer as comparing edit_distance_w with it, but only the cells within `limit`
// of the diagonal are computed, so the cost grows with the texts' lengths times `limit`, not with
// the product of the lengths. Also prints both lengths, as edit_distance_w does.
bool edit_distance_within_w(const std::wstring& a, const std::wstring& b, int limit);
// The same decision on two UTF-8 texts, counted in code points. Throws std::range_error when
// either text is not valid UTF-8.
bool edit_distance_within(const std::string& a, const std::string& b, int limit);

}  // namespace qal_lunvek
