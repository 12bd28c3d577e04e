/*
 * Checks a regex engine wrapper built on PCRE2 that is meant to behave like ECMAScript and to stop
 * after a fixed number of steps. A pattern is compiled once; if that fails, the object keeps the
 * message and later searches return kFailed instead of throwing. Matches carry positions and
 * lengths, so their text is read back from the same subject that was searched. Single searches,
 * whole matches, search-all and replace-all report kMatch, kNoMatch, kFailed or kLimitHit, and a
 * RegexWalk spreads one budget over repeated searches of one text. Later tests feed in patterns
 * that a rewrite or an enclosing wrapper could distort.
 */
#include "abilities/postprocess/field_kernels/bounded_regex.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cwchar>
#include <functional>
#include <string>
#include <vector>

#include "support/small_stack_thread.h"

namespace qal_lunvek {
namespace {

// One pattern tried on one subject. match is compared only when found is true, so the rows that
// expect no match leave it empty.
struct SearchRow {
    const wchar_t* pattern;
    const wchar_t* subject;
    bool found;
    const wchar_t* match;
};

TEST(BoundedRegex, SearchFindsTheLeftmostMatchWithEcmaScriptBehaviour) {
    const SearchRow rows[] = {
        {L"\\d+", L"A12B345", true, L"12"},
        {L"[A-Z]", L"\u4eacA12345", true, L"A"},
        {L"^.{2}$", L"\u4eacA", true, L"\u4eacA"},      // a Chinese character is one character
        {L"\\u0041\\x42", L"xAB", true, L"AB"},         // \u escapes
        {L"a$", L"a\n", false, L""},                      // "$" only at the very end
        {L"[]a", L"a", false, L""},                       // "[]" is an empty class
        {L"(?:(a)|b)\\1c", L"bc", true, L"bc"},           // an unset group matches empty
        {L"abc", L"ABC", false, L""},                     // case-sensitive
    };
    for (const SearchRow& row : rows) {
        const BoundedRegex re(row.pattern);
        ASSERT_TRUE(re.ok()) << re.error();
        RegexMatch m;
        // The match holds offsets, not text, so the subject stays in a named string until m.text()
        // has read from it.
        const std::wstring subject = row.subject;
        const RegexOutcome outcome = re.search(subject, 0, m);
        EXPECT_EQ(outcome, row.found ? RegexOutcome::kMatch : RegexOutcome::kNoMatch) << row.pattern;
        if (row.found && outcome == RegexOutcome::kMatch) {
            EXPECT_EQ(m.text(subject), row.match) << row.pattern;
        }
    }
}

TEST(BoundedRegex, StartOffsetAndGroups) {
    const BoundedRegex re(L"(\\d)(x)?(\\d)");
    ASSERT_EQ(re.group_count(), 3u);
    const std::wstring subject = L"12a34";
    RegexMatch m;
    // From offset 1, "2" is followed by "a" and fails, so the first match is "34" at 3. Starting
    // at 0 would have found "12". The position counts from the start of the subject, not from the
    // offset.
    ASSERT_EQ(re.search(subject, 1, m), RegexOutcome::kMatch);
    EXPECT_EQ(m.whole.position, 3u);
    EXPECT_EQ(m.text(subject), L"34");
    EXPECT_EQ(m.group_text(subject, 1), L"3");
    // groups is indexed from 0 while group_text() numbers groups from 1, so groups[1] is the
    // optional "(x)". An unset group reads as empty text, and only set() tells it from a group
    // that matched nothing.
    EXPECT_FALSE(m.groups[1].set());
    EXPECT_EQ(m.group_text(subject, 2), L"");
    EXPECT_EQ(m.group_text(subject, 3), L"4");

    // "^" holds only at the subject's own start; a rest passed on its own starts a new text.
    const BoundedRegex anchored(L"^\\d");
    EXPECT_EQ(anchored.search(L"a1", 1, m), RegexOutcome::kNoMatch);
    EXPECT_EQ(anchored.search(std::wstring_view(L"a1").substr(1), 0, m), RegexOutcome::kMatch);
    // An offset equal to the length is a valid start where only an empty match could succeed,
    // hence kNoMatch. One past it is a caller's error and gives kFailed.
    EXPECT_EQ(anchored.search(L"a1", 2, m), RegexOutcome::kNoMatch);
    EXPECT_EQ(anchored.search(L"a1", 3, m), RegexOutcome::kFailed);
}

TEST(BoundedRegex, MatchWholeBacktracksIntoAlternatives) {
    // The first alternative takes "a" and leaves "b" over. A plain search would settle for that
    // length of 1, so the whole-match condition has to take part in the backtracking for "ab" to
    // be tried.
    const BoundedRegex re(L"a|ab");
    RegexMatch m;
    EXPECT_EQ(re.match_whole(L"ab", m), RegexOutcome::kMatch);
    EXPECT_EQ(m.whole.length, 2u);
    EXPECT_EQ(re.match_whole(L"abc", m), RegexOutcome::kNoMatch);
    EXPECT_EQ(re.match_whole(L"xab", m), RegexOutcome::kNoMatch);
}

TEST(BoundedRegex, BadPatternsAndSubjectsFailWithoutThrowing) {
    const BoundedRegex open(L"(");
    EXPECT_FALSE(open.ok());
    EXPECT_NE(open.error().find("offset"), std::string::npos) << open.error();
    RegexMatch m;
    EXPECT_EQ(open.search(L"(", 0, m), RegexOutcome::kFailed);
    std::vector<RegexMatch> all;
    EXPECT_EQ(search_all(open, L"(", all), RegexOutcome::kFailed);

    // 0xC3 opens a two-byte UTF-8 sequence and "(" cannot continue it. The lone surrogate below is
    // no character either, while E4 BA AC is the valid encoding of U+4EAC.
    EXPECT_FALSE(BoundedRegex::from_utf8("\xC3(").ok());
    EXPECT_FALSE(BoundedRegex(std::wstring(1, static_cast<wchar_t>(0xD800))).ok());
    EXPECT_TRUE(BoundedRegex::from_utf8("\xE4\xBA\xAC").ok());

    const BoundedRegex any(L".");
    const std::wstring surrogate(1, static_cast<wchar_t>(0xDC00));
    EXPECT_EQ(any.search(surrogate, 0, m), RegexOutcome::kFailed);
    // 0x110000 is one past the last Unicode code point. The value survives the cast only where
    // wchar_t has 32 bits.
    EXPECT_EQ(any.match_whole(std::wstring(1, static_cast<wchar_t>(0x110000)), m), RegexOutcome::kFailed);
}

TEST(BoundedRegex, CatastrophicBacktrackingStopsAtTheLimit) {
    // Thirty digits can be cut into runs in 2^29 ways, and each ends before the "a", where "$"
    // fails. kLimitHit tells the caller that the question was left open, which kNoMatch would
    // hide.
    const BoundedRegex re(L"(\\d+)+$");
    RegexMatch m;
    EXPECT_EQ(re.search(std::wstring(30, L'1') + L"a", 0, m), RegexOutcome::kLimitHit);
    std::vector<RegexMatch> all;
    EXPECT_EQ(search_all(re, std::wstring(30, L'1') + L"a", all), RegexOutcome::kLimitHit);
}

// Backtracking state lives on the heap, not the machine stack: a long repetition on a small
// thread stack matches instead of crashing.
TEST(BoundedRegex, LongRepetitionMatchesOnASmallStack) {
    const BoundedRegex re(L"(a|b)*c");
    for (size_t n : {5000u, 20000u}) {
        const std::wstring subject = std::wstring(n, L'a') + L"c";
        // Starts as kFailed so that a body that never ran cannot pass for a match.
        RegexOutcome outcome = RegexOutcome::kFailed;
        RegexMatch m;
        // 256 KiB over 20,000 repetitions is about 13 bytes each, too little for a stack frame per
        // character.
        ASSERT_TRUE(lunvek_test::run_on_small_stack(256 * 1024, [&] { outcome = re.search(subject, 0, m); }));
        EXPECT_EQ(outcome, RegexOutcome::kMatch) << n;
        EXPECT_EQ(m.whole.length, n + 1);
    }
}

// The subject must be the one the matches were found in, since they hold only offsets into it.
std::vector<std::wstring> texts_of(const std::vector<RegexMatch>& matches, std::wstring_view subject) {
    std::vector<std::wstring> texts;
    for (const RegexMatch& m : matches) texts.emplace_back(m.text(subject));
    return texts;
}

TEST(BoundedRegex, SearchAllMovesOnAfterEmptyMatches) {
    std::vector<RegexMatch> all;
    const std::wstring subject = L"a12b3";
    // Empty at "a", "12" at 1, empty at "b", "3" at 4 and empty at the end. After an empty match
    // the walk must step one character on, or it would find the same one for ever.
    ASSERT_EQ(search_all(BoundedRegex(L"\\d*"), subject, all), RegexOutcome::kMatch);
    EXPECT_EQ(texts_of(all, subject), (std::vector<std::wstring>{L"", L"12", L"", L"3", L""}));
    ASSERT_EQ(search_all(BoundedRegex(L"(?=b)"), subject, all), RegexOutcome::kMatch);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].whole.position, 3u);
    // The vector still holds the match from the previous call; a search without a match has to
    // clear it.
    EXPECT_EQ(search_all(BoundedRegex(L"x"), subject, all), RegexOutcome::kNoMatch);
    EXPECT_TRUE(all.empty());
    ASSERT_EQ(search_all(BoundedRegex(L"\\d*"), L"", all), RegexOutcome::kMatch);
    EXPECT_EQ(all.size(), 1u);
}

