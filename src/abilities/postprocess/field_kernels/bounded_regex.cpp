#include "abilities/postprocess/field_kernels/bounded_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <algorithm>
#include <mutex>
#include <unordered_map>
#include <utility>

#include "abilities/postprocess/field_kernels/ecmascript_classes.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {

static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR32), "wide text must hold 32-bit code units");

namespace {

// ECMAScript behaviour: whole code points, \u escapes, "$" only at the very end, a back-reference
// to an unset group matches the empty text, and "[]" is an empty class. White space, dot and \v
// are rewritten before compiling (ecmascript_classes.h).
constexpr uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS;

// Every pattern that compiles on its own is wrapped so that a callout runs at each start position
// a search tries: the budget is charged for the positions really tried, and a position that runs
// out of its share is known. "\E" ends a "\Q" left open, as at the end of the pattern itself.
const wchar_t* const kWrapBegin = L"(?C)(?:";
const wchar_t* const kWrapEnd = L"\\E)";
constexpr size_t kWrapBeginLength = 7;

pcre2_code* as_code(void* code) { return static_cast<pcre2_code*>(code); }
pcre2_match_context* as_context(void* context) { return static_cast<pcre2_match_context*>(context); }
pcre2_match_data* as_data(void* data) { return static_cast<pcre2_match_data*>(data); }

PCRE2_SPTR as_units(std::wstring_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

// Every element a Unicode scalar value: PCRE2's own check would otherwise run on every search.
bool holds_code_points(std::wstring_view text) {
    for (wchar_t c : text) {
        const uint32_t u = static_cast<uint32_t>(c);
        if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    }
    return true;
}

std::string compile_error_text(int code, size_t offset) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    for (int i = 0; i < n; ++i) text.push_back(buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?');
    if (text.empty()) text = "error " + std::to_string(code);
    return text + " at offset " + std::to_string(offset);
}

// The offset in the pattern as written of code unit `offset` of its rewritten form.
size_t own_offset(const std::vector<size_t>& origin, size_t offset, size_t pattern_size) {
    return offset < origin.size() ? origin[offset] : pattern_size;
}

// The callout at the pattern's start: counts the start positions a pcre2_match call tries.
int count_start(pcre2_callout_block* block, void* starts) {
    auto* s = static_cast<RegexWalk::Starts*>(starts);
    // A recursion into the whole pattern passes the callout again at the same start.
    if (s->tried == 0 || block->start_match != s->last) {
        ++s->tried;
        s->last = block->start_match;
    }
    return 0;
}

// Where the first callout of a pattern compiled on its own begins ("(?C"), in `pattern`.
struct OwnCallout {
    const std::wstring& pattern;
    size_t at = std::wstring::npos;
};

int note_own_callout(pcre2_callout_enumerate_block* block, void* found) {
    auto* callout = static_cast<OwnCallout*>(found);
    // A string callout gives where its text begins, after "(?C" and the delimiter; a numbered one
    // only where the item after it begins.
    callout->at = block->callout_string != nullptr ? block->callout_string_offset - 4
                                                   : callout->pattern.rfind(L"(?C", block->pattern_position);
    return 1;  // the first one is enough
}

pcre2_code* compile(const std::wstring& text, int& code, PCRE2_SIZE& offset) {
    return pcre2_compile(as_units(text), text.size(), kCompileOptions, &code, &offset, nullptr);
}

// Why the rewritten pattern may not be wrapped, or the empty text. It is judged on its own text:
// wrapped, a pattern the grammar rejects could close the wrapper itself (a stray ")", a trailing
// "\") and compile with another meaning. A callout of its own would run the search's, which counts
// the start positions tried.
std::string refusal_on_its_own(const std::wstring& rewritten, const std::vector<size_t>& origin,
                               size_t pattern_size) {
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* alone = compile(rewritten, code, offset);
    if (alone == nullptr) return compile_error_text(code, own_offset(origin, offset, pattern_size));
    OwnCallout callout{rewritten};
    pcre2_callout_enumerate(alone, note_own_callout, &callout);
    pcre2_code_free(alone);
    if (callout.at == std::wstring::npos) return {};
    return "callout not allowed at offset " + std::to_string(own_offset(origin, callout.at, pattern_size));
}

}  // namespace

const char* regex_outcome_name(RegexOutcome outcome) {
    switch (outcome) {
        case RegexOutcome::kMatch: return "match";
        case RegexOutcome::kNoMatch: return "no match";
        case RegexOutcome::kLimitHit: return "limit hit";
        case RegexOutcome::kFailed: return "failed";
    }
    return "failed";
}

std::wstring_view RegexMatch::text(std::wstring_view subject) const {
    return subject.substr(whole.position, whole.length);
}

std::wstring_view RegexMatch::group_text(std::wstring_view subject, size_t group) const {
    if (group == 0) return text(subject);
    if (group > groups.size() || !groups[group - 1].set()) return {};
    return subject.substr(groups[group - 1].position, groups[group - 1].length);
}

size_t next_search_start(const RegexMatch& match) {
    return match.whole.length == 0 ? match.whole.position + 1 : match.whole.end();
}

BoundedRegex::BoundedRegex(const std::wstring& pattern) : pattern_(pattern) {
    if (!holds_code_points(pattern)) {
        error_ = "pattern holds a value that is no code point";
        return;
    }
    std::vector<size_t> origin;
    const std::wstring rewritten = rewrite_ecmascript_classes(pattern, origin);
    error_ = refusal_on_its_own(rewritten, origin, pattern.size());
    if (!error_.empty()) return;
    const std::wstring compiled_text = kWrapBegin + rewritten + kWrapEnd;
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = compile(compiled_text, code, offset);
    if (compiled == nullptr) {
        // What compiles alone but not inside a group wants to stand outside it: an option of the
        // pattern's start such as "(*UTF)", or an extended-mode comment that runs to the end.
        const size_t inner = offset < kWrapBeginLength ? 0 : offset - kWrapBeginLength;
        error_ = "cannot be bounded: " + compile_error_text(code, own_offset(origin, inner, pattern.size()));
        return;
    }
    uint32_t captures = 0;
    uint32_t min_length = 0;
    uint32_t options = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &captures);
    pcre2_pattern_info(compiled, PCRE2_INFO_MINLENGTH, &min_length);
    pcre2_pattern_info(compiled, PCRE2_INFO_ALLOPTIONS, &options);
    group_count_ = captures;
    min_length_ = min_length;
    point_cost_ = 1 + std::max<size_t>(min_length, pattern.size()) / kRegexCharactersPerStep;
    anchored_ = (options & PCRE2_ANCHORED) != 0;
    code_ = compiled;
}

