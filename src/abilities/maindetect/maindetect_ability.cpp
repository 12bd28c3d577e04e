/*
 * Finds the main object in the input frame and publishes a straightened crop of it for the stages
 * that follow. pre_process wraps the frame, optionally corrects its colours and prepares the
 * network input; process runs the network; post_process decodes the boxes, chooses one and cuts it
 * out. The source image, the scale and the canvas size travel between the steps in the work
 * packet, so post_process needs the packet that pre_process filled. With main_detect_tag off no
 * network runs and the whole frame is passed on as the main object.
 */
#include "abilities/maindetect/maindetect_ability.h"

#include <algorithm>
#include <cstdio>
#include <iostream>

#include "abilities/maindetect/main_object_selection.h"
#include "core/abstract_ability/init_param_reader.h"
#include "core/abstract_ability/network_step.h"
#include "core/image_process/color_cast_norm.h"
#include "core/image_process/perspective_crop.h"
#include "core/image_process/quad_geometry.h"
#include "core/logger/tav_logger.h"
#include "interface/image_frame.h"

namespace qal_lunvek {

const char* const kMaindetectAbilityName = "maindetect";
const char* const kMaindetectAbilityClassName = "MaindetectAbility";

namespace {

// Side length from a crop edge: double precision, rounded to float, truncated, kept within the
// crop limit so that the conversion is always defined.
int crop_side(double length) {
    // Rounding to float before truncating absorbs tiny errors of the double result: 99.99999999
    // becomes 100 and not 99, while 123.9 still becomes 123.
    const float side = static_cast<float>(length);
    // Written as a negated test so that NaN also ends up as 0.
    if (!(side >= 0.0f)) return 0;
    return static_cast<int>(std::min(side, static_cast<float>(kMaxCropSide)));
}

// Shared exit of post_process for having no usable box, whether none was eligible, the corners are
// incomplete or the crop is degenerate.
QALStatus no_box() {
    std::cout << "===> DEBUG: is_detect_query_card is " << 0 << std::endl;
    return QAL_ABILITY_GENERIC_FAILURE;
}

}  // namespace

MaindetectAbility::MaindetectAbility() : AbstractAbility(kMaindetectAbilityName) {}

QALStatus MaindetectAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    QALStatus status = config.load(name, dir, params);
    if (status != QAL_OK) return status;
    std::cout << config.object_type() << "_vertical_preprocess" << std::endl;
    const cJSON* hook = config.switch_block();
    // The block is required even for a stage that is switched off, because the switch itself is
    // read from it.
    if (hook == nullptr) return QAL_ABILITY_CONFIG_INVALID;

    // The switch block: this stage's switch plus the values it shares with its neighbours.
    InitParamReader reader(name);
    reader.read_switch(hook, "color_norm_tag", color_norm_tag, nullptr, false);
    reader.read_switch(hook, "main_detect_tag", main_detect_tag, nullptr, false);
    reader.read_switch(hook, "main_classify_tag", main_classify_tag, nullptr, false);
    reader.read_switch(hook, "vertical_risk_detect_tag", vertical_risk_detect_tag, nullptr, false);
    reader.read_int(hook, "query_card_type", query_card_type, nullptr, false);
    reader.read_float(hook, "expand_ratio_x_main", expand_ratio_x_main, nullptr, false);
    reader.read_float(hook, "expand_ratio_y_main", expand_ratio_y_main, nullptr, false);
    reader.read_float(hook, "expand_ratio_x_risk", expand_ratio_x_risk, nullptr, false);
    reader.read_float(hook, "expand_ratio_y_risk", expand_ratio_y_risk, nullptr, false);
    // One check covers the whole series of reads above, since the reader carries their status.
    if (reader.status() != QAL_OK) return reader.status();
    // Without detection the model is not loaded. The stage still has work to do, as the later
    // steps hand the frame on.
    if (!main_detect_tag) return QAL_OK;

    const cJSON* block = config.parameter_block("_vertical_main_detect");
    if (block == nullptr) return QAL_ABILITY_CONFIG_INVALID;

    status = read_east_detector_config(name, reader, block,
                                       {true, true, "target_longer_size must be larger than {}",
                                        "target_longer_size must to be divisible by {}"},
                                       detector);
    if (status != QAL_OK) return status;
    return finish_init(dir, params, false);
}