TEST(BoundedRegex, ReplaceAllMatchesExpandsTheTemplate) {
    struct Row {
        const wchar_t* pattern;
        const wchar_t* replacement;
        const wchar_t* subject;
        const wchar_t* expected;
    };
    const Row rows[] = {
        {L"(\\d+)", L"<$1>", L"a12b3", L"a<12>b<3>"},
        {L"\\d", L"[$&]$$", L"a1", L"a[1]$"},
        {L"(a)", L"$2$1$", L"xa", L"x$2a$"},      // no group 2: copied as written
        {L"(a)", L"$10", L"a", L"a0"},            // "$10" reads group 1, then "0"
        {L"x*", L"-", L"ab", L"-a-b-"},
        {L"z", L"-", L"ab", L"ab"},
    };
    for (const Row& row : rows) {
        std::wstring out;
        const RegexOutcome outcome = replace_all_matches(BoundedRegex(row.pattern), row.subject, row.replacement, out);
        // kNoMatch is a good outcome here: the "z" row replaces nothing, yet out must receive the
        // whole subject.
        EXPECT_NE(outcome, RegexOutcome::kFailed);
        EXPECT_EQ(out, row.expected) << row.pattern;
    }
    std::wstring out;
    EXPECT_EQ(replace_all_matches(BoundedRegex(L"(\\d+)+$"), std::wstring(30, L'1') + L"a", L"", out),
              RegexOutcome::kLimitHit);
}

