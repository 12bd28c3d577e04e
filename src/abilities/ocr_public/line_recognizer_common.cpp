/*
 * Loads a line recogniser's text tables, turns a label path into text with per-character scores,
 * and brings a crop to the network's height. The readers add to the member tables without clearing
 * them, so a second file extends or overwrites the first. Decoding is static and works on whatever
 * table the caller passes: extract_word_infor collapses the path first and then looks up the
 * labels that remain.
 */
#include "abilities/ocr_public/line_recognizer_common.h"

#include <opencv2/core/core_c.h>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <climits>
#include <sstream>

#include "abilities/linerecga/seql_decode_utils.h"
#include "abilities/linerecga/word_char_class.h"
#include "core/logger/tav_logger.h"
#include "core/utils/bounded_file_reader.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

// Table lines may come from files written on another system.
void strip_carriage_return(std::string& line) {
    if (!line.empty() && line.back() == '\r') line.pop_back();
}

}  // namespace

int LineRecognizerCommon::loop_pool_size(int size, int count) { return qal_lunvek::loop_pool_size(size, count); }

int LineRecognizerCommon::path_elimination(std::vector<int>& labels, std::vector<float>& scores, int blank) {
    const size_t n = std::min(labels.size(), scores.size());
    // The path is cut to the shorter list so that a position returned here is valid in both. With
    // blank 0, the path 3 3 0 3 keeps positions 0 and 3, giving labels 3 3.
    const std::vector<int> path(labels.begin(), labels.begin() + static_cast<std::ptrdiff_t>(n));
    std::vector<int> out_labels;
    std::vector<float> out_scores;
    for (size_t i : collapsed_positions(path, blank)) {
        out_labels.push_back(labels[i]);
        out_scores.push_back(scores[i]);
    }
    labels.swap(out_labels);
    scores.swap(out_scores);
    return 0;
}

std::string LineRecognizerCommon::path_to_string(const std::vector<int>& labels, std::map<int, std::string>& table) {
    std::string text;
    // operator[] inserts an empty text for an unknown label, which is why the table is not const
    // and may grow while decoding.
    for (int label : labels) text += table[label];
    return text;
}

int LineRecognizerCommon::extract_word_infor(std::vector<int> labels, std::vector<float> scores, int blank,
                                             std::map<int, std::string>& table, tesk::OcrResult& result) {
    path_elimination(labels, scores, blank);
    result.text = path_to_string(labels, table);
    result.char_probs = scores;
    return 0;
}

int LineRecognizerCommon::read_table_dict(std::string path) {
    std::istringstream in;
    if (open_bounded_stream(path, in) != FileReadResult::ok) {
        TAV_ERROR("[{}] Could not open character table \"{}\"", owner_name, path);
        return 12;
    }
    std::string line;
    while (std::getline(in, line)) {
        strip_carriage_return(line);
        std::istringstream fields(line);
        long long code = 0;
        long long index = 0;
        if (!(fields >> code >> index)) continue;
        // Index INT_MAX is refused because the label is index + 1 and must still fit an int.
        if (index < 0 || index >= INT_MAX || code < INT_MIN || code > INT_MAX) continue;
        std::string text;
        fields >> text;  // a line that ends after the index has an empty text
        // The line "65 0 A" gives label 1 the text "A" and the code 65; no line can produce label
        // 0.
        const int label = static_cast<int>(index) + 1;
        char_table[label] = text;
        char_code_table[label] = static_cast<int>(code);
    }
    // A 95-character table is printable ASCII without its space; label 94 carries the space.
    if (char_table.size() == 95) char_table[94] = " ";
    return 0;
}

int LineRecognizerCommon::read_expand_dict(std::string path) {
    std::istringstream in;
    if (open_bounded_stream(path, in) != FileReadResult::ok) {
        TAV_ERROR("[{}] Could not open margin table \"{}\"", owner_name, path);
        return 12;
    }
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string name;
        float x = 0.0f;
        float y = 0.0f;
        if (!(fields >> name >> x >> y)) continue;
        // A repeated name replaces the earlier margins.
        expand_dict[name] = {x, y};
    }
    return 0;
}

int LineRecognizerCommon::read_class_tables_dict(std::string path) {
    if (path.empty()) return 0;
    std::istringstream in;
    if (open_bounded_stream(path, in) != FileReadResult::ok) {
        TAV_ERROR("[{}] Could not open class table \"{}\"", owner_name, path);
        return 12;
    }
    std::string line;
    while (std::getline(in, line)) {
        replace_all(line, "\n", "");
        if (!line.empty()) class_tables.push_back(line);
    }
    return 0;
}

int LineRecognizerCommon::resize_image_width(cv::Mat source, cv::Mat& destination, int width) {
    if (source.empty() || source.depth() != CV_8U || img_norm_hei < 1) return -1;
    if (source.channels() == 3) {
        if (width < 1) return -1;
        cv::resize(source, destination, cv::Size(width, img_norm_hei), 0, 0, cv::INTER_LINEAR);
        return 0;
    }
    if (source.channels() != 1) return -1;
    // The header points at the pixels of `source` without copying them; the by-value cv::Mat keeps
    // them alive during the call. This path does not use `width`.
    IplImage header = cvIplImage(source);
    IplImage* src = &header;
    IplImage* resized = nullptr;
    ocr_seql_decode::resize_image_to_fix_height(src, resized, img_norm_hei, resize_ratio);
    if (resized == nullptr) return -1;
    ocr_seql_decode::extend_slim_image(resized, 1.0f);
    // The true argument makes a deep copy. Without it `destination` would point at pixels that the
    // next line frees.
    destination = cv::cvarrToMat(resized, true);
    cvReleaseImage(&resized);
    return 0;
}

}  // namespace qal_lunvek
