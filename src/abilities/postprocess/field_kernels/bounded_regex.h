#pragma once

// The one regular-expression engine of the post-processing stage: PCRE2 with 32-bit code units
// over wide text (one code point per element), compiled for ECMAScript behaviour (its white
// space, dot and \v included), and every search bounded by a budget of matching steps and by
// depth and heap limits, so that no pattern or text can hang the engine or overflow the stack.
// Every pattern of the stage, fixed or read from an option file, goes through this file.
//
// Positions and lengths are offsets in code points (wide-text elements) of the searched subject.
//
// Typical use:
//   static const BoundedRegex date(L"[0-9]{4}-[0-9]{2}");   // fixed pattern, compiled once
//   RegexMatch m;
//   switch (date.search(text, 0, m)) { case RegexOutcome::kMatch: ...; }
//
//   std::shared_ptr<const BoundedRegex> re = option_regex(utf8_pattern);  // cached by text
//   if (!re->ok()) { report re->error(); }

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace qal_lunvek {

// Limits on every search. PCRE2 counts backtracking points afresh at each start position it tries,
// so a search's cost would grow with its text: one search, or one walk of searches over a text,
// spends at most kRegexSearchBudget matching steps in all, however long the text. A backtracking
// point costs 1 + m / kRegexCharactersPerStep steps, where m is the pattern's length or the least
// number of code points a match takes, whichever is larger, because the matcher may compare that
// many characters between two points. A start position first gets kRegexFirstAllowance points
// (less when the budget shared out over the positions left gives less), then more when it needs
// them, but never more than kRegexMatchLimit. The depth limit counts nested backtracking points,
// the heap limit (in KiB) the memory of the backtracking frames.
constexpr uint64_t kRegexSearchBudget = 4000000;
constexpr uint32_t kRegexCharactersPerStep = 8;
constexpr uint32_t kRegexFirstAllowance = 64;
constexpr uint32_t kRegexMatchLimit = 1000000;
constexpr uint32_t kRegexDepthLimit = 1000000;
constexpr uint32_t kRegexHeapLimitKiB = 20 * 1024;
// Option patterns kept by option_regex before the cache starts afresh.
constexpr size_t kRegexCacheCapacity = 256;

enum class RegexOutcome {
    kMatch,     // a match was found; the RegexMatch holds it
    kNoMatch,   // the whole subject was searched and nothing matched
    kLimitHit,  // the budget, a depth or heap limit (or memory) stopped the search: no answer
    kFailed,    // the pattern did not compile, a start lay past the subject, or the subject
                // held a value that is no code point
};

// Text for messages: "match", "no match", "limit hit", "failed".
const char* regex_outcome_name(RegexOutcome outcome);

struct RegexSpan {
    static constexpr size_t npos = static_cast<size_t>(-1);
    size_t position = npos;  // npos for a group that took no part in the match
    size_t length = 0;

    bool set() const { return position != npos; }
    size_t end() const { return position + length; }
};

struct RegexMatch {
    RegexSpan whole;                 // the whole match
    std::vector<RegexSpan> groups;   // capture groups 1..n, in pattern order

    // The matched text, or a group's text (empty for an unset group), as a view of `subject`,
    // which must be the subject that was searched.
    std::wstring_view text(std::wstring_view subject) const;
    std::wstring_view group_text(std::wstring_view subject, size_t group) const;
};

// Where the next search starts after `match`: its end, or one code point further when the match
// was empty, so that repeated searching always moves on.
size_t next_search_start(const RegexMatch& match);

class BoundedRegex {
public:
    // Compiles `pattern` (wide text). Never throws for a bad pattern: ok() is then false and
    // error() tells why; every search of such a regex gives kFailed. The pattern must compile on
    // its own, with the compiler's message and offset when it does not; a callout of its own
    // ("(?C...)") and an item that must stand before the whole pattern (such as "(*UTF)") are
    // refused too, since every search wraps the pattern in a group with a callout of its own.
    explicit BoundedRegex(const std::wstring& pattern);
    // As above from UTF-8 text; text that is not valid UTF-8 gives a regex whose ok() is false.
    static BoundedRegex from_utf8(const std::string& pattern);
    ~BoundedRegex();
    BoundedRegex(BoundedRegex&& other) noexcept;
    BoundedRegex& operator=(BoundedRegex&& other) noexcept;
    BoundedRegex(const BoundedRegex&) = delete;
    BoundedRegex& operator=(const BoundedRegex&) = delete;

    bool ok() const { return code_ != nullptr; }
    // Empty when ok(); otherwise the compiler's message with the offset of the fault.
    const std::string& error() const { return error_; }
    const std::wstring& pattern() const { return pattern_; }
    // Number of capture groups of the pattern (0 when it did not compile).
    size_t group_count() const { return group_count_; }

    // Leftmost match that starts at or after `start` in `subject`. "^" matches only at offset 0
    // of `subject` and lookbehinds see the text before `start`; to search a rest of a text as a
    // text of its own, pass subject.substr(start) with start 0. `start` == subject.size() is
    // allowed (an empty match at the end can be found); larger gives kFailed.
    // `match` is filled only on kMatch. Safe to call from several threads at once.
    RegexOutcome search(std::wstring_view subject, size_t start, RegexMatch& match) const;

    // Whether the whole of `subject` matches (anchored at both ends, with backtracking into
    // alternatives as needed). `match` is filled only on kMatch.
    RegexOutcome match_whole(std::wstring_view subject, RegexMatch& match) const;

private:
    friend class RegexWalk;
    BoundedRegex() = default;

    std::wstring pattern_;
    std::string error_;
    void* code_ = nullptr;  // pcre2_code_32, kept opaque so that no caller includes PCRE2
    size_t group_count_ = 0;
    size_t min_length_ = 0;      // the least number of code points a match takes
    uint64_t point_cost_ = 1;    // steps one backtracking point costs
    bool anchored_ = false;      // the pattern can match at the subject's start only
};

// One search, or a walk of searches, over one subject: the subject is checked for code points
// once, and all searches draw on one budget of kRegexSearchBudget steps. Once the budget is spent
// every further search gives kLimitHit. `regex` and `subject` must outlive the walk; a walk is
// used by one thread at a time.
class RegexWalk {
public:
    RegexWalk(const BoundedRegex& regex, std::wstring_view subject);
    RegexWalk(const BoundedRegex&& regex, std::wstring_view subject) = delete;
    ~RegexWalk();
    RegexWalk(const RegexWalk&) = delete;
    RegexWalk& operator=(const RegexWalk&) = delete;

    // As BoundedRegex::search on the walk's subject.
    RegexOutcome search(size_t start, RegexMatch& match);
    // The leftmost match in the rest of the subject from `offset`, searched as a text of its own
    // ("^" matches at `offset`, lookbehinds see nothing before it). Spans are offsets in the rest.
    // `offset` past the subject gives kFailed.
    RegexOutcome search_rest(size_t offset, RegexMatch& match);
    // As BoundedRegex::match_whole on the walk's subject.
    RegexOutcome match_whole(RegexMatch& match);

    uint64_t remaining_steps() const { return remaining_; }

    // What the callout at the pattern's start counts during one pcre2_match call.
    struct Starts {
        size_t tried = 0;  // start positions tried
        size_t last = 0;   // the last of them
    };

private:
    RegexOutcome run(std::wstring_view subject, size_t start, bool anchored, RegexMatch& match);
    int attempt(std::wstring_view subject, size_t start, uint32_t options, uint64_t limit);
    RegexOutcome fill(std::wstring_view subject, int rc, RegexMatch& match) const;

    const BoundedRegex& regex_;
    std::wstring_view subject_;
    bool valid_ = false;
    uint64_t remaining_ = kRegexSearchBudget;
    void* context_ = nullptr;  // pcre2_match_context_32
    void* data_ = nullptr;     // pcre2_match_data_32
    Starts starts_;
};

// Every non-overlapping match of `regex` in `subject`, left to right, each search starting where
// next_search_start puts it (so an empty match moves one code point on); the searches are one
// walk and share its budget. On kLimitHit or kFailed
// `matches` holds the matches found before; the outcome is kMatch when at least one was found,
// kNoMatch when none.
RegexOutcome search_all(const BoundedRegex& regex, std::wstring_view subject, std::vector<RegexMatch>& matches);

// `subject` with every match (as search_all finds them) replaced by `replacement`, in which "$&"
// stands for the match, "$1" to "$99" for a group (empty when unset; a number past the group
// count is copied as written), and "$$" for "$". kNoMatch leaves `out` equal to `subject`;
// kLimitHit and kFailed leave `out` unspecified.
RegexOutcome replace_all_matches(const BoundedRegex& regex, std::wstring_view subject, std::wstring_view replacement,
                                 std::wstring& out);

// The compiled form of an option pattern given as UTF-8 text, compiled on first use and then kept
// by its text (at most kRegexCacheCapacity patterns; the cache starts afresh when full). A pattern
// that is not valid UTF-8 or does not compile gives a regex whose ok() is false. Thread-safe;
// never null.
std::shared_ptr<const BoundedRegex> option_regex(const std::string& utf8_pattern);

}  // namespace qal_lunvek