// The fuzzer's reproducer: a literal run with one "+" that PCRE2 alone, counting afresh at each
// start position, let run for a minute on this text.
std::wstring literal_run_pattern() {
    // A match needs at least 1,959 ones and then a "3", which the text never has. At the start of
    // its first run of 4,121 ones, the "+" can take 2,163 lengths that leave 305 ones after it,
    // and later starts repeat most of that work.
    return std::wstring(1654, L'1') + L"+" + std::wstring(305, L'1') + L"3" + std::wstring(1582, L'1');
}
std::wstring literal_run_text() {
    return std::wstring(4121, L'1') + std::wstring(119, L'\x18') + std::wstring(197, L'1') + L"\x11" +
           std::wstring(5963, L'1') + L"MAR2019";
}

TEST(BoundedRegex, OneSearchSpendsAtMostItsBudgetWhateverTheText) {
    RegexMatch m;
    EXPECT_EQ(BoundedRegex(literal_run_pattern()).search(literal_run_text(), 0, m), RegexOutcome::kLimitHit);
    // With no x, y or z in the text, the two counts can pair up in 901 * 901 = 811,801 ways at a
    // single start before it fails.
    const BoundedRegex nested(L"[^x]{0,900}[^x]{0,900}[xyz]");
    EXPECT_EQ(nested.search(std::wstring(2000, L'a'), 0, m), RegexOutcome::kLimitHit);
    const std::wstring run(2000, L'a');
    RegexWalk walk(nested, run);
    EXPECT_EQ(walk.search(0, m), RegexOutcome::kLimitHit);
    EXPECT_EQ(walk.remaining_steps(), 0u);
    // Once spent, a walk answers nothing more, even where a fresh search matches at once.
    const std::wstring text = L"ab";
    const BoundedRegex b(L"b");
    RegexWalk spent(b, text);
    // The search restarts at 0 and finds the same "b" each time. The loop ends only because each
    // call draws on the walk's one budget.
    while (spent.search(0, m) == RegexOutcome::kMatch) {
    }
    EXPECT_EQ(spent.search(0, m), RegexOutcome::kLimitHit);
    EXPECT_EQ(b.search(text, 0, m), RegexOutcome::kMatch);
}

