/*
 * Runs the plate recogniser on detected fields whose class is routed to it. init loads the
 * settings and the character table, and pre_process stores the routing table and shares the
 * detection entries. process then crops each routed field, fits it onto a fixed grey canvas, feeds
 * four tensors to the network and decodes the text with its beliefs. It also collects field angles
 * and stores their trimmed mean, and post_process hands both results on. The routing table and the
 * plate table are members, so init and pre_process must run before process.
 */
#include "abilities/linerecgb/linerecgb_ability.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>

#include "abilities/linerecgb/plate_decode.h"
#include "abilities/linerecgb/plate_table.h"
#include "abilities/ocr_public/field_class_lookup.h"
#include "abilities/ocr_public/trimmed_angle.h"
#include "core/abstract_ability/ability_json_config.h"
#include "core/abstract_ability/stage_init.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/i_predictor.h"
#include "core/records/ocr_result.h"
#include "core/utils/bounded_file_reader.h"

namespace qal_lunvek {

const char* const kLinerecgbAbilityName = "linerecgb";
const char* const kLinerecgbAbilityClassName = "LinerecgbAbility";

namespace {

// The canvas size is also the network's input shape. preprocess_recg_img1 repeats it as the
// literals 100.0 and 200.0, which must change along with these constants.
constexpr int kPlateRows = 100;
constexpr int kPlateCols = 200;
// The position grid: 10 row channels then 22 column channels over 10 x 22 cells.
constexpr int kGridRows = 10;
constexpr int kGridCols = 22;
constexpr int kGridChannels = kGridRows + kGridCols;

// A channel below 10 is 1 along the row of its number, and a channel from 10 up is 1 along column
// c - 10; channel 12, for instance, marks column 2. Each cell is thus set in exactly two channels,
// one for its row and one for its column.
void make_position_grid(Tensor& grid) {
    grid.set_tensor<float>({1, kGridChannels, kGridRows, kGridCols});
    // The pointer runs straight through the buffer, so the loops must nest as channel, row, column
    // to match the shape.
    float* v = grid.data<float>();
    for (int c = 0; c < kGridChannels; ++c)
        for (int r = 0; r < kGridRows; ++r)
            for (int k = 0; k < kGridCols; ++k)
                *v++ = (c < kGridRows ? r == c : k == c - kGridRows) ? 1.0f : 0.0f;
    std::cout << "position_encoding_data.size: " << kGridChannels * kGridRows * kGridCols << " " << std::endl;
}

// One-element input with the level of detail {{0, 1}, {0, 1}}.
template <typename T>
void make_scalar_input(Tensor& tensor) {
    tensor.set_tensor<T>({1, 1});
    tensor.data<T>()[0] = T(0);
    tensor.lod = {{0, 1}, {0, 1}};
}

}  // namespace

LinerecgbAbility::LinerecgbAbility()
    : AbstractAbility(kLinerecgbAbilityName), LineRecognizerCommon(kLinerecgbAbilityClassName) {}

int LinerecgbAbility::load_list1(std::string path) {
    std::istringstream in;
    // A failed open returns before the table is touched; init turns the non-zero result into a
    // generic failure.
    if (open_bounded_stream(path, in) != FileReadResult::ok) return QAL_FILE_OPEN_FAILED;
    read_plate_table(in, plate_table);
    return 0;
}

QALStatus LinerecgbAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    QALStatus status = config.load(name, dir, params);
    if (status != QAL_OK) return status;
    const cJSON* entry = config.ipt_entry("_vertical_line_recg_A");
    // Without this entry init still succeeds and reads no table or settings. If the ability is
    // off, process then skips its fields instead of failing.
    if (entry != nullptr) enabled = 1;
    if (!enabled) return QAL_OK;
    const cJSON* block = config.parameter_block("_vertical_line_recg_A");

    // The numbers of these two messages are fixed, whatever the source layout.
    constexpr TableFileMessageNumbers kTableMessages{331, 315};
    std::string table_file;
    status = read_table_file_name(name, block, "plate_table_path", kTableMessages, table_file);
    if (status != QAL_OK) return status;
    if (load_list1(dir + "/" + table_file) != 0) {
        std::cout << "read_table_dict err " << std::endl;
        return QAL_ABILITY_GENERIC_FAILURE;
    }