QALStatus MaindetectAbility::pre_process(const PacketData& in, PacketData& work) {
    const std::vector<ImageFrame> frames = in.get_element<std::vector<ImageFrame>>("input_frames", {});
    if (frames.empty()) return QAL_NO_INPUT_FRAME;
    const ImageFrame& frame = frames.front();
    if (frame.data == nullptr || frame.width < 1 || frame.height < 1) {
        std::cout << "invalid input frame: empty image" << std::endl;
        return QAL_IMAGE_TOO_SMALL;
    }
    if (frame.format != PIXEL_FORMAT_BGR) {
        TAV_ERROR("[{}] input frame must be BGR, got format {}", name, static_cast<int>(frame.format));
        return QAL_BAD_ARGUMENT;
    }
    // Wraps the frame's pixels without copying them, so with colour correction off the buffer must
    // stay valid for as long as src_image is used. The step of width * 3 bytes requires rows
    // without padding: a width of 101 means 303 bytes per row.
    cv::Mat image(frame.height, frame.width, CV_8UC3, frame.data, static_cast<size_t>(frame.width) * 3);
    if (color_norm_tag) {
        // The frame belongs to the caller: correct a private copy.
        image = image.clone();
        color_norm_general(image);
    }
    work.set_element<cv::Mat>("src_image", image);
    if (!main_detect_tag) return QAL_OK;

    return buffers.prepare(image, detector, true, work);
}

QALStatus MaindetectAbility::process(PacketData& work) {
    if (!main_detect_tag) return QAL_OK;
    return buffers.run(name, predictor, work);
}

QALStatus MaindetectAbility::post_process(const PacketData& work, PacketData& out) {
    const cv::Mat source = work.get_element<cv::Mat>("src_image", cv::Mat());
    // Published before detection is evaluated, so the source image is in the output even when no
    // box is found.
    out.set_element<cv::Mat>("src_image", source);
    if (!main_detect_tag) {
        out.set_element<cv::Mat>("maindetect_output_img", source);
        return QAL_OK;
    }
    const cv::Size canvas = buffers.canvas_size(work);
    std::vector<tesk::OcrResult> boxes;
    const QALStatus decoded =
        decode_east_outputs(stored_tensor(work, "output0_data"),
                            stored_tensor(work, "output1_data"), buffers.scale(work), canvas.height,
                            canvas.width,
                            detector.decode_param(), boxes, buffers.decode_scratch());
    if (decoded != QAL_OK) return decoded;
    std::printf("===> detected_result_out: %d\n", static_cast<int>(boxes.size()));
    std::fflush(stdout);

    // With main_classify_tag on, the detector's class is not compared with query_card_type here;
    // the mainclassify stage makes that comparison on the requests it takes part in.
    const int chosen = select_main_object(boxes, main_classify_tag, query_card_type);
    if (chosen < 0) return no_box();
    const tesk::OcrResult& box = boxes[static_cast<size_t>(chosen)];
    const std::vector<float>& q = box.coords;
    // Four corners as x, y pairs are needed, because the code below reads up to q[7].
    if (q.size() < 8) return no_box();

    // The width is the edge from corner 0 to corner 1, the height the edge from corner 0 to corner
    // 3. Corners (10,20), (110,20), (110,70), (10,70) give 100 by 50.
    const int width = crop_side(std::hypot(static_cast<double>(q[2]) - q[0], static_cast<double>(q[3]) - q[1]));
    const int height = crop_side(std::hypot(static_cast<double>(q[6]) - q[0], static_cast<double>(q[7]) - q[1]));
    cv::Mat cropped;
    const cv::Mat transform = crop(source, q, cropped, height, width);
    cv::Mat inverse;
    // With DECOMP_LU, cv::invert returns 0 for a singular matrix, so a collapsed box is refused
    // here, before any crop element is published.
    if (cropped.empty() || transform.empty() || !cv::invert(transform, inverse, cv::DECOMP_LU)) {
        std::cout << "===> degenerate main object box" << std::endl;
        return no_box();
    }
    const int dir = get_origin_dir(q);
    std::cout << "image_direct:" << dir << std::endl;
    out.set_element<int>("maindetect_image_direct", dir);
    out.set_element<cv::Mat>("maindetect_output_img", cropped);
    out.set_element<cv::Mat>("maindetect_output_img_pers_matrix_inv", inverse);

    // The risk crop is an extra: if it fails, the stage still succeeds and its two elements are
    // not set by this call, so readers must cope with their absence. It is cut from the source
    // image with its own expansion ratios, not from the crop above.
    if (vertical_risk_detect_tag) {
        cv::Mat risk;
        cv::Mat risk_inverse;
        if (get_warpped_image(risk, risk_inverse, source, box, expand_ratio_x_risk, expand_ratio_y_risk, dir) == 0) {
            out.set_element<cv::Mat>("maindetect_warpped_image_risk", risk);
            out.set_element<cv::Mat>("maindetect_pers_matrix_inv_risk", risk_inverse);
        } else {
            TAV_WARN("[{}] risk crop of the main object failed", name);
        }
    }
    return QAL_OK;
}

}  // namespace qal_lunvek
