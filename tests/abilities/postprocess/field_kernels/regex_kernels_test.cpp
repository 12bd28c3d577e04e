/*
 * Checks four regex kernels, each of which takes a text and a pattern and returns a new string.
 * Searching and checking use a bare pattern, while the two replacing kernels take a set of three
 * strings. Tables of rows cover the normal results, and the last test covers patterns that do not
 * compile, matches that cost too much and text that is not UTF-8.
 */
#include "abilities/postprocess/field_kernels/regex_kernels.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qal_lunvek {
namespace {

struct PatternRow {
    const char* pattern;
    std::string text;
    std::string expected;
};

TEST(RegexKernels, SearchJoinsEveryMatch) {
    const PatternRow rows[] = {
        {"\\d+", "A12B345", "12345"},
        {"[A-Z]", "\xE4\xBA\xAC" "A12345", "A"},
        {"^\\d", "12a3", "12"},            // each rest starts a text of its own
        {"\\d*", "a12b3", "123"},          // empty matches move on and the search ends
        {"(?=\\d)", "a1", ""},
        {"x", "abc", ""},
        {".", "\xE4\xBA\xAC\xE5\x8C\x97", "\xE4\xBA\xAC\xE5\x8C\x97"},
        {"\\d", "", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(re_search_kernel(row.text, row.pattern), row.expected) << row.pattern;
}

TEST(RegexKernels, CheckGivesTheFirstMatchOrTheText) {
    const PatternRow rows[] = {
        {"\\d{4}", "No.2023-05", "2023"},
        {"\\d{4}", "abc", "abc"},
        {"\\d*", "ab", ""},
    };
    for (const auto& row : rows) EXPECT_EQ(re_check_kernel(row.text, row.pattern), row.expected) << row.pattern;
}

struct TripleRow {
    // For `re_replace_kernel` the strings are pattern, template and the default returned without a
    // match. `condition_replace_kernel` reads the last two as the string to look for and the one
    // to put there. In both, "*" stands for the matched text.
    general_re_replace_set set;
    std::string text;
    std::string expected;
};

TEST(RegexKernels, ReplaceBuildsFromTheTemplateOrTheDefault) {
    const TripleRow rows[] = {
        {{"\\d+", "No.*", "none"}, "A12", "No.12"},
        {{"\\d+", "No.*", "none"}, "AB", "none"},
        {{"\\d+", "X", "Y"}, "A12", "X"},
        {{"\\*\\d", "**", "none"}, "a*1", "*1*1"},  // a "*" inside the match is not replaced again
    };
    for (const auto& row : rows) EXPECT_EQ(re_replace_kernel(row.text, row.set), row.expected) << row.text;
}

TEST(RegexKernels, ConditionReplaceEveryOccurrence) {
    // The pattern is a condition: "B" matches in "A0B0", so each "0" becomes "O", while "A0C0"
    // comes back unchanged.
    const TripleRow rows[] = {
        {{"B", "0", "O"}, "A0B0", "AOBO"},
        {{"B", "0", "O"}, "A0C0", "A0C0"},
        {{"\\d+", "*", "<*>"}, "12-12", "<12>-<12>"},
        {{"\\d+", "7", "1"}, "AB", "AB"},
        {{"\\d+", "7", "1"}, "12", "12"},
        {{"\\d*", "*", "X"}, "abc", "abc"},       // an empty match replaces nothing
        {{"a", "*", "aa"}, "aXa", "aaXaa"},       // forward, no rescan
    };
    for (const auto& row : rows) EXPECT_EQ(condition_replace_kernel(row.text, row.set), row.expected) << row.text;
}

TEST(RegexKernels, BadPatternsAndLimitsThrowTheirOwnError) {
    // The closing letter keeps `$` from matching after the digits, so the nested `+` has
    // exponentially many ways to split them, and the kernels must give up with their own error.
    const std::string runaway = std::string(30, '1') + "a";
    EXPECT_THROW(re_search_kernel("abc", "("), RegexKernelError);
    EXPECT_THROW(re_check_kernel(runaway, "(\\d+)+$"), RegexKernelError);
    EXPECT_THROW(re_search_kernel(runaway, "(\\d+)+$"), RegexKernelError);
    EXPECT_THROW(re_replace_kernel("a", {"(", "*", "d"}), RegexKernelError);
    EXPECT_THROW(condition_replace_kernel(runaway, {"(\\d+)+$", "*", "d"}), RegexKernelError);
    try {
        re_check_kernel("a", "a(");
        ADD_FAILURE();
    } catch (const RegexKernelError& e) {
        EXPECT_NE(std::string(e.what()).find("a("), std::string::npos) << e.what();
    }
    EXPECT_THROW(re_check_kernel("\xFF", "a"), std::range_error);
}

}  // namespace
}  // namespace qal_lunvek