BoundedRegex BoundedRegex::from_utf8(const std::string& pattern) {
    std::wstring wide;
    if (try_utf8_to_wide(pattern, wide)) return BoundedRegex(wide);
    BoundedRegex invalid;
    invalid.error_ = "pattern is not valid UTF-8";
    return invalid;
}

BoundedRegex::~BoundedRegex() { pcre2_code_free(as_code(code_)); }

BoundedRegex::BoundedRegex(BoundedRegex&& other) noexcept
    : pattern_(std::move(other.pattern_)),
      error_(std::move(other.error_)),
      code_(std::exchange(other.code_, nullptr)),
      group_count_(std::exchange(other.group_count_, 0)),
      min_length_(other.min_length_),
      point_cost_(other.point_cost_),
      anchored_(other.anchored_) {}

BoundedRegex& BoundedRegex::operator=(BoundedRegex&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(as_code(code_));
        pattern_ = std::move(other.pattern_);
        error_ = std::move(other.error_);
        code_ = std::exchange(other.code_, nullptr);
        group_count_ = std::exchange(other.group_count_, 0);
        min_length_ = other.min_length_;
        point_cost_ = other.point_cost_;
        anchored_ = other.anchored_;
    }
    return *this;
}

RegexOutcome BoundedRegex::search(std::wstring_view subject, size_t start, RegexMatch& match) const {
    return RegexWalk(*this, subject).search(start, match);
}

RegexOutcome BoundedRegex::match_whole(std::wstring_view subject, RegexMatch& match) const {
    return RegexWalk(*this, subject).match_whole(match);
}

RegexWalk::RegexWalk(const BoundedRegex& regex, std::wstring_view subject)
    : regex_(regex), subject_(subject), valid_(regex.ok() && holds_code_points(subject)) {
    if (!valid_) return;
    pcre2_match_context* context = pcre2_match_context_create(nullptr);
    if (context != nullptr) {
        pcre2_set_depth_limit(context, kRegexDepthLimit);
        pcre2_set_heap_limit(context, kRegexHeapLimitKiB);
        pcre2_set_callout(context, count_start, &starts_);
    }
    context_ = context;
    data_ = pcre2_match_data_create_from_pattern(as_code(regex.code_), nullptr);
}

