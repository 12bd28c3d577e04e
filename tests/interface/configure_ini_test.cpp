/*
 * Feeds configuration lines to ConfigureIni, one at a time and then through a file, and checks
 * which map each entry lands in. Plain keys go to common, while longer dotted keys go to
 * pipelines, grouped by their first piece.
 */
#include "interface/configure_ini.h"

#include <gtest/gtest.h>

#include <fstream>

#include "support/child_process.h"

namespace qal_lunvek {
namespace {

TEST(ConfigureIni, LineRules) {
    struct Case {
        const char* what;
        std::string line;
        bool to_pipeline;  // else common
        std::string key, value;
    };
    // Spaces are removed from key and value alike, but tabs and carriage returns stay. The number
    // of dotted pieces picks the map: "a.b" has two and stays common, "zazavezaz.maindetect.model"
    // has three and goes to a pipeline.
    const Case cases[] = {
        {"spaces anywhere", " zazavezaz . maindetect . model = det . bin ", true, "zazavezaz.maindetect.model", "det.bin"},
        {"value with a space", "object_type = plate card", false, "object_type", "platecard"},
        {"hash inside a value", "a.b=x#y", false, "a.b", "x#y"},
        {"trailing equals", "empty=", false, "empty", ""},
        {"leading equals", "=nokey", false, "", "nokey"},
        {"carriage return kept", "crlf=v\r", false, "crlf", "v\r"},
        {"four pieces go to the pipeline", "zazavezaz.maindetect.x.y=1", true, "zazavezaz.maindetect.x.y", "1"},
        {"tabs stay", "tab\t=v", false, "tab\t", "v"},
    };
    for (const auto& c : cases) {
        ConfigureIni ini;
        ini.add_line(c.line);
        if (c.to_pipeline) {
            ASSERT_EQ(ini.pipelines.size(), 1u) << c.what;
            // The inner map keeps the full dotted key, not just the part after the pipeline name.
            EXPECT_EQ(ini.pipelines.begin()->second.at(c.key), c.value) << c.what;
            EXPECT_TRUE(ini.common.empty()) << c.what;
        } else {
            ASSERT_EQ(ini.common.count(c.key), 1u) << c.what;
            EXPECT_EQ(ini.common.at(c.key), c.value) << c.what;
            EXPECT_TRUE(ini.pipelines.empty()) << c.what;
        }
    }
    // A line needs exactly one equals sign, so "a=b=c" is dropped whole. A hash starts a comment
    // only as the first character after spaces.
    const char* ignored[] = {"# comment=1", "   #x=1", "", "    ", "a=b=c", "no equals sign"};
    for (const char* line : ignored) {
        ConfigureIni ini;
        ini.add_line(line);
        EXPECT_TRUE(ini.common.empty() && ini.pipelines.empty()) << line;
    }
}

TEST(ConfigureIni, FirstKeyWinsAndTheLastLineNeedsNoNewline) {
    const lunvek_test::TempDir dir_folder;
    const std::string dir = dir_folder.path();
    const std::string path = dir + "/configure.ini";
    // The temporary stream closes at the end of this statement, so the content is on disk before
    // it is read.
    std::ofstream(path) << "k=first\nk=second\nzazavezaz.head.model=a\nzazavezaz.head.model=b\nlast=1";
    ConfigureIni ini;
    ASSERT_EQ(read_configure_ini(path, ini), ConfigureIniRead::ok);
    EXPECT_EQ(ini.common.at("k"), "first");
    EXPECT_EQ(ini.common.at("last"), "1");
    EXPECT_EQ(ini.pipelines.at("zazavezaz").at("zazavezaz.head.model"), "a");
    EXPECT_EQ(read_configure_ini(dir + "/missing.ini", ini), ConfigureIniRead::cannot_open);
}

}  // namespace
}  // namespace qal_lunvek
