/*
 * Exercises a predictor through the factory and the IPredictor interface: storing options, the
 * codes init_from_buffer returns, and what the run methods do with no network loaded. Options are
 * stored by key and have to be set before init_from_buffer, which takes them into account. In
 * these tests 0 means success, 3 a model that does not load or a missing runtime predictor, 6 a
 * refused argument or option, and 11 a method left unimplemented.
 */
#include <gtest/gtest.h>

#include <memory>

#include "core/predictor/predictor_factory.h"
#include "network_files.h"

namespace qal_lunvek {
namespace {

TEST(PredictorConfig, OptionsReplaceEarlierValuesAndAbsentKeysLeaveTheOutputAlone) {
    std::unique_ptr<IPredictor> predictor(PredictorFactory::create_predictor());
    EXPECT_EQ(predictor->name, "BriscaLite");
    EXPECT_EQ(predictor->uninit(), 0);

    bool flag = true;
    predictor->set_bool_config("enablegpu", flag);
    flag = false;
    predictor->set_bool_config("enablegpu", flag);
    predictor->set_int_config("precision", 2);
    predictor->set_string_config("resource", "/res");
    predictor->set_string_config("resource", "/other");

    bool b = true;
    int i = 0;
    std::string s = "kept";
    EXPECT_TRUE(predictor->get_bool_config("enablegpu", b));
    EXPECT_FALSE(b);
    EXPECT_TRUE(predictor->get_int_config("precision", i));
    EXPECT_EQ(i, 2);
    EXPECT_TRUE(predictor->get_string_config("resource", s));
    EXPECT_EQ(s, "/other");
    // The string is reset so that a failed lookup writing to its output would be noticed. The
    // integer still holds 2 from the lookup above and serves the same purpose.
    s = "kept";
    EXPECT_FALSE(predictor->get_string_config("metallib", s));
    EXPECT_EQ(s, "kept");
    EXPECT_FALSE(predictor->get_int_config("threads", i));
    EXPECT_EQ(i, 2);

    predictor->set_input_names({"a", "b"});
    predictor->set_output_names({"c"});
    EXPECT_EQ(predictor->input_names.size(), 2u);
    EXPECT_EQ(predictor->output_names.size(), 1u);
}

TEST(PredictorConfig, BaseUninitReportsThatItIsNotImplemented) {
    // Overrides just what a concrete predictor has to supply, so the call below reaches the base
    // class's own uninit.
    struct Bare : IPredictor {
        int init_from_buffer(const std::vector<std::string>&, int, int) override { return 0; }
        int feed(const Tensor&) override { return 0; }
        int predict() override { return 0; }
        int fetch(Tensor&) override { return 0; }
    } bare;
    EXPECT_EQ(bare.uninit(), 11);
}

TEST(PredictorInit, FailureCodes) {
    const std::string model = testing_support::read_network("affine_1x1.onnx");
    std::string truncated = model.substr(0, model.size() / 2);
    struct Case {
        const char* what;
        std::vector<std::string> buffers;
        int threads;
        int power_mode;
        std::map<std::string, std::string> options;
        int expected;
    };
    // Code 6 covers the missing buffer, power modes 9 and -1, and a metal library without its
    // resource; code 3 covers content that does not load, an empty string included. Only the first
    // buffer counts, whether the second is good or bad. A thread count of 0 is accepted.
    const std::vector<Case> cases = {
        {"valid", {model}, 2, 3, {}, 0},
        {"only the first buffer is the model", {model, "not a model"}, 1, 0, {}, 0},
        {"a second valid buffer does not rescue the first", {"not a model", model}, 1, 0, {}, 3},
        {"no buffer", {}, 1, 3, {}, 6},
        {"empty body", {""}, 1, 3, {}, 3},
        {"garbage body", {std::string(64, '\xff')}, 1, 3, {}, 3},
        {"truncated body", {truncated}, 1, 3, {}, 3},
        {"a thread count below 1 runs on one thread", {model}, 0, 3, {}, 0},
        {"unknown power mode", {model}, 1, 9, {}, 6},
        {"negative power mode", {model}, 1, -1, {}, 6},
        {"metal library without resource", {model}, 1, 3, {{"metallib", "lib.metallib"}}, 6},
        {"metal library with resource", {model}, 1, 3, {{"metallib", "lib.metallib"}, {"resource", "/res"}}, 0},
    };
    for (const Case& c : cases) {
        // A new predictor for each case keeps the options of one from reaching the next.
        std::unique_ptr<IPredictor> predictor(PredictorFactory::create_predictor());
        for (const auto& [key, value] : c.options) predictor->set_string_config(key, value);
        EXPECT_EQ(predictor->init_from_buffer(c.buffers, c.threads, c.power_mode), c.expected) << c.what;
    }
}

TEST(PredictorInit, WithoutARuntimePredictorNothingRuns) {
    std::unique_ptr<IPredictor> predictor(PredictorFactory::create_predictor());
    Tensor input(0);
    input.set_tensor<float>({1, 3, 1, 1});
    Tensor output(0);
    EXPECT_EQ(predictor->feed(input), 3);
    EXPECT_EQ(predictor->predict(), 3);
    EXPECT_EQ(predictor->fetch(output), 3);
    // The tensor started without a buffer, and the failed fetch must not give it one.
    EXPECT_EQ(output.data<int>(), nullptr);

    // A failed re-initialisation releases the predictor that worked before.
    ASSERT_EQ(predictor->init_from_buffer({testing_support::read_network("affine_1x1.onnx")}, 1, 3), 0);
    // After this failure predict reports 3, just as on a predictor that was never initialised; the
    // earlier network is not kept as a fallback.
    EXPECT_EQ(predictor->init_from_buffer({"broken"}, 1, 3), 3);
    EXPECT_EQ(predictor->predict(), 3);
}

}  // namespace
}  // namespace qal_lunvek