TEST(BoundedRegex, APositionThatNeedsMoreThanItsShareStillMatches) {
    // A few hundred backtracking points at one position of a 2,000-character text.
    const std::wstring subject = std::wstring(1700, L'x') + [] {
        std::wstring pairs;
        for (int i = 0; i < 149; ++i) pairs += L"ab";
        return pairs;
    }() + L"c" + std::wstring(1, L'x');
    // 1,700 + 149 * 2 + 1 + 1 = 2,000. The match is the 298 letters of the pairs plus "c", hence
    // the 299 below.
    ASSERT_EQ(subject.size(), 2000u);
    const BoundedRegex re(L"(a|b)*c");
    RegexMatch m;
    ASSERT_EQ(re.search(subject, 0, m), RegexOutcome::kMatch);
    EXPECT_EQ(m.whole.position, 1700u);
    EXPECT_EQ(m.whole.length, 299u);
    // And the budget stays the same from run to run: it counts steps, not time.
    RegexWalk first(re, subject);
    RegexWalk second(re, subject);
    ASSERT_EQ(first.search(0, m), RegexOutcome::kMatch);
    ASSERT_EQ(second.search(0, m), RegexOutcome::kMatch);
    EXPECT_EQ(first.remaining_steps(), second.remaining_steps());
    // Some steps must have been spent, or the equality above would hold for two untouched budgets.
    EXPECT_LT(first.remaining_steps(), kRegexSearchBudget);
}

// A walk checks its text once and shares its budget, so a pattern that matches everywhere costs
// time in proportion to the text, not its square.
TEST(BoundedRegex, WalksOverLongTextsFindEveryMatch) {
    const std::wstring digits(200000, L'1');
    std::vector<RegexMatch> all;
    ASSERT_EQ(search_all(BoundedRegex(L"\\d"), digits, all), RegexOutcome::kMatch);
    EXPECT_EQ(all.size(), digits.size());
    EXPECT_EQ(all.back().whole.position, digits.size() - 1);
    const BoundedRegex leading(L"^\\d");
    // search_rest() treats the text from the given offset as a text of its own, so "^" holds at
    // each digit. search() with the same offsets would match only at 0.
    RegexWalk rests(leading, digits);
    size_t found = 0;
    RegexMatch m;
    // Matches are relative to the rest, so the next start is added to at, not assigned. Here each
    // step is 1, and the loop ends at the empty rest after the last digit.
    for (size_t at = 0; rests.search_rest(at, m) == RegexOutcome::kMatch; at += next_search_start(m)) ++found;
    EXPECT_EQ(found, digits.size());
    EXPECT_EQ(rests.search_rest(digits.size() + 1, m), RegexOutcome::kFailed);
}

