#pragma once

#include <map>
#include <string>
#include <vector>

#include <opencv2/core.hpp>

#include "abilities/linedetect/finance_recg_table.h"
#include "abilities/ocr_public/line_recognizer_common.h"
#include "core/abstract_ability/abstract_ability.h"

namespace qal_lunvek {

extern const char* const kLinerecgbAbilityName;

// The "linerecgb" stage, the plate-number recogniser: reads every field that the class table
// routes to it from the field's slice image (cut by the plate-colour stage), letterboxed into a
// 100 x 200 grey image, through a sequence network with four inputs, and maps the decoded ids to
// text through its plate table. On when its parameter entry exists.
//   pre_process:  copies "finance_recg_table", "linedetect_result" and "direct_output_img".
//   process:      one network run per routed field with a usable crop; 16 when the network
//                 fails or returns outputs of another layout (nothing is published then).
//   post_process: out "linerecgb_result" (fields with text, char_probs and everything else as
//                 they came) and "linerecgb_thetas" (trimmed mean angle of the table-class
//                 fields, radians).
// It also carries the members both recognisers share (LineRecognizerCommon: character table and
// table readers, path decoding, width resizing), which its own recognition never reads.
class LinerecgbAbility : public AbstractAbility, public LineRecognizerCommon {
public:
    LinerecgbAbility();
    ~LinerecgbAbility() override = default;

    // 0 (also when the entry is absent: the stage stays off); -1101 when "plate_table_path" is
    // missing, not a string or empty, or a key has the wrong type; -1 when the plate table cannot
    // be read; the base status when the model cannot be loaded.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    QALStatus process(PacketData& work) override;
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    // Adds the plate table file to `plate_table` (malformed lines skipped with a message).
    // 0, or 12 when the file cannot be opened.
    int load_list1(std::string path);
    // The 100 x 200 grey network image: `crop` (8-bit, 1, 3 or 4 channels) scaled to fit with
    // its aspect ratio and centred on black. Empty for an empty crop or another pixel type.
    cv::Mat preprocess_recg_img1(cv::Mat crop);

    bool is_enabled() const { return enabled != 0; }
    const std::map<int, std::string>& get_plate_table() const { return plate_table; }

private:
    // Text and beliefs of one field; 0 or 16.
    QALStatus recognize(const cv::Mat& grey, std::string& text, std::vector<float>& beliefs);

    int enabled = 0;
    finance_recg_table recg_table;
    std::map<int, std::string> plate_table;
    float belief_threshold = 0.35f;
    int debug_mode = 0;
    int refine_punc = 1;
    int max_pad_size = 0;
    int second_recg = 0;
    int batch_size = 0;
    int color_flag = 0;
    int split_len = 6;
    int pooling_num = 3;
    int cand_num = 0;
};

}  // namespace qal_lunvek
