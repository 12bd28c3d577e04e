#pragma once

// Members both line recognisers carry: their character table and the readers of their table
// files, a greedy label-path decoder, the pooled-length calculation and the fixed-height
// resizing of a field crop. A recogniser derives from this next to AbstractAbility.

#include <opencv2/core.hpp>

#include <map>
#include <string>
#include <vector>

#include "core/records/ocr_result.h"

namespace qal_lunvek {

class LineRecognizerCommon {
public:
    // `owner` names the recogniser in log lines.
    explicit LineRecognizerCommon(const char* owner) : owner_name(owner) {}

    // The size after `count` halvings rounded up; count < 1: unchanged.
    static int loop_pool_size(int size, int count);
    // Collapses a greedy path in place: blanks removed, repeats merged unless a blank separates
    // them; each kept label keeps the score of the first step of its run. Only the positions that
    // both lists hold are read. Returns 0.
    static int path_elimination(std::vector<int>& labels, std::vector<float>& scores, int blank);
    // Concatenated table texts of the labels; a label the table lacks adds an empty entry.
    static std::string path_to_string(const std::vector<int>& labels, std::map<int, std::string>& table);
    // result.text and result.char_probs from a collapsed copy of the path. Returns 0.
    static int extract_word_infor(std::vector<int> labels, std::vector<float> scores, int blank,
                                  std::map<int, std::string>& table, tesk::OcrResult& result);

    // Character table: lines "code index text"; label index + 1 gets the text and the code.
    // Lines without two integers, or with a negative index, are skipped. When the table ends
    // with exactly 95 entries, label 94 becomes " ". 0; 12 when the file cannot be opened.
    int read_table_dict(std::string path);
    // Margin table: lines "name x y"; incomplete lines are skipped. 0; 12 when unreadable.
    int read_expand_dict(std::string path);
    // Appends every non-empty line to class_tables. 0 (also for an empty path); 12 when the file
    // cannot be opened.
    int read_class_tables_dict(std::string path);

    // Scales an 8-bit crop to the network height img_norm_hei: a three-channel source to exactly
    // width x img_norm_hei (bilinear); a one-channel source to img_norm_hei rows keeping its
    // aspect with the width times resize_ratio, widened to at least img_norm_hei columns.
    // 0; -1 for another channel count, an empty source, or a width or height below 1.
    int resize_image_width(cv::Mat source, cv::Mat& destination, int width);

    std::map<int, std::string> char_table;
    std::map<int, int> char_code_table;
    std::map<std::string, std::vector<float>> expand_dict;
    std::vector<std::string> class_tables;
    int img_norm_hei = 0;
    float resize_ratio = 1.1f;

protected:
    const char* owner_name;
};

}  // namespace qal_lunvek
