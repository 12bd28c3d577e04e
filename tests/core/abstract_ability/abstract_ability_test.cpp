/*
 * Covers what all stages share: creating them by name, loading a model in init, and running the
 * three steps of process. ModelOnlyAbility stands in for a real stage and overrides just those
 * steps, so the results come from the base class. Init takes string parameters, opens the model
 * container with model_key, cuts its body into buffers and builds the predictor, and each stage of
 * that path has its own failure code. process passes data from the input packet through a
 * temporary work packet to the output packet.
 */
#include "core/abstract_ability/abstract_ability.h"

#include <gtest/gtest.h>

#include "core/abstract_ability/ability_list.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/i_predictor.h"
#include "support/child_process.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

using lunvek_test::ResourceDir;

// A stage that loads its model through the base and does nothing else.
class ModelOnlyAbility : public AbstractAbility {
public:
    ModelOnlyAbility() : AbstractAbility("model_only") {}
    // The returned status is set by the test, which lets it make the first step fail at will.
    QALStatus pre_process(const PacketData&, PacketData&) override { return pre_status; }
    QALStatus process(PacketData& work) override {
        ran_process = true;
        // Goes into the work packet only; post_process does not copy it, so it must not show up in
        // the output.
        work.set_element<int>("x", 1);
        return QAL_OK;
    }
    QALStatus post_process(const PacketData&, PacketData& out) override {
        out.set_element<int>("published", 1);
        return QAL_OK;
    }
    QALStatus pre_status = QAL_OK;
    bool ran_process = false;
};

std::map<std::string, std::string> base_params(const std::string& model) {
    return {{"model", model}, {"model_key", lunvek_test::kResourceKeyHex}};
}

TEST(AbilityList, CreatesExactlyTheThirteenNames) {
    const char* names[] = {"maindetect", "mainclassify", "direct", "quality", "risk", "head", "linedetect",
                           "qrcode", "platecolor", "linerecga", "linerecgb", "linerecgc", "postprocess"};
    for (const char* n : names) {
        AbstractAbility* ability = AbilityList::create_ability(n);
        ASSERT_NE(ability, nullptr) << n;
        EXPECT_EQ(ability->get_name(), n);
        // create_ability hands over a raw pointer that the caller must give back through destroy,
        // which takes the address of the pointer.
        AbstractAbility::destroy(&ability);
    }
    // Names must match exactly: case, surrounding spaces and inner spaces all count.
    for (const char* n : {"", "Head", " head", "head ", "post process"}) EXPECT_EQ(AbilityList::create_ability(n), nullptr) << n;
}

TEST(AbstractAbility, BufferCuts) {
    struct Case {
        size_t body;
        int model_len, params_len;
        std::vector<size_t> sizes;
        bool ok;
    };
    // The body is split only when both lengths are positive; otherwise it stays one buffer. The
    // second part is cut to what is left: 110 bytes with lengths 100 and 20 give 100 and 10, and
    // 100 bytes with lengths 100 and 5 give 100 and 0. A model length beyond the body, 100 out of
    // 50, fails.
    const Case cases[] = {
        {150, 100, 20, {100, 20}, true}, {110, 100, 20, {100, 10}, true}, {150, -1, 20, {150}, true},
        {150, 0, 20, {150}, true},       {150, 100, 0, {150}, true},      {100, 100, 5, {100, 0}, true},
        {50, 100, 20, {}, false},
    };
    // Longer than the largest body size in the table, so every case reads inside the string.
    const std::string body(200, 'b');
    for (const auto& c : cases) {
        std::vector<std::string> buffers;
        EXPECT_EQ(AbstractAbility::cut_model_buffers(body.data(), c.body, c.model_len, c.params_len, buffers), c.ok);
        if (!c.ok) continue;
        ASSERT_EQ(buffers.size(), c.sizes.size()) << c.body << " " << c.model_len;
        for (size_t i = 0; i < buffers.size(); ++i) EXPECT_EQ(buffers[i].size(), c.sizes[i]);
    }
}

