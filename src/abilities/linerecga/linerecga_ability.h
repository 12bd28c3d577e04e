#pragma once

// The general text-line recogniser ("linerecga"): reads every detected field that the class
// table routes to it from the field's slice image, with a sequence network whose outputs are
// the top-K scores and labels per time step, and decodes them into words.
//
// Packet: reads "linedetect_result", "finance_recg_table" and "direct_output_img"; publishes
// "linerecga_result" (the fields' records with text and one probability per word) and
// "linerecga_thetas" (trimmed mean slant of its table fields, radians).

#include <opencv2/core.hpp>

#include <map>
#include <string>
#include <vector>

#include "abilities/linedetect/finance_recg_table.h"
#include "abilities/linerecga/seql_decode_records.h"
#include "abilities/ocr_public/line_recognizer_common.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

extern const char* const kLinerecgaAbilityName;

class LinerecgaAbility : public AbstractAbility, public LineRecognizerCommon {
public:
    // Work record of one field.
    struct LineRecgChnData {
        cv::Mat src_img;
        cv::Mat input_img;
        bool invalid = true;
        bool spare_flag = false;
        std::string model_kind;
        float spare_ratio = 1.1f;
        int input_width = 0;
        std::vector<std::vector<int>> spare_lists_1;
        std::vector<std::vector<int>> spare_lists_2;
        int output_size = 0;
        ocr_seql_decode::SSeqLEngLineRect line_rect;
        ocr_seql_decode::SSeqLEngLineInfor cand_line;
        ocr_seql_decode::SSeqLEngLineInfor result_line;
        tesk::OcrResult spare_record;
    };

    LinerecgaAbility();
    ~LinerecgaAbility() override = default;

    // On only when "ipt_map" holds P + "_vertical_line_recg_C" (else 0, nothing loaded).
    // 0; -1101 for a missing or empty "table_dict_path", a value of the wrong JSON type, or
    // img_norm_hei outside 1..kMaxNormHeight, split_len below 1, resize_ratio not positive,
    // color_flag other than 0 and 1; -1 when the character table cannot be read; the base
    // init's status when the model fails.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    // Copies the class table and the field list into the work packet. 0.
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    // Recognises the fields. 0; 16 when inference fails or its outputs do not match [T, K]
    // (then nothing is written). A recogniser that is off writes an empty list and angle 0.
    QALStatus process(PacketData& work) override;
    using AbstractAbility::process;  // the pre/process/post run over a fresh work packet
    // Publishes "linerecga_result" and "linerecga_thetas". 0.
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    bool is_enabled() const { return enabled != 0; }

    static constexpr int kMaxNormHeight = 1024;

private:
    // Reads and checks the configuration and loads the model: init's status.
    QALStatus read_settings(const std::string& dir, const std::map<std::string, std::string>& params);
    // Recognises one field into `record`; false leaves it out. `status` is set non-zero on an
    // inference failure.
    bool recognise_field(tesk::OcrResult& record, const cv::Mat& crop, QALStatus& status);
    // Fills the network input of `data` and runs the network; scores and labels [T x K].
    QALStatus run_network(LineRecgChnData& data, int input_width, std::vector<float>& scores,
                          std::vector<int>& labels, int& steps, int& beam);
    void decode_line(LineRecgChnData& data, const std::vector<float>& scores, const std::vector<int>& labels,
                     int steps, int beam);

    std::vector<float> scales{1.0f / (0.225f * 255.0f), 1.0f / (0.224f * 255.0f), 1.0f / (0.229f * 255.0f)};
    std::vector<float> offsets{-0.406f / 0.225f, -0.456f / 0.224f, -0.485f / 0.229f};
    int size = 256;
    int enabled = 0;
    finance_recg_table recg_table;
    int debug_mode = 0;
    int refine_punc = 1;
    int max_pad_size = 0;
    int second_recg = 0;
    int batch_size = 0;
    int color_flag = 0;
    int split_len = 6;
    int pooling_num = 3;
    int label_dim = 0;
    int _blank = 0;
    int cand_num = 0;
    bool candidates_added = false;
};

}  // namespace qal_lunvek
