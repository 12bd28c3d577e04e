/*
 * Drives the predictor through its cycle of load, feed, predict and fetch on small fixture
 * networks, with a few looks at the runtime slots beneath it. Tensors are matched to slots by
 * their index, and feed hands over the tensor's own buffer, so that buffer has to hold its values
 * until predict has run. Fetch resizes the caller's tensor and lets its element type decide
 * between raw bits, bytes and refusal. The tests also pin which step reports an error: 11 from
 * feed and fetch, 5 from predict.
 */
#include "core/predictor/briscalite/briscalite_predictor.h"

#include <gtest/gtest.h>

#include <cstring>

#include "network_files.h"

namespace qal_lunvek {
namespace {

using testing_support::read_network;

// Allocates by shape and then copies the values given. There may be fewer values than elements, in
// which case the rest is not written here: some callers pass an empty list and fill the buffer
// themselves. More values than the shape holds would run past the buffer.
Tensor float_tensor(int index, const std::vector<int64_t>& shape, const std::vector<float>& values) {
    Tensor t(index);
    t.set_tensor<float>(shape);
    for (size_t i = 0; i < values.size(); ++i) t.data<float>()[i] = values[i];
    return t;
}

// The elements of a fetched tensor read as float32, the way the stages read them.
std::vector<float> as_floats(const Tensor& t) {
    // Sized by the element count, so the tensor must hold 4-byte elements. The bytes are copied
    // because fetched floats may sit in a tensor typed int, and the copy is skipped for an empty
    // tensor.
    std::vector<float> values(static_cast<size_t>(t.count));
    if (!values.empty()) std::memcpy(values.data(), t.data<unsigned char>(), values.size() * sizeof(float));
    return values;
}

class LoadedPredictor : public ::testing::Test {
protected:
    // A failed ASSERT here leaves only this helper, and the calling test carries on. Calling it
    // again replaces the network in the same predictor, which the stage test relies on.
    void load(const std::string& network) {
        ASSERT_EQ(predictor.init_from_buffer({read_network(network)}, 1, 3), 0) << network;
    }
    BriscaliteIPredictor predictor;
};

TEST_F(LoadedPredictor, OutputsArriveBitForBitInAnIntTensor) {
    load("affine_1x1.onnx");
    // Two pixels in three channels: (1, 10, 100) and (2, 20, 200). The expected results fit c0 +
    // 2*c1 + 3*c2 + 0.5 for the first output channel, so 1 + 20 + 300 + 0.5 = 321.5, and -c0 for
    // the second.
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 3, 1, 2}, {1, 2, 10, 20, 100, 200})), 0);
    ASSERT_EQ(predictor.predict(), 0);
    // A tensor built from an index alone is typed int and has no buffer. Fetch keeps that type and
    // stores the float bits in it, which is why the values are read through as_floats.
    Tensor out(0);
    ASSERT_EQ(predictor.fetch(out), 0);
    EXPECT_EQ(out.type_index(), typeid(int));
    EXPECT_EQ(out.shape, (std::vector<int64_t>{1, 2, 1, 2}));
    EXPECT_EQ(as_floats(out), (std::vector<float>{321.5f, 642.5f, -1.0f, -2.0f}));

    Tensor as_float(0);
    // A tensor already typed float receives the same bits, and its one-element shape is replaced
    // by the output's.
    as_float.set_tensor<float>({1});
    ASSERT_EQ(predictor.fetch(as_float), 0);
    EXPECT_EQ(as_floats(as_float), as_floats(out));
}