TEST(AbstractAbility, InitLoadsTheModelAndPassesOptions) {
    ResourceDir dir;
    dir.write_network_model("affine.bin", "affine_1x1.onnx");
    ModelOnlyAbility ability;
    auto params = base_params("affine.bin");
    params["threadnums"] = "x2";
    params["enablegpu"] = "True";
    params["usestatic"] = "true";
    params["precision"] = "fp16";
    params["json_path"] = "conf.json";
    ASSERT_EQ(ability.init(dir.path(), params), QAL_OK);
    IPredictor* predictor = ability.get_predictor();
    ASSERT_NE(predictor, nullptr);
    std::string text;
    EXPECT_TRUE(predictor->get_string_config("resource", text));
    EXPECT_EQ(text, dir.path());
    EXPECT_TRUE(predictor->get_string_config("json_path", text));
    EXPECT_EQ(text, "conf.json");
    EXPECT_FALSE(predictor->get_string_config("model_key", text));  // the key goes to the model reader only
    // flag holds the opposite of the expected value before each read, so a getter that reports
    // success without storing anything fails. "True" with a capital is not accepted as true, and
    // usemkldnn was never given, so its false is a default.
    bool flag = true;
    EXPECT_TRUE(predictor->get_bool_config("enablegpu", flag));
    EXPECT_FALSE(flag);
    EXPECT_TRUE(predictor->get_bool_config("usestatic", flag));
    EXPECT_TRUE(flag);
    EXPECT_TRUE(predictor->get_bool_config("usemkldnn", flag));
    EXPECT_FALSE(flag);
    int precision = -1;
    EXPECT_TRUE(predictor->get_int_config("precision", precision));
    // The precision name is turned into a number on the way: fp16 arrives as 2.
    EXPECT_EQ(precision, 2);
    // A negative length is the value for which cut_model_buffers keeps the body in one piece.
    EXPECT_EQ(ability.get_model_len(), -1);
    EXPECT_FALSE(predictor->get_string_config("threadnums", text));  // read by the base, not passed on

    // "x2" holds no leading digits, so the predictor is built with thread count 0 (the runtime
    // then runs on one thread); digits followed by text count, and no key means one thread.
    const std::pair<const char*, const char*> counts[] = {{"x2", "0"}, {"3abc", "3"}, {nullptr, "1"}};
    for (const auto& count : counts) {
        // The logger is a singleton, so it is set up in a child process, where the change cannot
        // reach other tests and the log can be read from the child's output. The return value
        // becomes the exit code: 1 for a failed init, 2 for a failed inference.
        auto child = lunvek_test::run_in_child([&] {
            my_media::TavLogger::Instance().initLogger(2, "", false, true);
            auto p = base_params("affine.bin");
            if (count.first != nullptr) p["threadnums"] = count.first;
            ModelOnlyAbility logged;
            if (logged.init(dir.path(), p) != QAL_OK) return 1;
            Tensor input(0);
            input.set_tensor<float>({1, 3, 1, 1});
            for (int i = 0; i < 3; ++i) input.data<float>()[i] = 1.0f;
            Tensor output(0);
            IPredictor* runner = logged.get_predictor();
            if (runner->feed(input) != 0 || runner->predict() != 0 || runner->fetch(output) != 0) return 2;
            // Flushed by hand so that no buffered log line is lost when the child ends.
            spdlog::get("ZentroVA")->flush();
            return 0;
        });
        const char* given = count.first != nullptr ? count.first : "(none)";
        EXPECT_EQ(child.exit_code, 0) << given;
        EXPECT_NE(child.out.find(std::string("init_from_buffer : ") + count.second + " 0"), std::string::npos)
            << given << "\n" << child.out;
    }

    // A second init replaces the predictor.
    ASSERT_EQ(ability.init(dir.path(), base_params("affine.bin")), QAL_OK);
    EXPECT_NE(ability.get_predictor(), nullptr);
    // Options of the first init do not carry over: json_path was not given this time, so the new
    // predictor does not know it.
    EXPECT_FALSE(ability.get_predictor()->get_string_config("json_path", text));
    EXPECT_EQ(ability.uninit(), QAL_OK);
    EXPECT_EQ(ability.get_predictor(), nullptr);
    // Calling uninit again with no predictor left still succeeds.
    EXPECT_EQ(ability.uninit(), QAL_OK);
}