RegexWalk::~RegexWalk() {
    pcre2_match_data_free(as_data(data_));
    pcre2_match_context_free(as_context(context_));
}

RegexOutcome RegexWalk::search(size_t start, RegexMatch& match) { return run(subject_, start, false, match); }

RegexOutcome RegexWalk::search_rest(size_t offset, RegexMatch& match) {
    if (offset > subject_.size()) return RegexOutcome::kFailed;
    return run(subject_.substr(offset), 0, false, match);
}

RegexOutcome RegexWalk::match_whole(RegexMatch& match) { return run(subject_, 0, true, match); }

// One pcre2_match call with at most `limit` backtracking points per start position.
int RegexWalk::attempt(std::wstring_view subject, size_t start, uint32_t options, uint64_t limit) {
    pcre2_set_match_limit(as_context(context_), static_cast<uint32_t>(limit));
    starts_ = Starts{};
    return pcre2_match(as_code(regex_.code_), as_units(subject), subject.size(), start, options | PCRE2_NO_UTF_CHECK,
                       as_data(data_), as_context(context_));
}

namespace {

bool limit_error(int rc) {
    return rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
           rc == PCRE2_ERROR_NOMEMORY;
}

}  // namespace

// The search from `start` in `subject` (the walk's subject or a rest of it that ends with it).
// Each start position still to try first gets an equal share of the budget, at most
// kRegexFirstAllowance points; a position that needs more is tried again alone with four times as
// many, up to kRegexMatchLimit and what is left of the budget, and the search then goes on after
// it. Every position tried is charged its whole allowance, so a search or walk never spends more
// than its budget, and spends little more than it needs.
RegexOutcome RegexWalk::run(std::wstring_view subject, size_t start, bool anchored, RegexMatch& match) {
    if (!valid_ || start > subject.size() || context_ == nullptr) return RegexOutcome::kFailed;
    if (data_ == nullptr) return RegexOutcome::kLimitHit;
    const uint64_t cost = regex_.point_cost_;
    const uint32_t options = anchored ? PCRE2_ANCHORED | PCRE2_ENDANCHORED : 0;
    auto charge = [&](uint64_t points) { remaining_ -= std::min(remaining_, points * cost); };
    while (true) {
        // Too little text left for the shortest match: PCRE2 would try nothing either.
        if (subject.size() - start < regex_.min_length_) return RegexOutcome::kNoMatch;
        // Start positions the rest of the walk may still try, even when this search can try one
        // only: a walk of anchored searches shares the budget out as one unanchored search does.
        const size_t left = subject.size() - start + 1;
        const size_t positions = left > regex_.min_length_ ? left - regex_.min_length_ : 1;
        const uint64_t share = std::min<uint64_t>(kRegexFirstAllowance, remaining_ / (positions * cost));
        if (share == 0) return RegexOutcome::kLimitHit;
        int rc = attempt(subject, start, options, share);
        charge(starts_.tried * share);
        if (rc != PCRE2_ERROR_MATCHLIMIT || starts_.tried == 0) {
            if (limit_error(rc)) remaining_ = 0;
            return fill(subject, rc, match);
        }
        // The last position tried ran out of its share: try it alone with more.
        const size_t at = starts_.last;
        for (uint64_t allowance = 4 * share;; allowance *= 4) {
            allowance = std::min<uint64_t>({allowance, kRegexMatchLimit, remaining_ / cost});
            if (allowance <= share) {
                remaining_ = 0;
                return RegexOutcome::kLimitHit;
            }
            rc = attempt(subject, at, options | PCRE2_ANCHORED, allowance);
            charge(allowance);
            if (rc != PCRE2_ERROR_MATCHLIMIT) break;
            if (allowance == kRegexMatchLimit) {
                remaining_ = 0;
                return RegexOutcome::kLimitHit;
            }
        }
        if (rc != PCRE2_ERROR_NOMATCH || anchored || regex_.anchored_ || at >= subject.size()) {
            if (limit_error(rc)) remaining_ = 0;
            return fill(subject, rc, match);
        }
        start = at + 1;
    }
}

