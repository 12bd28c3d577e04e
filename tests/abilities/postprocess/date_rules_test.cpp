/*
 * Checks the rules that normalise dates, validity periods and times, running them by name through
 * RuleBench on fields filled by the fixture. The fixture fixes the current year for the length of
 * each test and carries the options into the packet, as a step file would. Three option states are
 * told apart throughout: no key, a key that names no option, and a key with a literal value. The
 * tests also fix which wrong inputs return -1 and which only print a message.
 */
#include <gtest/gtest.h>

#include "abilities/postprocess/field_kernels/date_validation.h"
#include "rule_test_bench.h"

namespace lunvek_test {
namespace {

// Stands in for the real clock, so no expected date depends on the year in which the tests run.
int year_2024() { return 2024; }

// Gives every test its own bench and the same fixed current year.
class DateRules : public testing::Test {
protected:
    void SetUp() override { qal_lunvek::set_current_year_source(year_2024); }
    // Takes the fixed year out again, so it does not reach tests outside this fixture.
    void TearDown() override { qal_lunvek::set_current_year_source(nullptr); }

    // Replaces the field's results instead of adding to them, so one bench can serve a whole table
    // of cases. The score and the box are fixed values that let a test see whether a rule carried
    // them over.
    void field(const std::string& name, const Texts& texts) {
        auto& list = bench.kv.fields[name];
        list.clear();
        for (const auto& text : texts) list.push_back(item(text, 0.5f, box(1, 2, 3, 4)));
    }

    // As the step file gives it: a value that names no readable file (a folder such as "." is
    // none) is the literal.
    void option(const std::string& key, const std::string& value) {
        // A failed ASSERT leaves only this helper, not the test that called it, but the failure is
        // still recorded.
        ASSERT_EQ(qal_lunvek::load_general_vert_conf(value, bench.options[key]), 0);
        bench.packet.set_element("conf_content", bench.options);
    }