// ECMAScript's white space, dot and \v, in and out of brackets, against PCRE2's own classes.
TEST(BoundedRegex, ClassesAreEcmaScripts) {
    const std::vector<wchar_t> white = {0x09, 0x0B, 0x0C, 0x20, 0xA0, 0xFEFF, 0x1680, 0x2000, 0x2005, 0x200A,
                                        0x202F, 0x205F, 0x3000, 0x0A, 0x0D, 0x2028, 0x2029};
    // Near misses: U+0085, U+200B and U+180E are easily taken for white space but are not in
    // ECMAScript's set, and U+1F600 lies beyond 16 bits.
    const std::vector<wchar_t> other = {L'a', L'1', L'_', 0x4E2D, 0x85, 0x200B, 0x180E, 0x1F600};
    const auto is_white = [&](wchar_t c) { return std::find(white.begin(), white.end(), c) != white.end(); };
    const auto is_line_end = [](wchar_t c) { return c == 0x0A || c == 0x0D || c == 0x2028 || c == 0x2029; };
    struct Row {
        const wchar_t* pattern;
        std::function<bool(wchar_t)> matches;
    };
    // The predicate states the expected answer for each character. Negated escapes inside brackets
    // are the delicate rows: "[^\S\t]" is white space without the tab, so "\S" cannot simply be
    // spelled out as the white characters. PCRE2's own "\v" covers several line ends, while
    // ECMAScript's is U+000B alone.
    const Row rows[] = {
        {L"\\s", is_white},
        {L"[\\s]", is_white},
        {L"[\\sa]", [&](wchar_t c) { return is_white(c) || c == L'a'; }},
        {L"[^\\s]", [&](wchar_t c) { return !is_white(c); }},
        {L"[^\\s\\d]", [&](wchar_t c) { return !is_white(c) && c != L'1'; }},
        {L"\\S", [&](wchar_t c) { return !is_white(c); }},
        {L"[\\S]", [&](wchar_t c) { return !is_white(c); }},
        {L"[\\S\\u3000]", [&](wchar_t c) { return !is_white(c) || c == 0x3000; }},
        {L"[^\\S]", is_white},
        {L"[^\\S\\t]", [&](wchar_t c) { return is_white(c) && c != 0x09; }},
        {L"[\\s\\S]", [](wchar_t) { return true; }},
        {L".", [&](wchar_t c) { return !is_line_end(c); }},
        {L"[.]", [](wchar_t c) { return c == L'.'; }},
        {L"\\v", [](wchar_t c) { return c == 0x0B; }},
        {L"[\\v]", [](wchar_t c) { return c == 0x0B; }},
        {L"[^\\va]", [](wchar_t c) { return c != 0x0B && c != L'a'; }},
        {L"\\d", [](wchar_t c) { return c == L'1'; }},
        {L"\\w", [](wchar_t c) { return c == L'a' || c == L'1' || c == L'_'; }},
    };
    std::vector<wchar_t> all = white;
    all.insert(all.end(), other.begin(), other.end());
    // Gives "[.]" a character it can match; the two lists hold none.
    all.push_back(L'.');
    for (const Row& row : rows) {
        const BoundedRegex re(row.pattern);
        ASSERT_TRUE(re.ok()) << re.error();
        for (wchar_t c : all) {
            RegexMatch m;
            const RegexOutcome expected = row.matches(c) ? RegexOutcome::kMatch : RegexOutcome::kNoMatch;
            EXPECT_EQ(re.match_whole(std::wstring(1, c), m), expected)
                << "pattern " << std::string(row.pattern, row.pattern + wcslen(row.pattern)) << " on U+" << std::hex
                << static_cast<uint32_t>(c);
        }
    }
    // A quantifier after a rewritten class applies to the whole class.
    RegexMatch m;
    // The space also ends the hex escape; a "B" directly after it would be read as another hex
    // digit.
    const std::wstring spaced = L"A\x3000 B";
    ASSERT_EQ(BoundedRegex(L"[^\\S\\t]+").search(spaced, 0, m), RegexOutcome::kMatch);
    EXPECT_EQ(m.text(spaced), L"\x3000 ");
    // Three characters, but the carriage return is a line end that ECMAScript's dot refuses.
    EXPECT_EQ(BoundedRegex(L"^.{3}$").match_whole(L"A\rB", m), RegexOutcome::kNoMatch);
}

TEST(BoundedRegex, RewrittenPatternsReportTheirOwnOffsets) {
    const BoundedRegex open(L"\\s.(");
    ASSERT_FALSE(open.ok());
    // The pattern has four characters, so offset 4 is its end, where the ")" is missing. The
    // offset counts in the caller's text, not in the rewritten one.
    EXPECT_NE(open.error().find("at offset 4"), std::string::npos) << open.error();
    // A class escape at either end of a range is refused, as before.
    EXPECT_FALSE(BoundedRegex(L"[\\s-z]").ok());
    EXPECT_FALSE(BoundedRegex(L"[a-\\s]").ok());
    EXPECT_TRUE(BoundedRegex(L"[\\s-]").ok());
    // Escapes that only look like the rewritten ones stay as they are.
    RegexMatch m;
    // The pattern is an escaped backslash and a plain "s". In the next two, "\Q" makes the dot and
    // "\s" literal, up to "\E" or, without one, to the end of the pattern.
    EXPECT_EQ(BoundedRegex(L"\\\\s").match_whole(L"\\s", m), RegexOutcome::kMatch);
    EXPECT_EQ(BoundedRegex(L"\\Q.\\s\\E").match_whole(L".\\s", m), RegexOutcome::kMatch);
    EXPECT_EQ(BoundedRegex(L"\\Qa.").match_whole(L"a.", m), RegexOutcome::kMatch);
    EXPECT_EQ(BoundedRegex(L"a|b").match_whole(L"b", m), RegexOutcome::kMatch);
}

