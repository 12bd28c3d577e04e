#include <gtest/gtest.h>

#include <random>
#include <stdexcept>
#include <string>

#include "core/utils/str_helper.h"

namespace qal_lunvek {
namespace {

TEST(EditDistanceWithin, AgreesWithTheFullDistanceAroundTheLimit) {
    struct Case {
        const char* a;
        const char* b;
        int distance;
    };
    const Case cases[] = {
        {"", "", 0},
        {"", "ab", 2},
        {"abc", "", 3},
        {"abcd", "abcd", 0},
        {"abcd", "abed", 1},
        {"abcd", "bcd", 1},    // one shorter, cut at the front
        {"abcd", "abcde", 1},  // one longer, at the end
        {"abcd", "badc", 3},
        {"kitten", "sitting", 3},
        {"abcdef", "abcd", 2},
        {"abcdefg", "abcd", 3},  // the lengths alone exceed two
        {"xabcdefgh", "abcdefghy", 2},  // a shift along the whole text
        {"中国", "中华", 1},
        {"中国人民", "国人民中", 2},
        {"*乙醇汽油*92号", "*乙醇汽油*95#", 2},
        {"*乙醇汽油*92号车用乙醇汽油(E10)", "*乙醇汽油*92车用汽油(E1)", 4},
        {"餐饮服务", "a餐b饮c", 4},
    };
    for (const Case& c : cases) {
        ASSERT_EQ(edit_distance(c.a, c.b), c.distance) << c.a << " / " << c.b;
        for (int limit = -1; limit <= 4; ++limit) {
            EXPECT_EQ(edit_distance_within(c.a, c.b, limit), c.distance <= limit)
                << c.a << " / " << c.b << " limit " << limit;
            EXPECT_EQ(edit_distance_within(c.b, c.a, limit), c.distance <= limit)
                << c.b << " / " << c.a << " limit " << limit;
        }
    }
    // Long texts with edits at both ends: the band carries the first edit across every row.
    const std::string run(1000, 'X');
    EXPECT_TRUE(edit_distance_within("a" + run + "b", run, 2));
    EXPECT_FALSE(edit_distance_within("a" + run + "bc", run, 2));
    EXPECT_THROW(edit_distance_within("\xFF", "a", 2), std::range_error);
}

TEST(EditDistanceWithin, AgreesWithTheFullDistanceOnRandomPairs) {
    // A small alphabet, CJK included, so that near pairs are common.
    const std::wstring alphabet = L"abc\u4e2d\u56fd";
    std::mt19937 random(20240611u);
    std::uniform_int_distribution<size_t> length(0, 12);
    std::uniform_int_distribution<size_t> letter(0, alphabet.size() - 1);
    std::uniform_int_distribution<int> edits(0, 4);
    const auto random_text = [&](size_t n) {
        std::wstring text;
        for (size_t i = 0; i < n; ++i) text += alphabet[letter(random)];
        return text;
    };
    for (int pair = 0; pair < 400; ++pair) {
        const std::wstring a = random_text(length(random));
        // Half of the pairs are a few random edits apart, the rest unrelated.
        std::wstring b = a;
        if (pair % 2 == 0) {
            b = random_text(length(random));
        } else {
            for (int e = edits(random); e > 0; --e) {
                const size_t at = letter(random) % (b.size() + 1);
                const int kind = edits(random) % 3;
                if (kind == 0) {
                    b.insert(at, 1, alphabet[letter(random)]);
                } else if (at < b.size()) {
                    if (kind == 1) {
                        b.erase(at, 1);
                    } else {
                        b[at] = alphabet[letter(random)];
                    }
                }
            }
        }
        const int distance = edit_distance_w(a, b);
        for (int limit = -1; limit <= 4; ++limit)
            ASSERT_EQ(edit_distance_within_w(a, b, limit), distance <= limit)
                << wstr2str(a) << " / " << wstr2str(b) << " limit " << limit;
    }
}

}  // namespace
}  // namespace qal_lunvek