    RuleBench bench;
};

// Parts are padded to two digits and placed by position. A missing part leaves its place empty:
// 05月12日 becomes 年05月12日, and a text without a date becomes 年月日. A validity word replaces the
// whole date, and where both occur, as in 长期永久, the result is 永久.
TEST_F(DateRules, NormDateJoinsWithChineseMarksOrTheSeparator) {
    struct Case {
        const char* separator;  // nullptr: no option key
        Texts input;
        Texts expected;
    };
    const Case cases[] = {
        {nullptr,
         {"2019年05月12日", "2019.5.12", "12MAR2019", "05月12日", "abc", "", "有效期长期", "长期永久"},
         {"2019年05月12日", "2019年05月12日", "2019年03月12日", "年05月12日", "年月日", "年月日", "长期", "永久"}},
        {"-", {"2019.5.12"}, {"2019-05-12"}},
        {".", {"2019年5月12日"}, {"2019.05.12"}},  // a literal, even where a folder "." exists
        {"", {"2019.5.12"}, {"20190512"}},          // an absent option: the empty separator
    };
    for (const Case& c : cases) {
        field("date", c.input);
        Texts keys;
        // A null separator passes no key at all, an empty one passes a key without filing an
        // option, and any other value is filed under that key. The first gives the Chinese marks,
        // the second joins the parts directly: 20190512.
        if (c.separator != nullptr) {
            keys = {"sep"};
            if (*c.separator != '\0') option("sep", c.separator);
        }
        EXPECT_EQ(bench.run("single_norm_date", {"date"}, {"out"}, keys), 0);
        EXPECT_EQ(bench.texts("out"), c.expected) << (c.separator ? c.separator : "none");
        EXPECT_EQ(bench.kv.fields["out"][0].score, 0.5f);  // only the text changes
        EXPECT_EQ(bench.kv.fields["out"][0].coords, box(1, 2, 3, 4));
        // The options must be emptied between cases. The last case relies on "sep" naming nothing,
        // and the "." from the case before would otherwise still be found.
        bench.options.clear();
        bench.packet.set_element("conf_content", bench.options);
    }
    EXPECT_EQ(bench.run("single_norm_date", {"missing"}, {"out"}), -1);
}

// Starts and ends are paired by index. 2019.05.12 with 10年 gives 2029-05-12, and a text around the
// number, as in 有效期20年, does not get in the way. An end without a partner stays as written, as the
// third one does against two starts. A start without a date gives 0 + 10 as the year and empty
// month and day, hence "10--".
TEST_F(DateRules, NormValidDateTurnsYearCountsIntoEndDates) {
    struct Case {
        Texts starts;
        Texts ends;
        Texts expected;
    };
    const Case cases[] = {
        {{"2019.05.12"}, {"10年"}, {"2029-05-12"}},
        {{"2019.05.12"}, {"有效期20年"}, {"2039-05-12"}},
        {{"2019.05.12"}, {"长期"}, {"长期"}},
        {{"2019.05.12"}, {"年"}, {"年"}},
        {{"长期"}, {"10年"}, {"10--"}},  // the year 长期 counts as 0
        {{"2019.05.12", "2020.01.01"}, {"10年", "5年", "20年"}, {"2029-05-12", "2025-01-01", "20年"}},
        // A full date with 年, and a long digit run, are no counts of years.
        {{"2019.05.12"}, {"2029年05月12日"}, {"2029年05月12日"}},
        {{"2019.05.12"}, {"99999999999年"}, {"99999999999年"}},
        {{"2019.05.12"}, {"1000年"}, {"1000年"}},
    };
    for (const Case& c : cases) {
        field("start", c.starts);
        field("end", c.ends);
        EXPECT_EQ(bench.run("single_norm_valid_date", {"start", "end"}, {"start", "end"}), 0);
        EXPECT_EQ(bench.texts("end"), c.expected) << c.ends[0];
        // The start field is also an output, and it must keep its own spelling with dots even
        // though the end date is written with hyphens.
        EXPECT_EQ(bench.texts("start"), c.starts);
    }
    bench.kv.fields.erase("start");  // no starts: nothing changes, both written back
    field("end", {"10年"});
    EXPECT_EQ(bench.run("single_norm_valid_date", {"start", "end"}, {"start", "end"}), 0);
    EXPECT_EQ(bench.texts("end"), Texts{"10年"});
    EXPECT_EQ(bench.texts("start"), Texts{"<missing>"});
    field("start", {"2019.05.12"});
    // A missing end field fails the rule, unlike the missing start above. So does any count other
    // than two inputs and two outputs.
    EXPECT_EQ(bench.run("single_norm_valid_date", {"start", "gone"}, {"start", "gone"}), -1);
    EXPECT_EQ(bench.run("single_norm_valid_date", {"end"}, {"end"}), -1);
    EXPECT_EQ(bench.run("single_norm_valid_date", {"start", "end"}, {"end"}), -1);
    // None of the three refused calls may have touched the end field, which would otherwise read
    // 2029-05-12 by now.
    EXPECT_EQ(bench.texts("end"), Texts{"10年"});
}

// Each star takes the next of hour, minute and second, with 00 for seconds the text does not give.
// A literal at the end is also followed by the next part if one is left: "T" gives T12, and *时*分
// gives 12时30分00. In *时*分*秒 all three parts are used up, so nothing follows 秒. An empty text
// leaves hour and minute empty, so only the colon remains.
TEST_F(DateRules, NormTimeLaysOutByTheTemplate) {
    struct Case {
        const char* layout;  // nullptr: no option key
        const char* text;
        const char* expected;
    };
    const Case cases[] = {
        {nullptr, "2019年08月01日 12:30", "12:30"},
        {"*:*:*", "2019年08月01日 12:30", "12:30:00"},
        {"*时*分*秒", "2019年08月01日 12:30", "12时30分00秒"},
        {"*时*分", "2019年08月01日 12:30", "12时30分00"},
        {"*", "2019年08月01日 12:30", "12"},
        {"T", "2019年08月01日 12:30", "T12"},
        {"", "2019年08月01日 12:30", "12:30"},  // an absent option lays out as *:*
        {nullptr, "", ":"},
    };
    for (const Case& c : cases) {
        field("time", {c.text});
        Texts keys;
        if (c.layout != nullptr) {
            keys = {"layout"};
            // For the empty layout the key is passed but no option is filed under it, which must
            // give the same result as passing no key.
            if (*c.layout != '\0') option("layout", c.layout);
        }
        EXPECT_EQ(bench.run("single_norm_time", {"time"}, {"time"}, keys), 0);
        EXPECT_EQ(bench.texts("time"), Texts{c.expected}) << (c.layout ? c.layout : "none");
        // Cleared so that the empty layout near the end of the table does not pick up the "T" of
        // the row before it.
        bench.options.clear();
        bench.packet.set_element("conf_content", bench.options);
    }
}

// Both halves are written as year, month and day joined by hyphens. For 长期 the word takes the
// place of the year and the other two are empty, which gives "长期--". The outputs keep one entry
// for each input result, and the range field itself is not changed.
TEST_F(DateRules, SplitDateCopiesEachResultIntoStartAndEnd) {
    field("range", {"2019.01.01-2029.01.01", "2019年01月01日至长期"});
    EXPECT_EQ(bench.run("single_split_date", {"range"}, {"from", "to"}), 0);
    EXPECT_EQ(bench.texts("from"), (Texts{"2019-01-01", "2019-01-01"}));
    EXPECT_EQ(bench.texts("to"), (Texts{"2029-01-01", "长期--"}));
    EXPECT_EQ(bench.kv.fields["to"][1].coords, box(1, 2, 3, 4));
    EXPECT_EQ(bench.texts("range"), (Texts{"2019.01.01-2029.01.01", "2019年01月01日至长期"}));

    // A single output prints a message but is not a failure: it receives the start dates and the
    // end dates are dropped.
    testing::internal::CaptureStdout();
    EXPECT_EQ(bench.run("single_split_date", {"range"}, {"only"}), 0);
    EXPECT_NE(testing::internal::GetCapturedStdout().find("output size1 is unvalid"), std::string::npos);
    EXPECT_EQ(bench.texts("only"), (Texts{"2019-01-01", "2019-01-01"}));
    // With three outputs only the first two are written, so a field that already exists under the
    // third name keeps its text.
    field("third", {"kept"});
    EXPECT_EQ(bench.run("single_split_date", {"range"}, {"from3", "to3", "third"}), 0);
    EXPECT_EQ(bench.texts("to3"), (Texts{"2029-01-01", "长期--"}));
    EXPECT_EQ(bench.texts("third"), Texts{"kept"});
    EXPECT_EQ(bench.run("single_split_date", {"range"}, {}), -1);
    EXPECT_EQ(bench.run("single_split_date", {"missing"}, {"from", "to"}), -1);
}

// The option is read once the inputs are loaded: without a record the rules print nothing, and a
// missing input is reported before the option line.
TEST_F(DateRules, NormDateAndTimeReadTheirOptionAfterTheInputs) {
    option("opt", "-");
    field("date", {"2019.5.12"});
    for (const char* rule : {"single_norm_date", "single_norm_time"}) {
        // This packet has the option but no record. Reading the option prints a "conf_key" line,
        // so empty output proves that the rule returned before it got that far.
        qal_lunvek::PacketData no_record;
        no_record.set_element("conf_content", bench.options);
        qal_lunvek::postprocess_step_params params;
        params.input = {"date"};
        params.output = {"date"};
        params.conf_key = {"opt"};
        testing::internal::CaptureStdout();
        EXPECT_EQ(bench.ability.run_rule(rule, params, no_record), 0) << rule;
        EXPECT_EQ(testing::internal::GetCapturedStdout(), "") << rule;

        testing::internal::CaptureStdout();
        // When no input can be loaded the rule fails without reading its option, so the option
        // line must not appear.
        EXPECT_EQ(bench.run(rule, {"missing"}, {"out"}, {"opt"}), -1) << rule;
        EXPECT_EQ(testing::internal::GetCapturedStdout().find("conf_key: "), std::string::npos) << rule;

        testing::internal::CaptureStdout();
        // One of the two inputs exists, which is enough for the rule to go on. The message about
        // the missing one has to come before the option line.
        EXPECT_EQ(bench.run(rule, {"date", "missing"}, {"a", "b"}, {"opt"}), 0) << rule;
        const std::string lines = testing::internal::GetCapturedStdout();
        const size_t missing = lines.find("key :missing not exist!!\n");
        const size_t option_line = lines.find("conf_key: opt; value: -\n");
        ASSERT_NE(missing, std::string::npos) << lines;
        EXPECT_NE(option_line, std::string::npos) << lines;
        EXPECT_LT(missing, option_line) << lines;
    }
}

// Only the ASCII colon counts as a sign of a time. The text with the full-width colon gets the
// mark as well, and an empty text becomes the mark with its leading space.
TEST_F(DateRules, AppendTimeMarksTextsWithoutAColon) {
    field("when", {"12:30", "2019-01-01", "", "12：30"});
    EXPECT_EQ(bench.run("single_append_time", {"when"}, {"when"}), 0);
    EXPECT_EQ(bench.texts("when"), (Texts{"12:30", "2019-01-01 --:--", " --:--", "12：30 --:--"}));
    EXPECT_EQ(bench.run("single_append_time", {"when"}, {"a", "b"}), -1);
}

// The first text is valid and would be rewritten if the rule worked result by result, so finding
// it unchanged shows that nothing was written. The two norm rules write to their own input, while
// the split rule would have to create "a". The status is not checked here, only the record.
TEST_F(DateRules, InvalidTextLeavesTheRecordAsItWas) {
    field("date", {"2019.5.12", "\xFF"});
    for (const char* rule : {"single_norm_date", "single_norm_time", "single_split_date"}) {
        const Texts output = std::string(rule) == "single_split_date" ? Texts{"a", "b"} : Texts{"date"};
        bench.run(rule, {"date"}, output);
        EXPECT_EQ(bench.texts("date"), (Texts{"2019.5.12", "\xFF"})) << rule;
        EXPECT_EQ(bench.kv.fields.count("a"), 0u) << rule;
    }
}

}  // namespace
}  // namespace lunvek_test