TEST(AbstractAbility, InitFailureCodes) {
    ResourceDir dir;
    const std::string net = lunvek_test::fixture_network_bytes("affine_1x1.onnx");
    dir.write_model("encrypted.bin", net, {{"encrypted", "true"}});
    // The body ends exactly where the parameter part should begin, so that part is empty, and init
    // accepts this.
    dir.write_model("split.bin", net, {{"model_len", std::to_string(net.size())}, {"params_len", "7"}});
    // One byte past the end of the body is enough to be refused.
    dir.write_model("past_end.bin", net, {{"model_len", std::to_string(net.size() + 1)}, {"params_len", "7"}});
    // Twenty nines exceed 64 bits; the length has to be rejected and not wrapped to some usable
    // number.
    dir.write_model("overflow.bin", net, {{"model_len", "99999999999999999999"}, {"params_len", "1"}});
    dir.write_model("garbage.bin", "not a network");
    dir.write_text("plain.bin", "no container here");

    struct Case {
        const char* what;
        std::map<std::string, std::string> params;
        QALStatus expected;
    };
    // Made of valid hex digits, so unlike "12zz" it can be parsed and fails only because it does
    // not match.
    const std::string other_key = "ffffffffffffffffffffffffffffffffffffffff";
    // The first case lacks the model parameter itself, which is a bad argument; a missing
    // model_key is reported as an unreadable file. Once the container has been opened and cut,
    // failures change to the predictor code.
    const Case cases[] = {
        {"no model key", {{"object_type", "x"}}, QAL_BAD_ARGUMENT},
        {"missing file", base_params("missing.bin"), QAL_MODEL_FILE_UNREADABLE},
        {"not a container", base_params("plain.bin"), QAL_MODEL_FILE_UNREADABLE},
        {"no key given", {{"model", "split.bin"}}, QAL_MODEL_FILE_UNREADABLE},
        {"malformed key", {{"model", "split.bin"}, {"model_key", "12zz"}}, QAL_MODEL_FILE_UNREADABLE},
        {"wrong key", {{"model", "split.bin"}, {"model_key", other_key}}, QAL_MODEL_FILE_UNREADABLE},
        {"encrypted body", base_params("encrypted.bin"), QAL_PREDICTOR_INIT_FAILED},
        {"model_len past the body", base_params("past_end.bin"), QAL_MODEL_FILE_UNREADABLE},
        {"overflowing model_len", base_params("overflow.bin"), QAL_MODEL_FILE_UNREADABLE},
        {"body the runtime refuses", base_params("garbage.bin"), QAL_PREDICTOR_INIT_FAILED},
        {"model and parameter parts", base_params("split.bin"), QAL_OK},
    };
    for (const auto& c : cases) {
        ModelOnlyAbility ability;
        EXPECT_EQ(ability.init(dir.path(), c.params), c.expected) << c.what;
    }
    ModelOnlyAbility split;
    ASSERT_EQ(split.init(dir.path(), base_params("split.bin")), QAL_OK);
    // Reports the length stated in the container, 7, although no bytes were left for that part.
    EXPECT_EQ(split.get_params_len(), 7);
}

TEST(AbstractAbility, ProcessStopsAtTheFirstFailingStep) {
    ModelOnlyAbility ability;
    PacketData in, out;
    // ModelOnlyAbility declares a one-packet process, which hides the two-packet overload of the
    // base by name, so the call has to go through the base type.
    ASSERT_EQ(static_cast<AbstractAbility&>(ability).process(in, out), QAL_OK);  // no predictor: a warning, and on
    EXPECT_TRUE(ability.ran_process);
    EXPECT_EQ(out.get_element<int>("published", 0), 1);
    EXPECT_FALSE(out.has_element("x"));  // work values die with the work packet

    ModelOnlyAbility failing;
    failing.pre_status = QAL_IMAGE_TOO_SMALL;
    PacketData out2;
    // The status of pre_process is returned unchanged, and neither process nor post_process runs,
    // so the output stays empty.
    EXPECT_EQ(static_cast<AbstractAbility&>(failing).process(in, out2), QAL_IMAGE_TOO_SMALL);
    EXPECT_FALSE(failing.ran_process);
    EXPECT_TRUE(out2.empty());
}

}  // namespace
}  // namespace qal_lunvek