    status = QAL_OK;
    // Keeps the first failure but lets the remaining reads go ahead, because each argument is
    // evaluated before keep looks at the status.
    auto keep = [&status](QALStatus s) {
        if (status == QAL_OK) status = s;
    };
    keep(json_read_int(name, block, "debug_mode", debug_mode));
    keep(json_read_int(name, block, "refine_punc", refine_punc));
    keep(json_read_int(name, block, "img_norm_hei", img_norm_hei));
    keep(json_read_int(name, block, "max_pad_size", max_pad_size));
    keep(json_read_int(name, block, "color_flag", color_flag));
    keep(json_read_int(name, block, "split_len", split_len));
    keep(json_read_int(name, block, "pooling_num", pooling_num));
    keep(json_read_int(name, block, "cand_num", cand_num));
    keep(json_read_float(name, block, "resize_ratio", resize_ratio));
    keep(json_read_int(name, block, "batch_size", batch_size));
    keep(json_read_int(name, block, "second_recg", second_recg));
    if (status != QAL_OK) return status;
    // Comes last, so it is reached only when the table and every setting have been read
    // successfully.
    return finish_init(dir, params);
}

QALStatus LinerecgbAbility::pre_process(const PacketData& in, PacketData& work) {
    // Kept as a member because process reads it for class names and routing. A packet without the
    // entry gives a default table in place of the one from an earlier packet.
    recg_table = in.get_element<finance_recg_table>("finance_recg_table", finance_recg_table());
    work.share_entry_from(in, "linedetect_result");
    work.share_entry_from(in, "direct_output_img");
    return QAL_OK;
}

cv::Mat LinerecgbAbility::preprocess_recg_img1(cv::Mat crop) {
    // An empty result tells process to skip this one field; it is not treated as an error.
    if (crop.empty() || crop.dims != 2 || crop.rows < 1 || crop.cols < 1 || crop.depth() != CV_8U) return cv::Mat();
    cv::Mat bgr;
    if (crop.channels() == 3) {
        bgr = crop;
    } else if (crop.channels() == 1) {
        cv::cvtColor(crop, bgr, cv::COLOR_GRAY2BGR);
    } else if (crop.channels() == 4) {
        cv::cvtColor(crop, bgr, cv::COLOR_BGRA2BGR);
    } else {
        return cv::Mat();
    }
    cv::Mat canvas(kPlateRows, kPlateCols, CV_8UC3, cv::Scalar::all(0));
    // The smaller ratio marks the side with room to spare. A crop of 50 rows and 400 columns has
    // ratios 0.5 and 2, so it becomes 25 x 200 and is placed from row 37, with black above and
    // below.
    const float row_ratio = static_cast<float>(bgr.rows / 100.0);
    const float col_ratio = static_cast<float>(bgr.cols / 200.0);
    cv::Mat resized;
    if (row_ratio < col_ratio) {
        // Relatively wider than the canvas: full width, centred vertically.
        const int h = std::max(1, static_cast<int>(static_cast<double>(bgr.rows) / bgr.cols * 200.0));
        cv::resize(bgr, resized, cv::Size(kPlateCols, h), 0, 0, cv::INTER_LINEAR);
        const int top = std::abs((kPlateRows - h) / 2);
        // The region already has the size and type of the resized image, so copyTo writes into the
        // canvas and does not allocate a new buffer.
        resized.copyTo(canvas(cv::Rect(0, top, kPlateCols, h)));
    } else {
        // A very narrow crop would truncate to width 0, which cv::resize rejects, so at least one
        // column is kept. The upper bound keeps the region inside the canvas. A square crop
        // becomes 100 x 100 and starts at column 50.
        const int w = std::max(1, std::min(kPlateCols, static_cast<int>(static_cast<double>(bgr.cols) / bgr.rows * 100.0)));
        cv::resize(bgr, resized, cv::Size(w, kPlateRows), 0, 0, cv::INTER_LINEAR);
        const int left = std::abs((kPlateCols - w) / 2);
        resized.copyTo(canvas(cv::Rect(left, 0, w, kPlateRows)));
    }
    cv::Mat grey;
    cv::cvtColor(canvas, grey, cv::COLOR_BGR2GRAY);
    return grey;
}

