#pragma once

// Strict UTF-8 <-> UTF-32 conversion: every code point up to U+10FFFF, no surrogates, no
// overlong forms, no truncated sequences. Failures raise std::range_error, never a partial text.

#include <string>

namespace qal_lunvek {

// Throws std::range_error("wstring_convert: from_bytes error") on invalid UTF-8.
std::wstring str2wstr(const std::string& text);

// Throws std::range_error("wstring_convert: to_bytes error") on a surrogate or a value above U+10FFFF.
std::string wstr2str(const std::wstring& wide);

// Non-throwing forms: return false (and leave `out` unspecified) where the above would throw.
bool try_utf8_to_wide(const std::string& text, std::wstring& out);
bool try_wide_to_utf8(const std::wstring& wide, std::string& out);

// The first offset at or after `pos` that does not fall inside a multi-byte character (no
// continuation byte there), at most text.size(): where a cut by bytes may fall.
size_t utf8_boundary_from(const std::string& text, size_t pos);

}  // namespace qal_lunvek