TEST_F(LoadedPredictor, FeedReadsTheTensorInPlaceAndFetchKeepsTheOutputBuffer) {
    load("affine_1x1.onnx");
    Tensor input = float_tensor(0, {1, 3, 1, 2}, std::vector<float>(6, 0.0f));
    ASSERT_EQ(predictor.feed(input), 0);
    // Written after the feed: the run reads the tensor's own buffer, not a copy taken by feed.
    const float values[] = {1, 2, 10, 20, 100, 200};
    std::memcpy(input.data<float>(), values, sizeof values);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor out(0);
    ASSERT_EQ(predictor.fetch(out), 0);
    EXPECT_EQ(as_floats(out), (std::vector<float>{321.5f, 642.5f, -1.0f, -2.0f}));

    // The same tensors again: the output keeps its buffer, and the new values arrive.
    const int* first_buffer = out.data<int>();
    input.data<float>()[0] = 2;
    ASSERT_EQ(predictor.feed(input), 0);
    ASSERT_EQ(predictor.predict(), 0);
    ASSERT_EQ(predictor.fetch(out), 0);
    EXPECT_EQ(out.data<int>(), first_buffer);
    EXPECT_NE(as_floats(out)[0], 321.5f);

    // The runtime refuses memory that cannot hold the shape, and outputs.
    namespace lite = brisca::lite_api_qalocr;
    const auto& runtime = predictor.get_runtime_predictor();
    std::unique_ptr<lite::Tensor> slot = runtime->GetInput(0);
    // This constructor shares ownership with the tensor's buffer while exposing it as plain
    // memory, so the bytes stay alive for as long as the slot refers to them.
    const std::shared_ptr<const void> memory(input.buffer, input.buffer.get());
    // The fed shape 1x3x1x2 needs six floats, or 24 bytes. Here five are offered, and next the
    // size is right but the precision is unknown.
    EXPECT_THROW(slot->ShareData(memory, 5 * sizeof(float), lite::PrecisionType::kFloat), std::invalid_argument);
    EXPECT_THROW(slot->ShareData(memory, 6 * sizeof(float), lite::PrecisionType::kUnk), std::invalid_argument);
    EXPECT_THROW(const_cast<lite::Tensor&>(*runtime->GetOutput(0)).ShareData(memory, 24, lite::PrecisionType::kFloat),
                 std::logic_error);
}

TEST_F(LoadedPredictor, FetchIntoBytesRoundsAndClampsOneBytePerElement) {
    load("affine_1x1.onnx");
    // By the same arithmetic the first output channel is -7 + 300 + 0.5 = 293.5, clamped to 255,
    // and 0.3 + 0.5 = 0.8, rounded to 1. The second is 7 and -0.3, which ends as 0.
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 3, 1, 2}, {-7, 0.3f, 0, 0, 100, 0})), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor out(0);
    // The element type set before the fetch selects the conversion to bytes; the shape given here
    // is replaced.
    out.set_tensor<unsigned char>({1});
    ASSERT_EQ(predictor.fetch(out), 0);
    EXPECT_EQ(out.shape, (std::vector<int64_t>{1, 2, 1, 2}));
    EXPECT_EQ(out.byte_capacity(), 4u);
    const unsigned char* bytes = out.data<unsigned char>();
    EXPECT_EQ(std::vector<int>(bytes, bytes + 4), (std::vector<int>{255, 1, 7, 0}));
}

TEST_F(LoadedPredictor, Int64FetchFailsAndLeavesTheTensorUntouched) {
    load("affine_1x1.onnx");
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 3, 1, 1}, {1, 1, 1})), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor wide(0);
    wide.set_tensor<int64_t>({3});
    wide.data<int64_t>()[2] = 42;
    const void* buffer = wide.data<void>();
    EXPECT_EQ(predictor.fetch(wide), 11);
    EXPECT_EQ(wide.shape, (std::vector<int64_t>{3}));
    EXPECT_EQ(wide.data<void>(), buffer);
    EXPECT_EQ(wide.data<int64_t>()[2], 42);

    Tensor untyped;
    // A default tensor has index -1, so it is pointed at a real slot to make its missing type the
    // reason for the refusal.
    untyped.index = 0;
    EXPECT_EQ(predictor.fetch(untyped), 11);
}

