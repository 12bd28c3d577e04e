#pragma once

// Kernels that search, test and rewrite one text with a pattern from a rule option. Patterns and
// texts are matched as wide text through the bounded wrapper (bounded_regex.h), so a dot or a
// class matches one code point.

#include <stdexcept>
#include <string>

#include "abilities/postprocess/general_vert_conf.h"

namespace qal_lunvek {

// A pattern that does not compile, or a search that hit a match, depth or heap limit. what()
// names the pattern and the reason.
class RegexKernelError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// Every match joined. The search starts at the text's start and each following search treats the
// rest after the previous match as a text of its own ("^" matches there); after an empty match
// the rest starts one code point further on. Nothing found: the empty text.
std::string re_search_kernel(const std::string& text, const std::string& pattern);

// The first match, or `text` unchanged when nothing matches.
std::string re_check_kernel(const std::string& text, const std::string& pattern);

// On a match: replace_str with every "*" replaced by the match; else default_str.
std::string re_replace_kernel(const std::string& text, const general_re_replace_set& set);

// No match: `text`. replace_str "*": every occurrence of the match replaced by default_str with
// its "*" replaced by the match (an empty match replaces nothing). Otherwise: every occurrence of
// replace_str replaced by default_str. Replacements scan forward and never rescan inserted text.
std::string condition_replace_kernel(const std::string& text, const general_re_replace_set& set);

// All four throw RegexKernelError as described above and std::range_error when the text or the
// pattern is not valid UTF-8.

}  // namespace qal_lunvek
