#include "abilities/postprocess/field_kernels/bounded_regex.h"

#define PCRE2_CODE_UNIT_WIDTH 32
#include <pcre2.h>

#include <mutex>
#include <unordered_map>
#include <utility>

#include "core/utils/utf8_codec.h"

namespace qal_lunvek {

static_assert(sizeof(wchar_t) == sizeof(PCRE2_UCHAR32), "wide text must hold 32-bit code units");

namespace {

// ECMAScript-like behaviour: whole code points, \u escapes, "$" only at the very end, a
// back-reference to an unset group matches the empty text, and "[]" is an empty class.
constexpr uint32_t kCompileOptions =
    PCRE2_UTF | PCRE2_ALT_BSUX | PCRE2_DOLLAR_ENDONLY | PCRE2_MATCH_UNSET_BACKREF | PCRE2_ALLOW_EMPTY_CLASS;

// One match context for every match: it is only read while matching.
pcre2_match_context* bounded_match_context() {
    static pcre2_match_context* const context = [] {
        pcre2_match_context* c = pcre2_match_context_create(nullptr);
        if (c != nullptr) {
            pcre2_set_match_limit(c, kRegexMatchLimit);
            pcre2_set_depth_limit(c, kRegexDepthLimit);
            pcre2_set_heap_limit(c, kRegexHeapLimitKiB);
        }
        return c;
    }();
    return context;
}

pcre2_code* as_code(void* code) { return static_cast<pcre2_code*>(code); }

PCRE2_SPTR as_units(std::wstring_view text) { return reinterpret_cast<PCRE2_SPTR>(text.data()); }

// Every element a Unicode scalar value: PCRE2's own check would otherwise run on every search.
bool holds_code_points(std::wstring_view text) {
    for (wchar_t c : text) {
        const uint32_t u = static_cast<uint32_t>(c);
        if (u > 0x10FFFF || (u >= 0xD800 && u <= 0xDFFF)) return false;
    }
    return true;
}

std::string compile_error_text(int code, PCRE2_SIZE offset) {
    PCRE2_UCHAR buffer[256];
    const int n = pcre2_get_error_message(code, buffer, sizeof buffer / sizeof buffer[0]);
    std::string text;
    for (int i = 0; i < n; ++i) text.push_back(buffer[i] < 0x80 ? static_cast<char>(buffer[i]) : '?');
    if (text.empty()) text = "error " + std::to_string(code);
    return text + " at offset " + std::to_string(offset);
}

struct MatchDataDeleter {
    void operator()(pcre2_match_data* data) const { pcre2_match_data_free(data); }
};
using MatchData = std::unique_ptr<pcre2_match_data, MatchDataDeleter>;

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
    int code = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code* compiled = pcre2_compile(as_units(pattern), pattern.size(), kCompileOptions, &code, &offset, nullptr);
    if (compiled == nullptr) {
        error_ = compile_error_text(code, offset);
        return;
    }
    uint32_t captures = 0;
    pcre2_pattern_info(compiled, PCRE2_INFO_CAPTURECOUNT, &captures);
    group_count_ = captures;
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
      group_count_(std::exchange(other.group_count_, 0)) {}

BoundedRegex& BoundedRegex::operator=(BoundedRegex&& other) noexcept {
    if (this != &other) {
        pcre2_code_free(as_code(code_));
        pattern_ = std::move(other.pattern_);
        error_ = std::move(other.error_);
        code_ = std::exchange(other.code_, nullptr);
        group_count_ = std::exchange(other.group_count_, 0);
    }
    return *this;
}

RegexOutcome BoundedRegex::search(std::wstring_view subject, size_t start, RegexMatch& match) const {
    if (!holds_code_points(subject)) return RegexOutcome::kFailed;
    return run(subject, start, 0, match);
}

RegexOutcome BoundedRegex::match_whole(std::wstring_view subject, RegexMatch& match) const {
    if (!holds_code_points(subject)) return RegexOutcome::kFailed;
    return run(subject, 0, PCRE2_ANCHORED | PCRE2_ENDANCHORED, match);
}

// `subject` must already hold only code points.
RegexOutcome BoundedRegex::run(std::wstring_view subject, size_t start, uint32_t options, RegexMatch& match) const {
    pcre2_match_context* context = bounded_match_context();
    if (code_ == nullptr || start > subject.size() || context == nullptr) return RegexOutcome::kFailed;
    MatchData data(pcre2_match_data_create_from_pattern(as_code(code_), nullptr));
    if (!data) return RegexOutcome::kLimitHit;
    const int rc = pcre2_match(as_code(code_), as_units(subject), subject.size(), start, options | PCRE2_NO_UTF_CHECK,
                               data.get(), context);
    if (rc == PCRE2_ERROR_NOMATCH) return RegexOutcome::kNoMatch;
    if (rc == PCRE2_ERROR_MATCHLIMIT || rc == PCRE2_ERROR_DEPTHLIMIT || rc == PCRE2_ERROR_HEAPLIMIT ||
        rc == PCRE2_ERROR_NOMEMORY)
        return RegexOutcome::kLimitHit;
    if (rc <= 0) return RegexOutcome::kFailed;
    const PCRE2_SIZE* ov = pcre2_get_ovector_pointer(data.get());
    if (ov[1] < ov[0] || ov[1] > subject.size()) return RegexOutcome::kFailed;
    match.whole = RegexSpan{ov[0], ov[1] - ov[0]};
    match.groups.assign(group_count_, RegexSpan{});
    for (size_t g = 1; g <= group_count_ && g < static_cast<size_t>(rc); ++g) {
        const PCRE2_SIZE from = ov[2 * g];
        const PCRE2_SIZE to = ov[2 * g + 1];
        if (from != PCRE2_UNSET && to >= from) match.groups[g - 1] = RegexSpan{from, to - from};
    }
    return RegexOutcome::kMatch;
}

RegexOutcome search_all(const BoundedRegex& regex, std::wstring_view subject, std::vector<RegexMatch>& matches) {
    matches.clear();
    if (!holds_code_points(subject)) return RegexOutcome::kFailed;
    size_t start = 0;
    while (start <= subject.size()) {
        RegexMatch m;
        const RegexOutcome outcome = regex.run(subject, start, 0, m);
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
