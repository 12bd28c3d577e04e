/*
 * Reads the text of the detected fields routed to it and publishes a record for each field it
 * could read, plus a mean slant. init loads the settings, character table and model; pre_process
 * stores the class table in a member, so it has to run before process. For each field,
 * recognise_field passes the crop to run_network, which scales it and fetches the top-K outputs,
 * and then to decode_line, which splits these into words. An unsuitable crop is only left out,
 * while an inference failure ends the whole run.
 */
#include "abilities/linerecga/linerecga_ability.h"

#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <iostream>
#include <tuple>

#include "abilities/linerecga/beam_word_split.h"
#include "abilities/linerecga/line_word_decode.h"
#include "abilities/linerecga/linerecga_field_geometry.h"
#include "abilities/ocr_public/trimmed_angle.h"
#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/linerecga/top_k_output.h"
#include "abilities/linerecga/word_candidates.h"
#include "core/abstract_ability/ability_json_config.h"
#include "core/logger/tav_logger.h"
#include "core/predictor/i_predictor.h"
#include "core/predictor/tensor.h"

namespace qal_lunvek {

const char* const kLinerecgaAbilityName = "linerecga";
const char* const kLinerecgaAbilityClassName = "LinerecgaAbility";

using ocr_seql_decode::SSeqLEngRect;
using ocr_seql_decode::SSeqLEngWordInfor;

namespace {

// The values behind a tuple of references, for putting them back later.
template <typename... T>
std::tuple<T...> values_of(const std::tuple<T&...>& refs) {
    // The conversion to std::tuple<T...> copies each value. Keeping the tuple of references
    // instead would follow later changes, and there would be nothing to put back.
    return refs;
}

// The model-kind text handed to the line decoding is this prefix and the field's model kind.
const char* const kModelKindPrefix = "row_v3_";

bool contains(const std::vector<std::string>& names, const std::string& name) {
    return std::find(names.begin(), names.end(), name) != names.end();
}

// Later steps divide by the row count, so an image without rows must stop here. OpenCV sets rows
// and cols to -1 for a matrix of more than two dimensions, which is refused too.
bool holds_pixels(const cv::Mat& image) {
    return image.data != nullptr && image.total() != 0 && image.rows >= 1 && image.cols >= 1;
}

// An 8-bit crop with `channels` channels (1 or 3) from a grey, BGR or BGRA crop; false for any
// other crop.
bool convert_crop(const cv::Mat& crop, int channels, cv::Mat& out) {
    if (crop.depth() != CV_8U) return false;
    const int have = crop.channels();
    if (have == channels) {
        // No conversion is needed, so out shares its pixels with the crop; writing into out would
        // change the crop.
        out = crop;
        return true;
    }
    if (channels == 3 && have == 1) cv::cvtColor(crop, out, cv::COLOR_GRAY2BGR);
    else if (channels == 3 && have == 4) cv::cvtColor(crop, out, cv::COLOR_BGRA2BGR);
    else if (channels == 1 && have == 3) cv::cvtColor(crop, out, cv::COLOR_BGR2GRAY);
    else if (channels == 1 && have == 4) cv::cvtColor(crop, out, cv::COLOR_BGRA2GRAY);
    else return false;
    return true;
}

}  // namespace

LinerecgaAbility::LinerecgaAbility() : AbstractAbility(kLinerecgaAbilityName), LineRecognizerCommon(kLinerecgaAbilityClassName) {}

QALStatus LinerecgaAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    // The settings count only once every check has passed: a refused init leaves the earlier ones.
    const auto settings = [this] {
        // read_settings writes straight into the members, so a setting it assigns must be listed
        // here, or a refused init would leave the new value behind.
        return std::tie(enabled, debug_mode, refine_punc, img_norm_hei, max_pad_size, color_flag, split_len,
                        pooling_num, cand_num, resize_ratio, batch_size, second_recg);
    };
    const auto before = values_of(settings());
    const QALStatus status = read_settings(dir, params);
    // Assigning to the tuple of references writes the saved values back into the members.
    if (status != QAL_OK) settings() = before;
    return status;
}

