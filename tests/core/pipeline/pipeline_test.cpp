/*
 * Runs a pipeline over recording stages that need no model, to check how configuration keys are
 * routed to stages, how one stage's output becomes the next one's input, and where a failure ends
 * the run. The stages note the parameters and inputs they were given, and the tests read these
 * notes through the pointers that Fixture::add returns. No test deletes a stage it has handed over
 * with adopt_ability.
 */
#include "core/pipeline/pipeline.h"

#include <gtest/gtest.h>

#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {
namespace {

// A stage that records what it saw and writes one element; no model.
class RecordingAbility : public AbstractAbility {
public:
    RecordingAbility(const std::string& ability_name, std::string key, int value, QALStatus fail_with = QAL_OK)
        : AbstractAbility(ability_name), key_(std::move(key)), value_(value), fail_with_(fail_with) {}

    // Keeps the parameters even when init_status makes the call fail, so a test can inspect them
    // either way.
    QALStatus init(const std::string&, const std::map<std::string, std::string>& params) override {
        seen_params = params;
        return init_status;
    }
    QALStatus pre_process(const PacketData& in, PacketData& work) override {
        seen_in = in.get_element<int>(key_, -1);
        seen_input = in.get_element<int>("input", -1);
        // A marker in the scratch packet: process fails without it and post_process expects it,
        // which shows that one work packet passes through all three steps.
        work.set_element<int>("work_only", 1);
        return QAL_OK;
    }
    QALStatus process(PacketData& work) override { return work.has_element("work_only") ? fail_with_ : QAL_INFERENCE_FAILED; }
    QALStatus post_process(const PacketData& work, PacketData& out) override {
        EXPECT_TRUE(work.has_element("work_only"));
        out.set_element<int>(key_, value_);
        return QAL_OK;
    }

