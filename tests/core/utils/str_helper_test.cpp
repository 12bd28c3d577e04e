/*
 * Runs the string helpers against exact expected results: splitting, substring search,
 * replacement, ASCII case, UTF-8 conversion and edit distance. Several tests loop over a local
 * table of cases and print the failing one, so covering a new input is usually one new row.
 * Non-ASCII input is written as escapes, which keeps the results independent of the encoding of
 * the source. The edit-distance test builds some input with str2wstr, so a conversion fault shows
 * up there too.
 */
#include "core/utils/str_helper.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qal_lunvek {
namespace {

using Strings = std::vector<std::string>;

// With drop_tail, whatever follows the last separator is discarded, empty or not: "a;b" gives only
// "a", and "ab" gives nothing. Without it, two separators give three fields, and an empty text
// gives one empty field.
TEST(StrHelperSplit, FieldsTailAndAppending) {
    struct Case {
        std::string text;
        bool drop_tail;
        Strings expected;
    };
    const Case cases[] = {
        {"a;b;", false, {"a", "b", ""}}, {"a;b;", true, {"a", "b"}}, {"a;b", true, {"a"}},
        {"ab", false, {"ab"}},           {"ab", true, {}},           {"", false, {""}},
        {"", true, {}},                  {";;", false, {"", "", ""}}, {";;", true, {"", ""}},
    };
    for (const auto& c : cases) {
        Strings out;
        StrHelper::split(';', c.text, c.drop_tail, out);
        EXPECT_EQ(out, c.expected) << "'" << c.text << "' drop_tail=" << c.drop_tail;
    }
    // split appends and does not clear, so a caller reusing a vector has to clear it first.
    Strings out{"kept"};
    StrHelper::split(',', "x,y", false, out);
    EXPECT_EQ(out, (Strings{"kept", "x", "y"}));
}

TEST(StrHelperFind, KnuthMorrisPratt) {
    struct Case {
        std::string pattern, data;
        int64_t expected;
    };
    // The result is the index of the first match. "abab" occurs in "abacababab" at 4 and again at
    // 6, so 4 is expected. An empty pattern matches at 0, even in empty data.
    const Case cases[] = {
        {"aab", "aaab", 1}, {"abc", "ab", -1}, {"abab", "abacababab", 4}, {"a", "a", 0},
        {"aaaa", "aaabaaaa", 4}, {"x", "", -1}, {"", "abc", 0}, {"", "", 0},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(StrHelper::find(static_cast<int64_t>(c.pattern.size()), c.pattern.data(),
                                  static_cast<int64_t>(c.data.size()), c.data.data()),
                  c.expected)
            << c.pattern << " in " << c.data;
    }
    // Negative lengths and a null pattern return the same -1 as a plain miss, so a caller cannot
    // tell them apart.
    EXPECT_EQ(StrHelper::find(-1, "a", 1, "a"), -1);
    EXPECT_EQ(StrHelper::find(1, "a", -1, "a"), -1);
    EXPECT_EQ(StrHelper::find(1, nullptr, 1, "a"), -1);
    // Bytes beyond the given lengths are never read; embedded zero bytes are data.
    const char data[] = {'x', '\0', 'y', 'z'};
    // A search that measured this pattern with strlen would take it for empty and return 0 in
    // place of 1.
    const char pattern[] = {'\0', 'y'};
    EXPECT_EQ(StrHelper::find(2, pattern, 4, data), 1);
}

TEST(ReplaceHelpers, ForwardAndCascadingRules) {
    struct Case {
        const char* what;
        void (*fn)(std::string&, const std::string&, const std::string&);
        std::string text, from, to, expected;
    };
    // The forward helpers do not rescan what they wrote: "aaaa" with "aa" to "a" ends as "aa". The
    // cascade works on its own output until no match is left: "aaaa", "aaa", "aa", "a". When the
    // replacement contains the searched text, that would go on forever, so "xax" is replaced once,
    // to "xaax".
    const Case cases[] = {
        {"forward a->aa", replace_all, "aa", "a", "aa", "aaaa"},
        {"forward aa->a", replace_all, "aaaa", "aa", "a", "aa"},
        {"forward strips CR", replace_all, "line\r", "\r", "", "line"},
        {"forward no CR", replace_all, "line", "\r", "", "line"},
        {"forward empty from", replace_all, "abc", "", "x", "abc"},
        {"boost forward", boost_replace_all, "a-b-c", "-", "--", "a--b--c"},
        {"boost empty text", boost_replace_all, "", "a", "b", ""},
        {"boost empty from", boost_replace_all, "abc", "", "x", "abc"},
        {"cascade aa->a", replace_all_str, "aaaa", "aa", "a", "a"},
        {"cascade spaces", replace_all_str, "a    b  c", "  ", " ", "a b c"},
        {"cascade ab removed", replace_all_str, "aabb", "ab", "", ""},
        {"cascade empty from", replace_all_str, "abc", "", "x", "abc"},
        {"cascade to contains from", replace_all_str, "xax", "a", "aa", "xaax"},
    };
    for (const auto& c : cases) {
        std::string text = c.text;
        c.fn(text, c.from, c.to);
        EXPECT_EQ(text, c.expected) << c.what;
    }
    std::wstring wide = L"aabb";
    EXPECT_EQ(replace_all_wstr(wide, L"ab", L""), 0);
    EXPECT_EQ(wide, L"");
    wide = L"\u4eac\u4eac";
    replace_all_wstr(wide, L"\u4eac", L"\u4eac\u4eac");
    EXPECT_EQ(wide, L"\u4eac\u4eac\u4eac\u4eac");
    replace_all_wstr(wide, L"", L"x");
    EXPECT_EQ(wide.size(), 4u);
    // A cascade that never ends stops at the cap with the text as it was; one that ends within
    // the cap is finished.
    wide = L"aab";
    // "aab" turns into "abbaa", then "bbaabaa", which holds "ab" again. The fourth argument limits
    // the number of replacements.
    EXPECT_EQ(replace_all_wstr(wide, L"ab", L"bbaa", 50), -1);
    EXPECT_EQ(wide, L"aab");
    wide = L"aaaa";
    // Four letters need exactly three replacements, so the limit is inclusive. Five letters need
    // four and are refused below.
    EXPECT_EQ(replace_all_wstr(wide, L"aa", L"a", 3), 0);
    EXPECT_EQ(wide, L"a");
    wide = L"aaaaa";
    EXPECT_EQ(replace_all_wstr(wide, L"aa", L"a", 3), -1);
    EXPECT_EQ(wide, L"aaaaa");
    // A cascade that grows the text stops at the length cap: ("ab", "bba") on "aaab" needs seven
    // replacements and ends at 11 characters.
    wide = L"aaab";
    EXPECT_EQ(replace_all_wstr(wide, L"ab", L"bba", 100, 10), -1);
    EXPECT_EQ(wide, L"aaab");
    // Each "a" that moves past the "b"s doubles them: 1, 2, 4, 8. That costs 1 + 2 + 4 = 7
    // replacements, each adding one character, so 4 + 7 = 11 meets both limits exactly.
    EXPECT_EQ(replace_all_wstr(wide, L"ab", L"bba", 7, 11), 0);
    EXPECT_EQ(wide, L"bbbbbbbbaaa");
}

TEST(AsciiCase, OnlyAsciiLettersChange) {
    // The literal is split before "09" because a hex escape swallows the hex digits after it. The
    // characters @ [ ` { are the direct neighbours of the letter ranges and catch an off-by-one
    // bound.
    std::string text = "abcXYZ\xC3\xA9\xE4\xBA\xAC" "09@[`{";
    ascii_upper_in_place(text);
    EXPECT_EQ(text, "ABCXYZ\xC3\xA9\xE4\xBA\xAC" "09@[`{");
    ascii_lower_in_place(text);
    EXPECT_EQ(text, "abcxyz\xC3\xA9\xE4\xBA\xAC" "09@[`{");
}

TEST(BoostSplit, ModesAndDropping) {
    struct Case {
        const char* what;
        std::string text, seps;
        bool any_of, drop_empty;
        Strings expected;
    };
    // Unlike StrHelper::split, no empty field follows a final separator: "a,,b," keeps only the
    // inner one. With any_of each character of seps separates on its own, so "x, y" has an empty
    // field between comma and space.
    const Case cases[] = {
        {"whole, drop", "a,,b,", ",", false, true, {"a", "b"}},
        {"whole, keep", "a,,b,", ",", false, false, {"a", "", "b"}},
        {"any-of, keep", "x, y", ", ", true, false, {"x", "", "y"}},
        {"any-of, drop", "x, y", ", ", true, true, {"x", "y"}},
        {"empty text", "", ",", false, false, {}},
        {"any-of empty seps", "abc", "", true, false, {"abc"}},
        {"whole empty seps", "ab", "", false, false, {"", ""}},
        {"multi-char separator skipped whole", "a::b::c", "::", false, false, {"a", "b", "c"}},
        {"cjk separator", "\xE4\xBA\xAC\xE3\x80\x81\xE6\xB2\xAA", "\xE3\x80\x81", false, false,
         {"\xE4\xBA\xAC", "\xE6\xB2\xAA"}},
    };
    for (const auto& c : cases) {
        Strings out{"old"};
        boost_split(out, c.text, c.seps, c.any_of, c.drop_empty);
        Strings expected = c.expected;
        // Dropping empties appends to the vector, while keeping them replaces its content, so
        // "old" survives in one mode only.
        if (c.drop_empty) expected.insert(expected.begin(), "old");
        EXPECT_EQ(out, expected) << c.what;
    }
    Strings out;
    // The 0xFF byte throws although a bytewise split at the comma would succeed.
    EXPECT_THROW(boost_split(out, "bad \xFF text", ",", false, true), std::range_error);
}

TEST(Utf8Codec, StrictConversion) {
    // One wchar_t holds one code point, which needs a 32-bit wchar_t: 0x1F600 would not fit in 16
    // bits.
    EXPECT_EQ(str2wstr("A\xC3\xA9\xE4\xBA\xAC\xF0\x9F\x98\x80"), (std::wstring{L'A', 0xE9, 0x4EAC, 0x1F600}));
    EXPECT_EQ(wstr2str(std::wstring{L'A', 0xE9, 0x4EAC, 0x1F600, 0x10FFFF}),
              "A\xC3\xA9\xE4\xBA\xAC\xF0\x9F\x98\x80\xF4\x8F\xBF\xBF");
    EXPECT_EQ(str2wstr(""), L"");

    const char* invalid[] = {
        "\xED\xA0\x80",      // encoded surrogate
        "ab\xE4\xBA",        // truncated tail
        "\xC0\xAF",          // overlong
        "\xE0\x80\xAF",      // overlong three-byte
        "\xF4\x90\x80\x80",  // above U+10FFFF
        "\x80",              // lone continuation
        "\xFF",              // never valid
        "\xC3(",             // bad continuation
    };
    for (const char* text : invalid) {
        // EXPECT_THROW could not compare the message, so the exception is caught by hand.
        // ADD_FAILURE runs only if nothing was thrown.
        try {
            str2wstr(text);
            ADD_FAILURE() << "accepted invalid UTF-8";
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "wstring_convert: from_bytes error");
        }
    }
    for (uint32_t cp : {0xD800u, 0xDFFFu, 0x110000u}) {
        try {
            wstr2str(std::wstring(1, static_cast<wchar_t>(cp)));
            ADD_FAILURE() << "encoded " << cp;
        } catch (const std::range_error& e) {
            EXPECT_STREQ(e.what(), "wstring_convert: to_bytes error");
        }
    }
}

TEST(EditDistance, LevenshteinInCodePoints) {
    EXPECT_EQ(edit_distance_w(L"flaw", L"lawn"), 2);
    EXPECT_EQ(edit_distance_w(L"", L"abc"), 3);
    EXPECT_EQ(edit_distance_w(L"abc", L""), 3);
    EXPECT_EQ(edit_distance_w(L"kitten", L"sitting"), 3);
    // The two leading characters differ in all three of their UTF-8 bytes, so a distance counted
    // in bytes would be 3.
    EXPECT_EQ(edit_distance_w(str2wstr("\xE4\xBA\xAC" "A12345"), str2wstr("\xE6\xB2\xAA" "A12345")), 1);
    // The call also prints a line to standard output, with a space after each number, which a
    // program that uses its own stdout has to expect.
    testing::internal::CaptureStdout();
    edit_distance_w(L"ab", L"abc");
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "2 3 \n");
}

}  // namespace
}  // namespace qal_lunvek