TEST_F(LoadedPredictor, SlotsFollowTheDeclaredOrderWithoutInitialisers) {
    load("declared_order.onnx");
    const auto& runtime = predictor.get_runtime_predictor();
    EXPECT_EQ(runtime->GetInputNames(), (std::vector<std::string>{"x"}));
    EXPECT_EQ(runtime->GetOutputNames(), (std::vector<std::string>{"out_b", "out_a"}));
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 1, 2, 2}, {1, 2, 3, 4})), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor first(0), second(1);
    ASSERT_EQ(predictor.fetch(first), 0);
    ASSERT_EQ(predictor.fetch(second), 0);
    // The first slot holds 2x and the second x + 1, so outputs handed back in the wrong order
    // would fail.
    EXPECT_EQ(as_floats(first), (std::vector<float>{2, 4, 6, 8}));
    EXPECT_EQ(as_floats(second), (std::vector<float>{2, 3, 4, 5}));
}

TEST_F(LoadedPredictor, FourInputsWithAnInt64SlotAndLevelOfDetail) {
    load("plate_echo.onnx");
    Tensor image = float_tensor(0, {1, 1, 100, 200}, {});
    // Eight vertical bands of 25 columns, rising by 10 from -127.5 to -57.5. Each band yields one
    // id below, where the band value reappears as i * 10 + 0.5 and the length adds 3: band 2 gives
    // 20 + 0.5 + 3 + 6600 = 6623.5.
    for (int row = 0; row < 100; ++row)
        for (int col = 0; col < 200; ++col) image.data<float>()[row * 200 + col] = (col / 25) * 10 - 127.5f;
    Tensor length(1);
    length.set_tensor<int64_t>({1, 1});
    length.data<int64_t>()[0] = 3;
    length.lod = {{0, 1}, {0, 1}};
    Tensor zero = float_tensor(2, {1, 1}, {0.0f});
    zero.lod = {{}, {0, 3}};  // first level empty: not handed over
    Tensor position = float_tensor(3, {1, 32, 10, 22}, std::vector<float>(7040, 1.0f));
    for (const Tensor* t : {&image, &length, &zero, &position}) ASSERT_EQ(predictor.feed(*t), 0) << t->index;

    const auto& runtime = predictor.get_runtime_predictor();
    EXPECT_EQ(runtime->GetInput(1)->lod(), (brisca::lite_api_qalocr::lod_t{{0, 1}, {0, 1}}));
    EXPECT_TRUE(runtime->GetInput(2)->lod().empty());

    ASSERT_EQ(predictor.predict(), 0);
    Tensor ids(0), scores(1);
    ASSERT_EQ(predictor.fetch(ids), 0);
    ASSERT_EQ(predictor.fetch(scores), 0);
    EXPECT_EQ(ids.shape, (std::vector<int64_t>{8, 1}));
    const std::vector<float> id_values = as_floats(ids), score_values = as_floats(scores);
    for (int i = 0; i < 8; ++i) {
        // An all-ones grid misses the 6600 zero cells of the position encoding the network expects.
        EXPECT_NEAR(id_values[i], i * 10 + 0.5f + 3 + 6600, 1e-2) << i;
        EXPECT_NEAR(score_values[i], -0.1f * (i + 1), 1e-6) << i;
    }

    // A 64-bit value that does not narrow losslessly is refused, and no stale output remains.
    length.data<int64_t>()[0] = int64_t{1} << 40;
    // Feed accepts the value because narrowing takes place in predict. The other three inputs
    // remain as fed earlier.
    ASSERT_EQ(predictor.feed(length), 0);
    EXPECT_EQ(predictor.predict(), 5);
    EXPECT_EQ(predictor.fetch(ids), 11);
}