RegexOutcome RegexWalk::fill(std::wstring_view subject, int rc, RegexMatch& match) const {
    if (rc == PCRE2_ERROR_NOMATCH) return RegexOutcome::kNoMatch;
    if (limit_error(rc)) return RegexOutcome::kLimitHit;
    if (rc <= 0) return RegexOutcome::kFailed;
    const size_t groups = regex_.group_count_;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(as_data(data_));
    if (ov[1] < ov[0] || ov[1] > subject.size()) return RegexOutcome::kFailed;
    match.whole = RegexSpan{ov[0], ov[1] - ov[0]};
    match.groups.assign(groups, RegexSpan{});
    for (size_t g = 1; g <= groups && g < static_cast<size_t>(rc); ++g) {
        const PCRE2_SIZE from = ov[2 * g];
        const PCRE2_SIZE to = ov[2 * g + 1];
        if (from != PCRE2_UNSET && to >= from) match.groups[g - 1] = RegexSpan{from, to - from};
    }
    return RegexOutcome::kMatch;
}

RegexOutcome search_all(const BoundedRegex& regex, std::wstring_view subject, std::vector<RegexMatch>& matches) {
    matches.clear();
    RegexWalk walk(regex, subject);
    size_t start = 0;
    while (start <= subject.size()) {
        RegexMatch m;
        const RegexOutcome outcome = walk.search(start, m);
        if (outcome == RegexOutcome::kNoMatch) break;
        if (outcome != RegexOutcome::kMatch) return outcome;
        start = next_search_start(m);
        matches.push_back(std::move(m));
    }
    return matches.empty() ? RegexOutcome::kNoMatch : RegexOutcome::kMatch;
}

namespace {

// Appends the expansion of `replacement` for `m`: "$&", "$$", and "$n"/"$nn" as ECMAScript reads
// them (two digits when that group exists, else one digit when that one does, else literal).
void append_expansion(std::wstring& out, std::wstring_view subject, const RegexMatch& m, std::wstring_view replacement,
                      size_t group_count) {
    auto digit = [](wchar_t c) { return c >= L'0' && c <= L'9'; };
    for (size_t i = 0; i < replacement.size(); ++i) {
        const wchar_t c = replacement[i];
        if (c != L'$' || i + 1 >= replacement.size()) {
            out.push_back(c);
            continue;
        }
        const wchar_t next = replacement[i + 1];
        if (next == L'$') {
            out.push_back(L'$');
            ++i;
        } else if (next == L'&') {
            out.append(m.text(subject));
            ++i;
        } else if (digit(next)) {
            size_t group = static_cast<size_t>(next - L'0');
            size_t used = 1;
            if (i + 2 < replacement.size() && digit(replacement[i + 2])) {
                const size_t two = group * 10 + static_cast<size_t>(replacement[i + 2] - L'0');
                if (two >= 1 && two <= group_count) {
                    group = two;
                    used = 2;
                }
            }
            if (group >= 1 && group <= group_count) {
                out.append(m.group_text(subject, group));
                i += used;
            } else {
                out.push_back(c);
            }
        } else {
            out.push_back(c);
        }
    }
}

}  // namespace

RegexOutcome replace_all_matches(const BoundedRegex& regex, std::wstring_view subject, std::wstring_view replacement,
                                 std::wstring& out) {
    std::vector<RegexMatch> matches;
    const RegexOutcome outcome = search_all(regex, subject, matches);
    if (outcome == RegexOutcome::kNoMatch) {
        out.assign(subject);
        return outcome;
    }
    if (outcome != RegexOutcome::kMatch) return outcome;
    std::wstring built;
    size_t copied = 0;
    for (const RegexMatch& m : matches) {
        built.append(subject.substr(copied, m.whole.position - copied));
        append_expansion(built, subject, m, replacement, regex.group_count());
        copied = m.whole.end();
    }
    built.append(subject.substr(copied));
    out = std::move(built);
    return RegexOutcome::kMatch;
}

std::shared_ptr<const BoundedRegex> option_regex(const std::string& utf8_pattern) {
    static std::mutex mutex;
    static std::unordered_map<std::string, std::shared_ptr<const BoundedRegex>> cache;
    {
        std::lock_guard<std::mutex> lock(mutex);
        const auto found = cache.find(utf8_pattern);
        if (found != cache.end()) return found->second;
    }
    // Compiled outside the lock; two threads compiling the same text at once keep the first.
    auto compiled = std::make_shared<const BoundedRegex>(BoundedRegex::from_utf8(utf8_pattern));
    std::lock_guard<std::mutex> lock(mutex);
    if (cache.size() >= kRegexCacheCapacity) cache.clear();
    return cache.emplace(utf8_pattern, std::move(compiled)).first->second;
}

}  // namespace qal_lunvek