QALStatus LinerecgaAbility::read_settings(const std::string& dir, const std::map<std::string, std::string>& params) {
    AbilityJsonConfig config;
    QALStatus status = config.load(name, dir, params);
    if (status != QAL_OK) return status;
    // Any entry switches the recogniser on; one without a parameter object then fails below.
    if (config.ipt_entry("_vertical_line_recg_C") != nullptr) enabled = 1;
    // Being switched off counts as success: the return comes before the table and model are
    // touched, so their files need not exist.
    if (enabled == 0) return QAL_OK;
    const cJSON* block = config.parameter_block("_vertical_line_recg_C");

    // The numbers of these two messages are fixed, whatever the source layout.
    constexpr TableFileMessageNumbers kTableMessages{310, 292};
    std::string table_path;
    status = read_table_file_name(name, block, "table_dict_path", kTableMessages, table_path);
    if (status != QAL_OK) return status;
    if (read_table_dict(dir + "/" + table_path) != 0) {
        std::cout << "read_table_dict err " << std::endl;
        return QAL_ABILITY_GENERIC_FAILURE;
    }

    // Pairs each key with the member it fills. Reading stops at the first failure with the earlier
    // members already overwritten; init then restores them.
    const std::pair<const char*, int*> int_keys[] = {
        {"debug_mode", &debug_mode}, {"refine_punc", &refine_punc}, {"img_norm_hei", &img_norm_hei},
        {"max_pad_size", &max_pad_size}, {"color_flag", &color_flag}, {"split_len", &split_len},
        {"pooling_num", &pooling_num}, {"cand_num", &cand_num}};
    for (const auto& key : int_keys) {
        status = json_read_int(name, block, key.first, *key.second);
        if (status != QAL_OK) return status;
    }
    status = json_read_float(name, block, "resize_ratio", resize_ratio);
    if (status == QAL_OK) status = json_read_int(name, block, "batch_size", batch_size);
    if (status == QAL_OK) status = json_read_int(name, block, "second_recg", second_recg);
    if (status != QAL_OK) return status;

    // Values that would divide by zero or leave the network input unfilled.
    if (img_norm_hei < 1 || img_norm_hei > kMaxNormHeight) {
        TAV_ERROR("[{}] Init ability failed, img_norm_hei {} must lie in 1..{}", name, img_norm_hei, kMaxNormHeight);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (split_len < 1) {
        TAV_ERROR("[{}] Init ability failed, split_len {} must be at least 1", name, split_len);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    // Infinity would pass the > 0 test, so isfinite has to refuse it; NaN fails both.
    if (!(std::isfinite(resize_ratio) && resize_ratio > 0.0f)) {
        TAV_ERROR("[{}] Init ability failed, resize_ratio {} must be a positive number", name, resize_ratio);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (color_flag != 0 && color_flag != 1) {
        TAV_ERROR("[{}] Init ability failed, color_flag {} must be 0 (grey) or 1 (colour)", name, color_flag);
        return QAL_ABILITY_CONFIG_INVALID;
    }
    // Runs last, so the checks above have passed before it is called. Its failure also makes init
    // restore the earlier settings.
    return finish_init(dir, params);
}

// The class table goes into recg_table rather than into work, so process uses the table of the
// latest pre_process call. Without a table in the packet it is replaced by a default one.
QALStatus LinerecgaAbility::pre_process(const PacketData& in, PacketData& work) {
    recg_table = in.get_element<finance_recg_table>("finance_recg_table", finance_recg_table());
    work.pass_element<std::vector<tesk::OcrResult>>(in, "linedetect_result", "linedetect_result", {});
    work.set_element("direct_output_img", in.get_element<cv::Mat>("direct_output_img", cv::Mat()));
    return QAL_OK;
}

// The defaults, an empty list and angle 0, stand in when process has written nothing.
QALStatus LinerecgaAbility::post_process(const PacketData& work, PacketData& out) {
    out.pass_element<std::vector<tesk::OcrResult>>(work, "linerecga_result", "linerecga_result", {});
    out.set_element("linerecga_thetas", work.get_element<float>("linerecga_thetas", 0.0f));
    return QAL_OK;
}

QALStatus LinerecgaAbility::process(PacketData& work) {
    std::vector<tesk::OcrResult> records =
        work.get_element<std::vector<tesk::OcrResult>>("linedetect_result", std::vector<tesk::OcrResult>());
    std::vector<tesk::OcrResult> results;
    std::vector<float> angles;
    // Switched off (or no model): the fields routed here are skipped.
    const bool ready = enabled != 0 && predictor != nullptr;
    if (!ready && !records.empty()) TAV_DEBUG("[{}] recogniser is off, {} fields skipped", name, records.size());

    // When the recogniser is not ready the loop body never runs, yet the code after it still
    // publishes an empty result list.
    for (size_t i = 0; ready && i < records.size(); ++i) {
        tesk::OcrResult& r = records[i];
        // det_id counts from 1, so id 1 is class_names[0]. The test for values below 1 must come
        // before the cast, since a negative id would turn into a huge unsigned number.
        if (r.det_id < 1 || static_cast<size_t>(r.det_id) > recg_table.class_names.size()) {
            std::cout << "key: " << r.det_id << ", (no such class)" << std::endl;
            continue;
        }
        const std::string& class_name = recg_table.class_names[static_cast<size_t>(r.det_id) - 1];
        std::cout << "key: " << r.det_id << ", " << class_name << std::endl;
        if (!contains(recg_table.recga_classes, class_name)) continue;

        // The slice image already carries the class margins; they are only reported here.
        expand_ratio_vector margins;
        auto margin = recg_table.expand_ratios.find(class_name);
        if (margin != recg_table.expand_ratios.end()) margins = margin->second;
        std::cout << "padding_w padding_h:" << margins.expand_ratio_x << " " << margins.expand_ratio_y << std::endl;

        r.crop_coords = r.coords;
        const cv::Mat crop = r.get_slice_img();
        // Slant of the edge from the first to the second point: (10, 20) to (110, 30) gives
        // atan2(10, 100), about 0.1 radians. This comes before the pixel check, so a table field
        // with an empty crop still counts. A non-finite angle is dropped because it would spoil
        // the mean.
        if (recg_table.table_tags.count(class_name) != 0 && r.coords.size() >= 4) {
            const float angle = atan2f(r.coords[3] - r.coords[1], r.coords[2] - r.coords[0]);
            if (std::isfinite(angle)) angles.push_back(angle);
        }
        if (!holds_pixels(crop)) continue;

        QALStatus status = QAL_OK;
        // False with status OK leaves out just this field. Any other status returns at once, and
        // the results gathered so far are not published.
        const bool recognised = recognise_field(r, crop, status);
        if (status != QAL_OK) return status;
        if (recognised) results.push_back(r);
    }

    work.move_element("linerecga_result", std::move(results));
    work.set_element("linerecga_thetas", trimmed_mean_angle(angles));
    return QAL_OK;
}

bool LinerecgaAbility::recognise_field(tesk::OcrResult& record, const cv::Mat& crop, QALStatus& status) {
    status = QAL_OK;
    LineRecgChnData data;
    // A 100 x 50 crop scales to a width of about 64 and is read. One 10 wide and 100 high gives 3
    // and one 4000 x 40 about 3200, so both are left out before the network runs.
    const int scaled = linerecga_scaled_width(crop.cols, crop.rows);
    if (scaled < kMinScaledWidth || scaled > kMaxScaledWidth) return false;
    data.invalid = false;

    SSeqLEngRect rect;
    rect.wid = crop.cols;
    rect.hei = crop.rows;
    data.line_rect.rect_vec.push_back(rect);
    int left = 0;
    int top = 0;
    int right = 0;
    int bottom = 0;
    ocr_seql_decode::cal_line_range(data.line_rect, left, top, right, bottom);
    // right and bottom are inclusive, hence the + 1 in the sizes below.
    data.cand_line.left = left;
    data.cand_line.top = top;
    data.cand_line.wid = right - left + 1;
    data.cand_line.hei = bottom - top + 1;
    data.src_img = crop;
    // Both images share the crop's pixels for now; run_network replaces input_img with the scaled
    // image, and decode_line later reads its size.
    data.input_img = crop;

    // A 333 x 50 crop has aspect 6.66, which gives 213 and, rounded down to a multiple of 4, 212.
    const int input_width = linerecga_input_width(crop.cols, crop.rows);
    data.input_width = input_width;
    std::vector<float> scores;
    std::vector<int> labels;
    int steps = 0;
    int beam = 0;
    status = run_network(data, input_width, scores, labels, steps, beam);
    if (status != QAL_OK) return false;
    if (data.invalid) return false;  // the crop could not be turned into a network input

    if (debug_mode != 0) {
        for (size_t j = 0; j < labels.size(); j += 10) {
            const float label_value = static_cast<float>(labels[j]);
            if (label_value == static_cast<float>(_blank)) continue;
            auto entry = char_table.find(labels[j]);
            std::cout << "label :" << label_value << std::endl;
            std::cout << "score 0:" << scores[j] << std::endl;
            std::cout << "word:" << (entry != char_table.end() ? entry->second : std::string()) << std::endl;
        }
    }
    decode_line(data, scores, labels, steps, beam);

    // The candidate line after candidate completion is the result; the decoded line's word
    // selection does not reach it.
    data.result_line = data.cand_line;
    std::string text;
    std::vector<float> probs;
    // Text and probabilities grow together, so char_probs has one entry per word, even for a word
    // of several characters.
    for (const SSeqLEngWordInfor& word : data.result_line.word_vec) {
        text += word.word_str;
        probs.push_back(static_cast<float>(word.score));
    }
    data.result_line.line_str = text;
    std::cout << "line text: " << text << std::endl;
    if (debug_mode != 0) std::cout << "LineRecgChnRowNVKV3Ipt res :" << text << std::endl;
    record.text = text;
    record.char_probs = probs;
    TAV_DEBUG("Recog res : {}", record.text);
    return true;
}

// Reports trouble in two ways: a crop that cannot be converted or resized sets data.invalid and
// returns OK, while a failure of the predictor or its outputs returns QAL_INFERENCE_FAILED.
// predictor must not be null, which process has checked.
QALStatus LinerecgaAbility::run_network(LineRecgChnData& data, int input_width, std::vector<float>& scores,
                                        std::vector<int>& labels, int& steps, int& beam) {
    const bool colour = color_flag != 0;
    cv::Mat source;
    if (!convert_crop(data.src_img, colour ? 3 : 1, source)) {
        data.invalid = true;
        return QAL_OK;
    }
    // Both modes scale the crop to W x img_norm_hei, so the whole line reaches the network (the
    // fixed-height resize of resize_image_width's one-channel branch widens the line by
    // resize_ratio, and the input would cut its right end off).
    if (colour) {
        if (resize_image_width(source, data.input_img, input_width) != 0) {
            data.invalid = true;
            return QAL_OK;
        }
    } else {
        cv::resize(source, data.input_img, cv::Size(input_width, img_norm_hei), 0, 0, cv::INTER_LINEAR);
    }
    const cv::Mat& image = data.input_img;
    const int planes = colour ? 3 : 1;
    // The tensor takes its shape from the resized image itself, so the loops below fit whatever
    // size the resize produced.
    const int height = image.rows;
    const int width = image.cols;

    Tensor input(0);
    input.set_tensor<float>({1, planes, height, width});
    float* values = input.data<float>();
    const size_t plane_size = static_cast<size_t>(height) * static_cast<size_t>(width);
    // Turns interleaved pixels into one plane per channel, keeping the channel order. In an 80 x
    // 32 colour image, channel 1 of the pixel at x 2, y 1 is byte 7 of its row and goes to index
    // 2560 + 80 + 2 = 2642.
    for (int c = 0; c < planes; ++c) {
        float* plane = values + static_cast<size_t>(c) * plane_size;
        for (int y = 0; y < height; ++y) {
            const unsigned char* row = y < image.rows ? image.ptr<unsigned char>(y) : nullptr;
            for (int x = 0; x < width; ++x) {
                const bool inside = row != nullptr && x < image.cols;
                const double p = inside ? row[static_cast<size_t>(x) * static_cast<size_t>(planes) + static_cast<size_t>(c)] : 0.0;
                // Colour values 0..255 map to -1..1, grey ones to -127.5..127.5.
                plane[static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)] =
                    colour ? static_cast<float>((p / 255.0 - 0.5) * 2.0) : static_cast<float>(inside ? p - 127.5 : 0.0);
            }
        }
    }

    // Feeding, predicting and fetching depend on each other in this order, so the first failure
    // ends the call.
    if (predictor->feed(input) != 0) {
        TAV_ERROR("Feed ability \"{}\" error: feed data error", name);
        return QAL_INFERENCE_FAILED;
    }
    if (predictor->predict() != 0) {
        TAV_ERROR("Process ability \"{}\" error: predict error", name);
        return QAL_INFERENCE_FAILED;
    }
    Tensor score_out(0);
    Tensor label_out(1);
    if (predictor->fetch(score_out) != 0 || predictor->fetch(label_out) != 0) {
        TAV_ERROR("Feed ability \"{}\" error: fetch data error", name);
        return QAL_INFERENCE_FAILED;
    }

    // Also sets steps and beam, which decode_line needs to find its way through the flat arrays.
    if (!read_top_k_outputs(score_out, label_out, scores, labels, steps, beam)) {
        TAV_ERROR("Process ability \"{}\" error: network outputs do not match scores and labels [T, K]", name);
        return QAL_INFERENCE_FAILED;
    }
    data.output_size = steps * beam;
    return QAL_OK;
}

// Builds one word for the whole line, splits it into single words and completes these with
// candidates. data must be fresh for the field, because words are appended to cand_line and
// line_word_decode appends to result_line.
void LinerecgaAbility::decode_line(LineRecgChnData& data, const std::vector<float>& scores,
                                   const std::vector<int>& labels, int steps, int beam) {
    std::cout << "K: " << beam << " blank: " << _blank << " label_dim: " << label_dim << std::endl;
    SSeqLEngWordInfor line_word;
    extract_word_infor_beam(scores, labels, beam, steps * beam, line_word, char_table, _blank, "", "");
    // front() needs at least one rectangle; recognise_field has added the one that covers the
    // crop.
    const SSeqLEngRect& rect = data.line_rect.rect_vec.front();
    line_word.left = rect.left;
    line_word.top = rect.top;
    line_word.wid = rect.wid;
    line_word.hei = rect.hei;
    // The box above is in pixels of the crop, while these two give the size of the scaled network
    // input.
    line_word.input_wid = data.input_img.cols;
    line_word.input_hei = data.input_img.rows;
    const std::string model_kind = kModelKindPrefix + data.model_kind;
    std::cout << "model kind: " << model_kind << std::endl;

    WordList words;
    // The braces wrap the line and its step count, output count and labels into lists of one, as
    // the splitter takes several lines at once.
    split_to_one_word_beam_vit_small({line_word}, {steps}, {steps * beam}, {labels}, words, resize_ratio, char_table,
                                     _blank, split_len, char_code_table);
    data.cand_line.word_vec.insert(data.cand_line.word_vec.end(), words.begin(), words.end());
    ocr_seql_decode::remove_duplicate_word(data.cand_line.word_vec);
    // Sorting comes after duplicate removal and before the candidates are added, so
    // add_word_candidate_beam receives the words already sorted.
    std::sort(data.cand_line.word_vec.begin(), data.cand_line.word_vec.end(), ocr_seql_decode::leftSeqLWordRectFirst);
    add_word_candidate_beam(data.cand_line.word_vec, char_table, char_code_table, label_dim, cand_num, beam);
    candidates_added = true;
    // The first true limits duplicate suppression to words of equal text, the second turns the
    // score filter off. cand_line is only read here, so a rejected line empties result_line and
    // leaves the candidate words intact for recognise_field.
    line_word_decode(data.cand_line, data.result_line, true, true, model_kind);
}

}  // namespace qal_lunvek
