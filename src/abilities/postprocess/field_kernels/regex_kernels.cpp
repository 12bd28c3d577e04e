/*
 * Applies configured patterns to a text and returns what matched, a rewritten text or a fallback.
 * Patterns come through one compile check, and the UTF-8 text is widened for the search and
 * narrowed again afterwards. One kernel joins successive matches, while the other three act on the
 * first match. Finding nothing is an ordinary result, but a pattern that does not compile or a
 * search that ends otherwise throws RegexKernelError.
 */
#include "abilities/postprocess/field_kernels/regex_kernels.h"

#include <iostream>
#include <memory>
#include <string_view>

#include "abilities/postprocess/field_kernels/bounded_regex.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

const char* const kMatchMark = "*";

std::shared_ptr<const BoundedRegex> compiled(const std::string& pattern) {
    std::shared_ptr<const BoundedRegex> regex = option_regex(pattern);
    if (!regex->ok()) throw RegexKernelError("pattern " + pattern + " does not compile: " + regex->error());
    return regex;
}

[[noreturn]] void fail(const std::string& pattern, RegexOutcome outcome) {
    throw RegexKernelError("pattern " + pattern + ": " +
                           (outcome == RegexOutcome::kLimitHit ? "match limit hit" : regex_outcome_name(outcome)));
}

// The first match of `pattern` in `text` as UTF-8; false when there is none.
bool first_match(const std::string& text, const std::string& pattern, std::string& match) {
    const auto regex = compiled(pattern);
    const std::wstring wide = str2wstr(text);
    RegexMatch m;
    const RegexOutcome outcome = regex->search(wide, 0, m);
    if (outcome == RegexOutcome::kNoMatch) return false;
    if (outcome != RegexOutcome::kMatch) fail(pattern, outcome);
    match = wstr2str(std::wstring(m.text(wide)));
    std::cout << "match: " << match << std::endl;
    return true;
}

}  // namespace

std::string re_search_kernel(const std::string& text, const std::string& pattern) {
    const auto regex = compiled(pattern);
    const std::wstring wide = str2wstr(text);
    // One walk: the text is checked once and all searches share one budget.
    RegexWalk walk(*regex, wide);
    std::wstring found;
    size_t position = 0;
    // The end position itself is searched too, so an empty text still gets one search.
    while (position <= wide.size()) {
        const std::wstring_view rest = std::wstring_view(wide).substr(position);
        RegexMatch m;
        const RegexOutcome outcome = walk.search_rest(position, m);
        if (outcome == RegexOutcome::kNoMatch) break;
        if (outcome != RegexOutcome::kMatch) fail(pattern, outcome);
        found.append(m.text(rest));
        // Offsets in the match count from `position`, hence the addition; the loop relies on this
        // step being above zero even after an empty match.
        position += next_search_start(m);
    }
    return wstr2str(found);
}

// An empty match returns the empty string, not the text.
std::string re_check_kernel(const std::string& text, const std::string& pattern) {
    std::string match;
    return first_match(text, pattern, match) ? match : text;
}

// With replace_str "No.*" and the match "12" the result is "No.12"; the rest of the text is
// dropped.
std::string re_replace_kernel(const std::string& text, const general_re_replace_set& set) {
    std::string match;
    if (!first_match(text, set.re_str, match)) return set.default_str;
    std::string result = set.replace_str;
    boost_replace_all(result, kMatchMark, match);
    return result;
}

std::string condition_replace_kernel(const std::string& text, const general_re_replace_set& set) {
    std::string match;
    if (!first_match(text, set.re_str, match)) return text;
    std::string result = text;
    // The mark here means the match itself: for "12-12", match "12" and default_str "(*)", both
    // occurrences change, giving "(12)-(12)".
    if (set.replace_str == kMatchMark) {
        std::string replacement = set.default_str;
        boost_replace_all(replacement, kMatchMark, match);
        boost_replace_all(result, match, replacement);  // an empty match replaces nothing
    } else {
        // Here the match is only a condition: replace_str is the literal text looked for and
        // default_str what takes its place.
        boost_replace_all(result, set.replace_str, set.default_str);
    }
    return result;
}

}  // namespace qal_lunvek
