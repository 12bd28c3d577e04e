/*
 * Runs the QR stage end to end on synthetic frames. draw_qr paints a code, QrStage configures the
 * ability from a conf.json and captures what it prints, and the cases inspect the packets
 * afterwards. Image, field list and class table go in through one PacketData, and the decoded
 * fields come back in a second one under qrcode_result. Init has to come before process, because
 * it reads the switch that decides whether the stage does anything. recognize_with_zbar is also
 * called directly, on abilities that were never initialised.
 */
#include "abilities/qrcode/qrcode_ability.h"

#include <gtest/gtest.h>
#include <qrencode.h>

#include <opencv2/imgproc.hpp>

#include "core/records/ocr_result.h"
#include "support/resource_dir.h"

namespace qal_lunvek {
namespace {

// Draws `text` as a QR code of `module` pixels per module, with a white quiet zone of four
// modules, at (x, y) of a white BGR frame. Returns the code's outer quadrilateral.
std::vector<float> draw_qr(cv::Mat& frame, const std::string& text, int x, int y, int module) {
    // Version 0 lets libqrencode pick the smallest symbol that fits, so the module count depends
    // on the text. Byte mode with the case-sensitive flag keeps the bytes as given, but the text
    // ends at its first NUL.
    QRcode* code = QRcode_encodeString(text.c_str(), 0, QR_ECLEVEL_M, QR_MODE_8, 1);
    EXPECT_NE(code, nullptr);
    // Four quiet modules on both sides add eight: a 21-module code at 4 pixels per module is (21 +
    // 8) * 4 = 116 pixels wide.
    const int side = (code->width + 8) * module;
    // Bit 0 of each libqrencode byte is the module colour and the other bits hold layout flags,
    // hence the mask. Only dark modules are painted, so the frame must already be white.
    for (int r = 0; r < code->width; ++r)
        for (int c = 0; c < code->width; ++c)
            if (code->data[r * code->width + c] & 1)
                cv::rectangle(frame, cv::Rect(x + (c + 4) * module, y + (r + 4) * module, module, module),
                              cv::Scalar(0, 0, 0), cv::FILLED);
    QRcode_free(code);
    const float l = static_cast<float>(x), t = static_cast<float>(y), s = static_cast<float>(side);
    return {l, t, l + s, t, l + s, t + s, l, t + s};
}

// Class ids count from 1 in class_names, so det_id 1 is plate_number and det_id 2 is qr_code, the
// one class tagged for decoding.
finance_recg_table qr_table() {
    finance_recg_table table;
    table.class_names = {"plate_number", "qr_code"};
    table.qrcode_tags = {"qr_code"};
    table.expand_ratios["qr_code"] = expand_ratio_vector{0.1f, 0.1f};
    return table;
}

struct QrStage {
    explicit QrStage(const std::string& tag) {
        // The tag is pasted in as raw JSON, so a caller who wants a JSON string must pass the
        // quotes too.
        dir.write_text("conf.json", R"({"hook_map": {"t_vertical_preprocess": {"vertical_qrcode_recg_tag": )" + tag +
                                        "}}}");
        EXPECT_EQ(stage.init(dir.path(), {{"object_type", "t"}, {"json_path", "conf.json"}}), 0);
    }
    // Runs the stage like the pipeline does; returns what it printed.
    std::string run(const PacketData& in, PacketData& out) {
        // Only EXPECT checks may stand between the two capture calls: the capture must be closed
        // again before another can start.
        testing::internal::CaptureStdout();
        EXPECT_EQ(static_cast<AbstractAbility&>(stage).process(in, out), 0);
        return testing::internal::GetCapturedStdout();
    }
    // Declared before the stage so that it is destroyed after it.
    lunvek_test::ResourceDir dir;
    QrcodeAbility stage;
};

TEST(QrcodeAbility, DecodesQrFieldsAndLeavesTheFieldListAlone) {
    QrStage qr("1");
    ASSERT_TRUE(qr.stage.is_enabled());
    cv::Mat frame(400, 600, CV_8UC3, cv::Scalar(255, 255, 255));
    // The literal is split because a hex escape takes every hex digit that follows; unsplit, \xAC
    // would swallow the A and the digits of the plate.
    const std::string payload = "https://example.invalid/plate?id=\xE4\xBA\xAC" "A12345";
    std::vector<float> quad = draw_qr(frame, payload, 300, 80, 6);

    // Only the second field can give a result: class 1 is not in qrcode_tags and class 7 is not in
    // the table.
    std::vector<tesk::OcrResult> fields = {tesk::OcrResult({10, 10, 100, 10, 100, 40, 10, 40}, 1, 0.9f),
                                           tesk::OcrResult(quad, 2, 0.8f),
                                           tesk::OcrResult({0, 0, 5, 0, 5, 5, 0, 5}, 7, 0.5f)};  // no such class
    PacketData in, out;
    in.set_element<cv::Mat>("direct_output_img", frame);
    in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", fields);
    in.set_element<finance_recg_table>("finance_recg_table", qr_table());
    const std::string printed = qr.run(in, out);

    const auto results = out.get_element<std::vector<tesk::OcrResult>>("qrcode_result", {{}});
    ASSERT_EQ(results.size(), 1u) << printed;
    EXPECT_EQ(results[0].text, payload);
    EXPECT_EQ(results[0].det_id, 2);
    EXPECT_EQ(results[0].coords, quad);
    // The crop is widened by a tenth of the field's height on every side.
    const float side = quad[2] - quad[0];
    // The 42-byte payload needs a 29-module code, so the side is (29 + 8) * 6 = 222. The crop then
    // starts at 300 - 22.2 = 277.8 and is 266.4 wide; the tolerances absorb rounding to whole
    // pixels.
    EXPECT_NEAR(results[0].crop_coords[0], quad[0] - 0.1f * side, 1.0f);
    EXPECT_NEAR(results[0].slice_img.cols, 1.2f * side, 2.0f);
    EXPECT_NE(printed.find("key: 1, plate_number"), std::string::npos);
    EXPECT_NE(printed.find("key: 2, qr_code"), std::string::npos);
    EXPECT_NE(printed.find("padding_w padding_h:0.1 0.1"), std::string::npos);

    EXPECT_FALSE(out.has_element("linedetect_result"));
    EXPECT_EQ(in.get_element<std::vector<tesk::OcrResult>>("linedetect_result", {}).size(), 3u);
}

TEST(QrcodeAbility, BinaryPayloadsPassOnAsDecoded) {
    cv::Mat frame(300, 300, CV_8UC3, cv::Scalar(255, 255, 255));
    // The bytes FF and FE never occur in UTF-8, so any text conversion on the way would change the
    // payload and fail the comparison.
    const std::string payload = "raw \xFF\xFE\xC3 bytes";  // not valid UTF-8
    draw_qr(frame, payload, 20, 20, 5);
    cv::Mat grey;
    cv::cvtColor(frame, grey, cv::COLOR_BGR2GRAY);
    QrcodeAbility stage;
    const auto texts = stage.recognize_with_zbar(grey, 4);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(texts[0], payload);
    // The same readable image gives an empty list once the second argument is 0.
    EXPECT_TRUE(stage.recognize_with_zbar(grey, 0).empty());
}

TEST(QrcodeAbility, NothingDecodableAddsNothing) {
    QrStage qr("1");
    cv::Mat blank(200, 200, CV_8UC3, cv::Scalar(255, 255, 255));
    // Copying a cv::Mat shares its pixels, so without clone the damage would be drawn into blank
    // as well.
    cv::Mat damaged = blank.clone();
    std::vector<float> quad = draw_qr(damaged, "damaged", 10, 10, 4);
    cv::rectangle(damaged, cv::Rect(10, 10, 90, 90), cv::Scalar(255, 255, 255), cv::FILLED);  // finder patterns gone
    for (const cv::Mat& frame : {blank, damaged}) {
        PacketData in, out;
        in.set_element<cv::Mat>("direct_output_img", frame);
        in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", {tesk::OcrResult(quad, 2, 0.8f)});
        in.set_element<finance_recg_table>("finance_recg_table", qr_table());
        qr.run(in, out);
        EXPECT_TRUE(out.has_element("qrcode_result"));
        EXPECT_TRUE(out.get_element<std::vector<tesk::OcrResult>>("qrcode_result", {{}}).empty());
    }
    // An empty image, and a field whose crop is degenerate, are passed over.
    PacketData in, out;
    // No image is set in this packet, and eight equal coordinates enclose no area. run still
    // expects status 0.
    in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", {tesk::OcrResult(quad, 2, 0.8f),
                                                                       tesk::OcrResult(std::vector<float>(8, 3.0f), 2, 1)});
    in.set_element<finance_recg_table>("finance_recg_table", qr_table());
    qr.run(in, out);
    EXPECT_TRUE(out.get_element<std::vector<tesk::OcrResult>>("qrcode_result", {{}}).empty());
}

