#pragma once

// Rewrites the three classes in which PCRE2 differs from ECMAScript into explicit sets, so that
// patterns from option files mean what they mean in ECMAScript:
//   \s, \S  ECMAScript's white space: TAB, VT, FF, SP, U+00A0, U+FEFF, the other space separators
//           (U+1680, U+2000 to U+200A, U+202F, U+205F, U+3000) and the line terminators LF, CR,
//           U+2028, U+2029 (PCRE2 without Unicode properties knows the ASCII ones only)
//   .       every code point but LF, CR, U+2028 and U+2029 (PCRE2 excludes LF only)
//   \v      U+000B alone (PCRE2: all vertical white space)
// Both outside and inside bracket expressions. \d, \w and \b are ASCII in both and stay.
// A \s or \S that ends or starts a range inside brackets stays as written, so that PCRE2 refuses
// the pattern as before.

#include <cstddef>
#include <string>
#include <vector>

namespace qal_lunvek {

// The rewritten pattern. origin[k] is the offset in `pattern` of the item that produced code unit
// k of the result, so that a compile error can be reported at the pattern's own offset.
std::wstring rewrite_ecmascript_classes(const std::wstring& pattern, std::vector<size_t>& origin);

}  // namespace qal_lunvek