TEST_F(LoadedPredictor, BadTensorsAndSlotsAreRefused) {
    load("affine_1x1.onnx");
    Tensor fits = float_tensor(0, {1, 3, 1, 1}, {0, 0, 0});
    // Copies of a tensor share its buffer, so these variants change only the shape or the index.
    // This one claims 48 elements over memory for three.
    Tensor short_data = fits;
    short_data.shape = {1, 3, 4, 4};
    Tensor negative = fits;
    negative.shape = {1, -3, 1, 1};
    Tensor no_shape(0);
    no_shape.set_tensor<float>({});
    Tensor other_slot = fits;
    other_slot.index = 1;
    Tensor below = fits;
    below.index = -1;
    Tensor untyped;
    untyped.index = 0;
    for (const Tensor* t : {&short_data, &negative, &no_shape, &other_slot, &below, &untyped})
        EXPECT_EQ(predictor.feed(*t), 11) << t->shape.size() << " " << t->index;

    Tensor out(0);
    EXPECT_EQ(predictor.fetch(out), 11) << "before any run";
    EXPECT_EQ(predictor.predict(), 5) << "input never written";

    // Feed checks the tensor against itself and accepts two channels; the mismatch with the
    // network shows up only in predict.
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 2, 1, 1}, {0, 0})), 0);
    EXPECT_EQ(predictor.predict(), 5) << "two channels for a three-channel network";

    ASSERT_EQ(predictor.feed(fits), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor missing(5);
    EXPECT_EQ(predictor.fetch(missing), 11);
    EXPECT_EQ(predictor.fetch(out), 0);
}

TEST_F(LoadedPredictor, StageNetworksGiveTheirDocumentedResults) {
    load("general_echo.onnx");
    // B per 4-column block {0, 5}, G = 255, R = 0, normalised as ((p / 255) - 0.5) * 2.
    Tensor line = float_tensor(0, {1, 3, 32, 8}, {});
    for (int c = 0; c < 3; ++c)
        for (int i = 0; i < 32 * 8; ++i) {
            const float p = c == 0 ? ((i % 8) < 4 ? 0.0f : 5.0f) : (c == 1 ? 255.0f : 0.0f);
            line.data<float>()[c * 256 + i] = (p / 255.0f - 0.5f) * 2.0f;
        }
    ASSERT_EQ(predictor.feed(line), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor scores(0), labels(1);
    ASSERT_EQ(predictor.fetch(scores), 0);
    ASSERT_EQ(predictor.fetch(labels), 0);
    EXPECT_EQ(labels.shape, (std::vector<int64_t>{2, 1}));
    EXPECT_NEAR(as_floats(labels)[0], 0.5f, 1e-3);
    EXPECT_NEAR(as_floats(labels)[1], 5.5f, 1e-3);
    EXPECT_NEAR(as_floats(scores)[0], 1.0f, 1e-5);

    load("detector.onnx");
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 3, 8, 4}, std::vector<float>(96, 255.0f))), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor score(0), geometry(1);
    ASSERT_EQ(predictor.fetch(score), 0);
    ASSERT_EQ(predictor.fetch(geometry), 0);
    EXPECT_EQ(score.shape, (std::vector<int64_t>{4, 2, 1}));
    EXPECT_EQ(geometry.shape, (std::vector<int64_t>{1, 8, 2, 1}));
    EXPECT_EQ(as_floats(score)[0], 0.0f);
    // Each score channel has 2x1 cells, so element 2 is the first cell of channel 1. In the same
    // way, element 2 * 2 of the geometry is the first cell of channel 2.
    EXPECT_NEAR(as_floats(score)[2], 1.5f, 1e-5);
    EXPECT_EQ(as_floats(geometry)[2 * 2], -8.0f);

    load("classifier_bias.onnx");
    ASSERT_EQ(predictor.feed(float_tensor(0, {1, 3, 2, 2}, std::vector<float>(12, 3.0f))), 0);
    ASSERT_EQ(predictor.predict(), 0);
    Tensor probs(0);
    ASSERT_EQ(predictor.fetch(probs), 0);
    EXPECT_EQ(probs.shape, (std::vector<int64_t>{1, 3}));
    // The last two classes tie at 0.7, and the comparison is exact.
    EXPECT_EQ(as_floats(probs), (std::vector<float>{0.2f, 0.7f, 0.7f}));
}

}  // namespace
}  // namespace qal_lunvek