// A pattern is judged on its own text: one the grammar rejects must not close the search's wrapper
// and compile as something else, and what cannot stand inside the wrapper is refused.
TEST(BoundedRegex, PatternsThatCannotStandOnTheirOwnAreRefused) {
    // Put inside "(?:" and ")", "a)(b" would become the valid "(?:a)(b)", a final backslash would
    // escape the closing bracket, and the "#" comment under "(?x)" would swallow it. Offsets again
    // count in the caller's pattern.
    const struct {
        const wchar_t* pattern;
        const char* error;  // part of the message
    } refused[] = {
        {L"a)(b", "at offset 1"},          {L"x)|(?:y", "at offset 1"},
        {L"abc\\", "at offset 4"},        {L"\\", "at offset 1"},
        {L"\\s)(", "at offset 2"},        {L"(*UTF)a", "cannot be bounded"},
        {L"(?x)a#c", "cannot be bounded"}, {L"(?C1)a", "callout not allowed at offset 0"},
        {L"\\s(?C\"x\")", "callout not allowed at offset 2"},
    };
    for (const auto& row : refused) {
        const BoundedRegex re(row.pattern);
        EXPECT_FALSE(re.ok()) << row.pattern;
        EXPECT_NE(re.error().find(row.error), std::string::npos) << row.pattern << ": " << re.error();
        RegexMatch m;
        // The subject contains "ab" and "y", which some of these patterns would find if they had
        // compiled as something else.
        EXPECT_EQ(re.search(L"zzab a\\Eb abc\\E y", 0, m), RegexOutcome::kFailed) << row.pattern;
    }
    // Look-alikes of the refused patterns that are valid alone: brackets inside a quote, an
    // escaped backslash before "E", a stray "\E", and a "#" comment that its newline ends before
    // the pattern does.
    const struct {
        const wchar_t* pattern;
        const wchar_t* subject;
        const wchar_t* match;
        size_t groups;
    } kept[] = {
        {L"(a)(b)", L"zzab", L"ab", 2},           {L"x|(?:y)", L"zy", L"y", 0},
        {L"abc\\\\E", L"abc\\E", L"abc\\E", 0}, {L"\\\\", L"a\\b", L"\\", 0},
        {L"\\Qa)(b\\E", L"a)(b", L"a)(b", 0},     {L"\\Qa)|(b", L"a)|(b", L"a)|(b", 0},
        {L"a\\Eb", L"ab", L"ab", 0},            {L"(?x)a #c\nb", L"ab", L"ab", 0},
        {L"\\s\\S+", L"x\u3000AB", L"\u3000AB", 0},
    };
    for (const auto& row : kept) {
        const BoundedRegex re(row.pattern);
        ASSERT_TRUE(re.ok()) << row.pattern << ": " << re.error();
        // Only the caller's own groups count; a group added by the wrapper would shift the numbers
        // that templates such as "$1" refer to.
        EXPECT_EQ(re.group_count(), row.groups) << row.pattern;
        RegexMatch m;
        ASSERT_EQ(re.search(row.subject, 0, m), RegexOutcome::kMatch) << row.pattern;
        EXPECT_EQ(m.text(row.subject), row.match) << row.pattern;
    }
}

TEST(BoundedRegex, OptionPatternsAreCachedByText) {
    const auto first = option_regex("\\d+");
    // Compares the handles, so the second call must return the very same compiled object. A
    // pattern that fails to compile still yields an object to ask ok(), as the two lines below
    // rely on.
    EXPECT_EQ(option_regex("\\d+"), first);
    EXPECT_TRUE(first->ok());
    EXPECT_FALSE(option_regex("(")->ok());
    EXPECT_FALSE(option_regex("\xFF")->ok());
    // A full cache starts afresh; the patterns held by callers stay usable.
    for (size_t i = 0; i <= kRegexCacheCapacity; ++i) option_regex("a{" + std::to_string(i) + "}");
    RegexMatch m;
    EXPECT_EQ(first->search(L"x42", 0, m), RegexOutcome::kMatch);
}

}  // namespace
}  // namespace qal_lunvek