TEST(QrcodeAbility, SwitchedOffReadsAndWritesNothing) {
    // A switch of another JSON type reads as 0 through the integer view; init still succeeds.
    for (const char* tag : {"0", "false", "null", R"("1")", "[1]", R"({"on": 1})"}) {
        QrStage qr(tag);
        EXPECT_FALSE(qr.stage.is_enabled());
        cv::Mat frame(200, 200, CV_8UC3, cv::Scalar(255, 255, 255));
        std::vector<float> quad = draw_qr(frame, "off", 10, 10, 4);
        PacketData in, out;
        in.set_element<cv::Mat>("direct_output_img", frame);
        in.set_element<std::vector<tesk::OcrResult>>("linedetect_result", {tesk::OcrResult(quad, 2, 0.8f)});
        in.set_element<finance_recg_table>("finance_recg_table", qr_table());
        const std::string printed = qr.run(in, out);
        EXPECT_EQ(printed.find("key:"), std::string::npos);
        // A stage that is off leaves the key out altogether, whereas one that is on and finds
        // nothing publishes an empty list.
        EXPECT_FALSE(out.has_element("qrcode_result"));
    }
    EXPECT_TRUE(QrcodeAbility().recognize_with_zbar(cv::Mat(), 4).empty());
    EXPECT_TRUE(QrcodeAbility().recognize_with_zbar(cv::Mat(10, 10, CV_8UC3), 4).empty());
}

}  // namespace
}  // namespace qal_lunvek
