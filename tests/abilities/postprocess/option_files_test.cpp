/*
 * Checks how an option value is loaded into a set and how small readers take settings out of a map
 * of such sets. A value naming a regular file is split into columns line by line; other values are
 * kept as a literal in `str`. The loading tests write real files, while the last test fills the
 * map by hand with literals and one option shaped like a loaded file.
 */
#include "abilities/postprocess/general_vert_conf.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include "core/utils/bounded_file_reader.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using Pairs = std::vector<std::pair<std::string, std::string>>;
using Strings = std::vector<std::string>;

struct OptionCase {
    const char* what;
    const char* text;
    int status;
    Strings single;
    Pairs pairs;
    std::vector<Strings> values;
};

TEST(OptionFiles, ColumnsDecideWhereLinesGo) {
    // The widest line sets the column count for the whole file, and shorter lines are skipped.
    // With three columns "c d e" gives the single "c" and the pair d, e, while "a b" is lost. In
    // "word " the trailing space counts as a second column, so the line itself falls short and
    // nothing is kept, still with status 0.
    const OptionCase cases[] = {
        {"one column", "alpha\nbeta\n", 0, {"alpha", "beta"}, {}, {}},
        {"two columns", "a b\nc d\n", 0, {}, {{"a", "b"}, {"c", "d"}}, {}},
        {"short line skipped", "a b\nc d e\n", 0, {"c"}, {{"d", "e"}}, {}},
        {"trailing space raises N", "word \n", 0, {}, {}, {}},
        {"four columns", "k v1 v2 v3\n", 0, {"k"}, {}, {{"v1", "v2", "v3"}}},
        {"carriage return stays", "x\r\n", 0, {"x\r"}, {}, {}},
        {"blank lines only", "\n\n", -1, {}, {}, {}},
        {"sixteen columns", "1 2 3 4 5 6 7 8 9 10 11 12 13 14 15 16\n", -1, {}, {}, {}},
        {"invalid UTF-8", "good\nbad\xC3\n", kOptionFileNotUtf8, {}, {}, {}},
    };
    lunvek_test::ResourceDir dir;
    for (const OptionCase& c : cases) {
        dir.write_text("option.txt", c.text);
        general_vert_conf_set option;
        EXPECT_EQ(load_general_vert_conf(dir.path() + "/option.txt", option), c.status) << c.what;
        // For the broken UTF-8 file this list must be empty, so the valid line before the bad one
        // is not kept either.
        EXPECT_EQ(option.single_set, c.single) << c.what;
        EXPECT_EQ(option.pair_set, c.pairs) << c.what;
        EXPECT_EQ(option.value_set, c.values) << c.what;
        EXPECT_EQ(option.str, "") << c.what;
    }
}

// Option files are read on every request; one past the cap costs nothing and gives no option.
TEST(OptionFiles, FilePastTheSizeCapGivesAnEmptyOption) {
    lunvek_test::ResourceDir dir;
    const std::string path = dir.path() + "/filter_plate.txt";
    dir.write_text("filter_plate.txt", "word\n");
    ASSERT_EQ(::truncate(path.c_str(), kMaxResourceFileBytes + 1), 0);  // sparse: no disk used
    general_vert_conf_set option;
    // The file still begins with "word", so an empty `single_set` shows that no part of it was
    // taken. The path does not become a literal either.
    EXPECT_EQ(load_general_vert_conf(path, option), -1);
    EXPECT_TRUE(option.single_set.empty());
    EXPECT_EQ(option.str, "");
}

TEST(OptionFiles, ValuesThatNameNoFileAreLiterals) {
    lunvek_test::ResourceDir dir;
    // The directory and /dev/null exist but are not regular files, so they count as literals just
    // like a plain word.
    for (const std::string& value : {std::string("/"), std::string("NORM_POINT"), dir.path(), std::string("/dev/null")}) {
        general_vert_conf_set option;
        EXPECT_EQ(load_general_vert_conf(value, option), 0) << value;
        EXPECT_EQ(option.str, value);
        EXPECT_TRUE(option.single_set.empty());
    }
}

TEST(OptionFiles, Readers) {
    general_vert_conf_map options;
    options["mode"].str = "NORM_POINT";
    options["score"].str = " 0.85xyz";
    options["word"].str = "high";
    options["patterns"].single_set = {"p1", "p2"};
    options["patterns"].pair_set = {{"r1", "d1"}};

    EXPECT_EQ(load_str_conf("mode", options), "NORM_POINT");
    // An option that came from a file has no literal and reads as an empty string, the same answer
    // as for an absent key.
    EXPECT_EQ(load_str_conf("patterns", options), "");
    EXPECT_EQ(load_str_conf("absent", options), "");

    float score = -1.0f;
    // Leading space is skipped and parsing stops at the first character that does not belong to
    // the number, so " 0.85xyz" gives 0.85.
    EXPECT_EQ(load_score_conf("score", options, score), 0);
    EXPECT_FLOAT_EQ(score, 0.85f);
    score = -1.0f;
    EXPECT_EQ(load_score_conf("word", options, score), -1);
    EXPECT_EQ(load_score_conf("absent", options, score), -1);
    // Failed reads leave the output untouched, so a caller's default survives.
    EXPECT_EQ(score, -1.0f);

    Strings out;
    // Each key gives its first pattern at most: "p2" is left out, and keys without patterns are
    // passed over. The call fails when no key yields one, as with "mode" alone.
    EXPECT_EQ(load_re_conf({"absent", "mode", "patterns"}, options, out), 0);
    EXPECT_EQ(out, Strings({"p1"}));
    out.clear();
    EXPECT_EQ(load_re_conf({"mode"}, options, out), -1);
    EXPECT_EQ(load_re_conf({}, options, out), -1);

    general_re_replace_set one;
    // The pattern comes from `single_set`, the replacement and the default from the pair at the
    // same position.
    EXPECT_EQ(load_re_replace_conf("patterns", options, one), 0);
    EXPECT_EQ(one.re_str, "p1");
    EXPECT_EQ(one.replace_str, "r1");
    EXPECT_EQ(one.default_str, "d1");
    EXPECT_EQ(load_re_replace_conf("mode", options, one), -1);

    // Two patterns but one pair: only the position both lists hold is used.
    std::vector<general_re_replace_set> all;
    EXPECT_EQ(load_re_replace_conf_vec("patterns", options, all), 0);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].re_str, "p1");
    EXPECT_EQ(load_re_replace_conf_vec("absent", options, all), -1);
}

}  // namespace
}  // namespace qal_lunvek