QALStatus LinerecgbAbility::recognize(const cv::Mat& grey, std::string& text, std::vector<float>& beliefs) {
    Tensor image(0);
    image.set_tensor<float>({1, 1, kPlateRows, kPlateCols});
    float* values = image.data<float>();
    for (int r = 0; r < kPlateRows; ++r) {
        // The row pointer is fetched anew for each row because a Mat may have padding between
        // rows.
        const unsigned char* row = grey.ptr<unsigned char>(r);
        // Centres the grey values without scaling them: 0 becomes -127.5 and 255 becomes 127.5.
        for (int c = 0; c < kPlateCols; ++c) *values++ = static_cast<float>(static_cast<double>(row[c]) - 127.5);
    }
    Tensor length(1);
    // Both one-element inputs carry the value 0 and differ only in element type.
    make_scalar_input<int64_t>(length);
    Tensor zero(2);
    make_scalar_input<float>(zero);
    Tensor grid(3);
    make_position_grid(grid);

    for (const Tensor* input : {&image, &length, &zero, &grid}) {
        // Checking the predictor here also covers the calls below, which are reached only after
        // all four feeds have succeeded.
        if (predictor == nullptr || predictor->feed(*input) != 0) {
            TAV_ERROR("Feed ability \"{}\" error: feed data error", name);
            return QAL_INFERENCE_FAILED;
        }
    }
    if (predictor->predict() != 0) {
        TAV_ERROR("Process ability \"{}\" error: predict error", name);
        return QAL_INFERENCE_FAILED;
    }
    Tensor ids(0);
    Tensor scores(1);
    if (predictor->fetch(ids) != 0 || predictor->fetch(scores) != 0) {
        TAV_ERROR("Feed ability \"{}\" error: fetch data error", name);
        return QAL_INFERENCE_FAILED;
    }
    // The decoder also checks the output shapes, so a network that does not match ends as an
    // inference failure and yields no text.
    if (!decode_plate_outputs(ids, scores, plate_table, text, beliefs)) {
        TAV_ERROR("[{}] plate network outputs are not ids [T, 1] with T scores", name);
        return QAL_INFERENCE_FAILED;
    }
    apply_plate_belief_rule(text, beliefs, belief_threshold);
    return QAL_OK;
}

QALStatus LinerecgbAbility::process(PacketData& work) {
    const std::vector<tesk::OcrResult> no_fields;
    // The fallback list is a named local because the reference below may refer to it for the whole
    // loop.
    const std::vector<tesk::OcrResult>& fields = work.element_or("linedetect_result", no_fields);
    std::vector<tesk::OcrResult> results;
    std::vector<float> angles;
    for (const tesk::OcrResult& field : fields) {
        std::string class_name;
        if (!field_class_name(recg_table, field.det_id, class_name)) continue;
        const auto& routed = recg_table.recgb_classes;
        // Detected fields of other classes are passed over silently and do not appear in the
        // result.
        if (std::find(routed.begin(), routed.end(), class_name) == routed.end()) continue;
        if (!enabled) {
            std::cout << "plate recogniser is off, field skipped" << std::endl;
            continue;
        }
        field_margins(recg_table, class_name);  // echoed only: the slice image already has them

        // The detected fields are const here, so the text and beliefs go into a copy that keeps
        // the field's other data.
        tesk::OcrResult result = field;
        result.crop_coords = result.coords;
        const cv::Mat crop = result.get_slice_img();
        const std::vector<float>& q = result.coords;
        // The angle is that of the edge from the first corner to the second, in radians: (0, 0) to
        // (100, 10) gives about 0.1. It is taken before the crop is checked, so a field without a
        // usable image still counts towards the mean.
        if (recg_table.table_tags.count(class_name) != 0 && q.size() >= 4)
            angles.push_back(std::atan2(q[3] - q[1], q[2] - q[0]));
        if (crop.empty() || crop.rows < 1 || crop.cols < 1) continue;
        const cv::Mat grey = preprocess_recg_img1(crop);
        if (grey.empty()) {
            std::cout << "plate crop is not an 8-bit image of 1, 3 or 4 channels, skipped" << std::endl;
            continue;
        }
        const QALStatus status = recognize(grey, result.text, result.char_probs);
        // An inference failure ends the whole call before any result is stored, whereas an
        // unusable crop costs only its own field.
        if (status != QAL_OK) return status;
        TAV_DEBUG("Recog res : {}", result.text);
        results.push_back(std::move(result));
    }
    // Stored even when the list is empty, so a run without routed fields still produces the entry.
    work.move_element("linerecgb_result", std::move(results));
    work.set_element<float>("linerecgb_thetas", trimmed_mean_angle(angles));
    return QAL_OK;
}

QALStatus LinerecgbAbility::post_process(const PacketData& work, PacketData& out) {
    // The defaults, an empty list and an angle of 0, cover a work packet that lacks these entries.
    out.pass_element<std::vector<tesk::OcrResult>>(work, "linerecgb_result", "linerecgb_result", {});
    out.set_element<float>("linerecgb_thetas", work.get_element<float>("linerecgb_thetas", 0.0f));
    return QAL_OK;
}

}  // namespace qal_lunvek
