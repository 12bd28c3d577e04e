#include "abilities/postprocess/field_kernels/bounded_regex.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <string>
#include <vector>

namespace qal_lunvek {
namespace {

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
    ASSERT_EQ(re.search(subject, 1, m), RegexOutcome::kMatch);
    EXPECT_EQ(m.whole.position, 3u);
    EXPECT_EQ(m.text(subject), L"34");
    EXPECT_EQ(m.group_text(subject, 1), L"3");
    EXPECT_FALSE(m.groups[1].set());
    EXPECT_EQ(m.group_text(subject, 2), L"");
    EXPECT_EQ(m.group_text(subject, 3), L"4");

    // "^" holds only at the subject's own start; a rest passed on its own starts a new text.
    const BoundedRegex anchored(L"^\\d");
    EXPECT_EQ(anchored.search(L"a1", 1, m), RegexOutcome::kNoMatch);
    EXPECT_EQ(anchored.search(std::wstring_view(L"a1").substr(1), 0, m), RegexOutcome::kMatch);
    EXPECT_EQ(anchored.search(L"a1", 2, m), RegexOutcome::kNoMatch);
    EXPECT_EQ(anchored.search(L"a1", 3, m), RegexOutcome::kFailed);
}

TEST(BoundedRegex, MatchWholeBacktracksIntoAlternatives) {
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

    EXPECT_FALSE(BoundedRegex::from_utf8("\xC3(").ok());
    EXPECT_FALSE(BoundedRegex(std::wstring(1, static_cast<wchar_t>(0xD800))).ok());
    EXPECT_TRUE(BoundedRegex::from_utf8("\xE4\xBA\xAC").ok());

    const BoundedRegex any(L".");
    const std::wstring surrogate(1, static_cast<wchar_t>(0xDC00));
    EXPECT_EQ(any.search(surrogate, 0, m), RegexOutcome::kFailed);
    EXPECT_EQ(any.match_whole(std::wstring(1, static_cast<wchar_t>(0x110000)), m), RegexOutcome::kFailed);
}

TEST(BoundedRegex, CatastrophicBacktrackingStopsAtTheLimit) {
    const BoundedRegex re(L"(\\d+)+$");
    RegexMatch m;
    EXPECT_EQ(re.search(std::wstring(30, L'1') + L"a", 0, m), RegexOutcome::kLimitHit);
    std::vector<RegexMatch> all;
    EXPECT_EQ(search_all(re, std::wstring(30, L'1') + L"a", all), RegexOutcome::kLimitHit);
}

struct DeepMatch {
    std::wstring subject;
    RegexOutcome outcome = RegexOutcome::kFailed;
    size_t length = 0;
};

void* run_deep_match(void* arg) {
    auto* job = static_cast<DeepMatch*>(arg);
    const BoundedRegex re(L"(a|b)*c");
    RegexMatch m;
    job->outcome = re.search(job->subject, 0, m);
    if (job->outcome == RegexOutcome::kMatch) job->length = m.whole.length;
    return nullptr;
}

// Backtracking state lives on the heap, not the machine stack: a long repetition on a small
// thread stack matches instead of crashing.
TEST(BoundedRegex, LongRepetitionMatchesOnASmallStack) {
    for (size_t n : {5000u, 20000u}) {
        DeepMatch job;
        job.subject = std::wstring(n, L'a') + L"c";
        pthread_attr_t attr;
        ASSERT_EQ(pthread_attr_init(&attr), 0);
        ASSERT_EQ(pthread_attr_setstacksize(&attr, 256 * 1024), 0);
        pthread_t thread;
        ASSERT_EQ(pthread_create(&thread, &attr, run_deep_match, &job), 0);
        pthread_join(thread, nullptr);
        pthread_attr_destroy(&attr);
        EXPECT_EQ(job.outcome, RegexOutcome::kMatch) << n;
        EXPECT_EQ(job.length, n + 1);
    }
}

std::vector<std::wstring> texts_of(const std::vector<RegexMatch>& matches, std::wstring_view subject) {
    std::vector<std::wstring> texts;
    for (const RegexMatch& m : matches) texts.emplace_back(m.text(subject));
    return texts;
}

TEST(BoundedRegex, SearchAllMovesOnAfterEmptyMatches) {
    std::vector<RegexMatch> all;
    const std::wstring subject = L"a12b3";
    ASSERT_EQ(search_all(BoundedRegex(L"\\d*"), subject, all), RegexOutcome::kMatch);
    EXPECT_EQ(texts_of(all, subject), (std::vector<std::wstring>{L"", L"12", L"", L"3", L""}));
    ASSERT_EQ(search_all(BoundedRegex(L"(?=b)"), subject, all), RegexOutcome::kMatch);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].whole.position, 3u);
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
        EXPECT_NE(outcome, RegexOutcome::kFailed);
        EXPECT_EQ(out, row.expected) << row.pattern;
    }
    std::wstring out;
    EXPECT_EQ(replace_all_matches(BoundedRegex(L"(\\d+)+$"), std::wstring(30, L'1') + L"a", L"", out),
              RegexOutcome::kLimitHit);
}

TEST(BoundedRegex, OptionPatternsAreCachedByText) {
    const auto first = option_regex("\\d+");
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