    std::map<std::string, std::string> seen_params;
    QALStatus init_status = QAL_OK;
    // The value -2 survives only if pre_process never ran; a run that finds no such element stores
    // -1 instead.
    int seen_in = -2;
    int seen_input = -2;

private:
    std::string key_;
    int value_;
    QALStatus fail_with_;
};

// Ties the pipeline's life to the test's scope, so destroy also runs when a failed ASSERT returns
// early.
struct Fixture {
    Fixture() : pipeline(Pipeline::create("zazavezaz")) {}
    ~Fixture() { Pipeline::destroy(&pipeline); }
    RecordingAbility* add(const std::string& n, const std::string& key, int value, QALStatus fail = QAL_OK) {
        auto* a = new RecordingAbility(n, key, value, fail);
        pipeline->adopt_ability(a);
        return a;
    }
    Pipeline* pipeline;
};

TEST(Pipeline, NameAndPushRules) {
    Fixture f;
    EXPECT_EQ(f.pipeline->get_name(), "zazavezaz_pipeline");
    EXPECT_EQ(f.pipeline->push_ability(""), QAL_BAD_ARGUMENT);
    // Names are case-sensitive, so Head is refused. A refused push adds no stage, while pushing
    // head twice adds two, hence the count of 2 below.
    EXPECT_EQ(f.pipeline->push_ability("Head"), QAL_ABILITY_FAILED);
    EXPECT_EQ(f.pipeline->push_ability("head"), QAL_OK);
    EXPECT_EQ(f.pipeline->push_ability("head"), QAL_OK);
    EXPECT_EQ(f.pipeline->ability_count(), 2u);
    EXPECT_EQ(f.pipeline->pop_ability(), QAL_OK);
    EXPECT_EQ(f.pipeline->ability_count(), 1u);
}

TEST(Pipeline, KeySplitSharedKeyWinsAndFailureOrder) {
    Fixture f;
    RecordingAbility* detect = f.add("maindetect", "a", 1);
    RecordingAbility* other = f.add("mainclassify", "b", 2);
    // A key of exactly three pieces goes to the stage named by its middle piece, stored under its
    // last piece. Keys of two or four pieces, like those without a dot, are shared and keep their
    // full name.
    std::map<std::string, std::string> params = {
        {"zazavezaz.maindetect.model", "m.bin"},
        {"object_type", "common"},
        {"zazavezaz.maindetect.object_type", "own"},
        {"a.b", "two pieces"},
        {"zazavezaz.maindetect.x.y", "four pieces"},
        {"other.mainclassify.model", "c.bin"},
        {"lunveksdk..model", "empty middle"},
    };
    ASSERT_EQ(f.pipeline->init("dir", params), QAL_OK);
    EXPECT_EQ(detect->seen_params.at("model"), "m.bin");
    // The shared object_type beats the stage's own value, so a prefixed key cannot override an
    // unprefixed one of the same name.
    EXPECT_EQ(detect->seen_params.at("object_type"), "common");
    EXPECT_EQ(detect->seen_params.at("a.b"), "two pieces");
    EXPECT_EQ(detect->seen_params.at("zazavezaz.maindetect.x.y"), "four pieces");
    EXPECT_EQ(detect->seen_params.count("zazavezaz.maindetect.model"), 0u);
    EXPECT_EQ(other->seen_params.at("model"), "c.bin");  // first piece is not compared
    // The four are model, object_type, a.b and the four-piece key; the key with an empty middle
    // piece is not among them.
    EXPECT_EQ(other->seen_params.size(), 4u);

    // Only the first ability is configured: the second fails with 8, after the first was initialised.
    Fixture g;
    RecordingAbility* first = g.add("maindetect", "a", 1);
    g.add("mainclassify", "b", 2);
    // The shared object_type does not stand in for a key of its own, so mainclassify counts as
    // unconfigured.
    EXPECT_EQ(g.pipeline->init("dir", {{"zazavezaz.maindetect.model", "m"}, {"object_type", "t"}}), QAL_MISSING_CONFIG);
    EXPECT_EQ(first->seen_params.size(), 2u);
    EXPECT_EQ(g.pipeline->init("dir", {}), QAL_BAD_ARGUMENT);

    Fixture h;
    // A status returned by a stage's init reaches the caller unchanged, whereas a failure in
    // process is reported as QAL_ABILITY_FAILED.
    h.add("maindetect", "a", 1)->init_status = QAL_ABILITY_CONFIG_INVALID;
    EXPECT_EQ(h.pipeline->init("dir", {{"z.maindetect.k", "v"}}), QAL_ABILITY_CONFIG_INVALID);
}

TEST(Pipeline, ChainsOutputsAndStopsAtTheFirstFailure) {
    Fixture f;
    RecordingAbility* first = f.add("one", "shared", 1);
    RecordingAbility* second = f.add("two", "shared", 2);
    PacketData in;
    in.set_element<int>("input", 5);
    in.set_element<int>("shared", 0);
    PacketData out;
    ASSERT_EQ(f.pipeline->process(in, out), QAL_OK);
    EXPECT_EQ(first->seen_in, 0);
    EXPECT_EQ(second->seen_in, 1);  // the first stage's output replaced the input of that name
    EXPECT_EQ(second->seen_input, 5);
    EXPECT_EQ(out.get_element<int>("shared", -1), 2);  // the later writer wins
    // The caller gets what the stages wrote in post_process, without its own input or the scratch
    // elements.
    EXPECT_FALSE(out.has_element("input"));
    EXPECT_FALSE(out.has_element("work_only"));

    Fixture g;
    g.add("one", "x", 1, QAL_INFERENCE_FAILED);
    RecordingAbility* never = g.add("two", "y", 2);
    PacketData kept;
    kept.set_element<int>("earlier", 3);
    EXPECT_EQ(g.pipeline->process(in, kept), QAL_ABILITY_FAILED);
    // The second stage was never entered, and the caller's packet keeps its single earlier element
    // with nothing added by the failed run.
    EXPECT_EQ(never->seen_in, -2);
    EXPECT_EQ(kept.get_element<int>("earlier", 0), 3);
    EXPECT_EQ(kept.size(), 1u);

    Fixture empty;
    EXPECT_EQ(empty.pipeline->process(in, out), QAL_NOTHING_TO_RUN);
    f.pipeline->uninit();
    // After uninit the pipeline answers like one that never had a stage, so first and second must
    // not be used from here on.
    EXPECT_EQ(f.pipeline->process(in, out), QAL_NOTHING_TO_RUN);
    EXPECT_EQ(f.pipeline->init("dir", {{"k", "v"}}), QAL_OK);  // nothing left to configure
}

// A stage whose step throws: the exception stops at the stage boundary as its failure.
class ThrowingAbility : public RecordingAbility {
public:
    ThrowingAbility() : RecordingAbility("thrower", "t", 0) {}
    QALStatus process(PacketData&) override { throw std::runtime_error("boom"); }
};

TEST(Pipeline, AnExceptionInsideAStageBecomesItsFailure) {
    Fixture f;
    f.pipeline->adopt_ability(new ThrowingAbility());
    PacketData in, out;
    EXPECT_EQ(f.pipeline->process(in, out), QAL_ABILITY_FAILED);
    PacketData direct_out;
    // Called directly, the stage reports its own generic failure; through the pipeline the same
    // exception shows as QAL_ABILITY_FAILED.
    EXPECT_EQ(f.pipeline->ability_at(0)->process(in, direct_out), QAL_ABILITY_GENERIC_FAILURE);
}

}  // namespace
}  // namespace qal_lunvek
