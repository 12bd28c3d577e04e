/*
 * Checks two passport kernels. The name kernel splits two "Chinese/Latin" lines at the slash and
 * writes the joined halves into the caller's result lists. The other builds the first
 * machine-readable line from a country and a name, with "<<" for the first comma and "<" as
 * filler. Placeholder texts in the outputs show when a kernel left them alone.
 */
#include "abilities/postprocess/field_kernels/passport_kernels.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace qal_lunvek {
namespace {

using Results = std::vector<tesk::OcrResult>;

// Written as bytes because the width tests below count them: each letter takes three.
const std::string kJia = "\xE7\x94\xB2";  // 甲
const std::string kYi = "\xE4\xB9\x99";   // 乙

struct NameCase {
    std::string first_line;
    std::string second_line;
    std::string chinese;
    std::string english;
};

TEST(PassportNameKernel, JoinsTheTwoScriptsOfBothLines) {
    // A line must give exactly two non-empty pieces. With one piece or three on either line, both
    // outputs keep their placeholders, though the call still returns 0.
    const NameCase cases[] = {
        {kJia + "/JIA", kYi + "/YI", kJia + kYi, "JIA,YI"},
        {kJia + "//JIA", kYi + "/YI", kJia + kYi, "JIA,YI"},  // the empty piece of "//" is dropped
        {kJia + "JIA", kYi + "/YI", "cn", "en"},
        {kJia + "/JIA/X", kYi + "/YI", "cn", "en"},
        {kJia + "/JIA", kYi + "/", "cn", "en"},
    };
    for (const NameCase& c : cases) {
        Results chinese{tesk::OcrResult("cn")};
        Results english{tesk::OcrResult("en")};
        EXPECT_EQ(passport_name_norm_kernel(chinese, english, {tesk::OcrResult(c.first_line)},
                                            {tesk::OcrResult(c.second_line)}),
                  0);
        EXPECT_EQ(chinese[0].text, c.chinese) << c.first_line << " | " << c.second_line;
        EXPECT_EQ(english[0].text, c.english) << c.first_line << " | " << c.second_line;
    }
}

TEST(PassportNameKernel, EmptyListsAndInvalidTextChangeNothing) {
    Results chinese{tesk::OcrResult("cn")};
    Results english{tesk::OcrResult("en")};
    EXPECT_EQ(passport_name_norm_kernel(chinese, english, {}, {tesk::OcrResult("B/b")}), -1);
    EXPECT_THROW(passport_name_norm_kernel(chinese, english, {tesk::OcrResult("A/a\xFF")}, {tesk::OcrResult("B/b")}),
                 std::range_error);
    // The same outputs went through both calls, so these checks cover the empty list and the
    // exception together.
    EXPECT_EQ(chinese[0].text, "cn");
    EXPECT_EQ(english[0].text, "en");
}

struct MrzCase {
    // Label printed on failure, as the long names are hard to tell apart.
    const char* what;
    std::string country;
    std::string name;
    std::string expected;
};

TEST(PassportMrzKernel, BuildsTheFirstLineWithA39ByteNameField) {
    // The comma turns into two characters, so 20 + 2 + 17 fills the field exactly.
    const std::string name39 = std::string(20, 'S') + "," + std::string(17, 'G');  // 20 + "<<" + 17
    // 30 + 2 + 13 is 45 bytes; the last six are cut, leaving seven of the 13 G's.
    const std::string name45 = std::string(30, 'S') + "," + std::string(13, 'G');
    // A letter straddling byte 39 moves the cut back before it; the field is then filled to 39.
    const std::string straddling = std::string(36, 'S') + ",\xC3\x89\xC3\x89";
    // 35 + 2 is 37, so the first 甲 would take bytes 38 to 40 and cross the limit. It is dropped
    // whole and two fillers follow, making four "<" in a row.
    const std::string straddling_chinese = std::string(35, 'S') + "," + kJia + kJia;
    const MrzCase cases[] = {
        {"comma form", "CHN", "SURNAME,GIVEN", "POCHNSURNAME<<GIVEN" + std::string(25, '<')},
        {"no comma", "CHN", "SURNAME", "POCHN<<" + std::string(37, '<')},
        {"two-letter country", "CN", "A,B", "POCNA<<B" + std::string(35, '<')},
        {"further commas stay", "CHN", "A,B,C", "POCHNA<<B,C" + std::string(33, '<')},
        {"exactly 39", "CHN", name39, "POCHN" + std::string(20, 'S') + "<<" + std::string(17, 'G')},
        {"45 bytes cut to 39", "CHN", name45, "POCHN" + std::string(30, 'S') + "<<" + std::string(7, 'G')},
        {"cut before a two-byte letter", "CHN", straddling, "POCHN" + std::string(36, 'S') + "<<<"},
        {"cut before a three-byte letter", "CHN", straddling_chinese, "POCHN" + std::string(35, 'S') + "<<<<"},
    };
    for (const MrzCase& c : cases) {
        tesk::OcrResult line("recognised");
        // A preset score shows that only the text is replaced.
        line.score = 0.5f;
        EXPECT_EQ(passport_mrzcode_check_kernel(tesk::OcrResult(c.country), tesk::OcrResult(c.name), line), 0);
        EXPECT_EQ(line.text, c.expected) << c.what;
        EXPECT_EQ(line.score, 0.5f) << c.what;
    }
    tesk::OcrResult line;
    passport_mrzcode_check_kernel(tesk::OcrResult("CHN"), tesk::OcrResult("SURNAME,GIVEN"), line);
    // "PO", a three-letter country and the 39-byte field make 2 + 3 + 39 = 44. A country of two
    // letters is not padded.
    EXPECT_EQ(line.text.size(), 44u);
}

}  // namespace
}  // namespace qal_lunvek
