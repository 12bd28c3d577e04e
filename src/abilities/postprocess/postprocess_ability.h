#pragma once

// The last stage: files the recognisers' results under field names in one key/value record, runs
// the document type's configured rule steps over it and hands the record to the engine as a
// one-element list under "ZazavezazResponsePlate".

#include <opencv2/core.hpp>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "abilities/linedetect/finance_recg_table.h"
#include "abilities/postprocess/postprocess_step_file.h"
#include "core/abstract_ability/abstract_ability.h"
#include "core/records/ocr_result.h"

namespace qal_lunvek {

extern const char* const kPostprocessAbilityName;

class PostprocessAbility : public AbstractAbility {
public:
    using single_func_params = postprocess_step_params;
    // A rule: (input fields, output fields, the run's packet, option keys) -> 0 or -1.
    using rule_function = std::function<int(std::vector<std::string>, std::vector<std::string>, PacketData&,
                                            std::vector<std::string>)>;
    using rule_member = int (PostprocessAbility::*)(const std::vector<std::string>&, const std::vector<std::string>&,
                                                    PacketData&, const std::vector<std::string>&);

    PostprocessAbility();
    ~PostprocessAbility() override = default;

    // The rule table is bound to this object.
    PostprocessAbility(const PostprocessAbility&) = delete;
    PostprocessAbility& operator=(const PostprocessAbility&) = delete;

    using AbstractAbility::process;  // the per-request wrapper

    // Stores `dir`, builds the rule table and reads the steps from dir/"json_path". Always 0: a
    // step file that cannot be read or parsed leaves the stage with no steps (and a message).
    // A second init replaces the steps rather than adding to them.
    QALStatus init(const std::string& dir, const std::map<std::string, std::string>& params) override;
    // Copies the recognisers' results, the class table, the angle and the ids from `in`. Always 0.
    QALStatus pre_process(const PacketData& in, PacketData& work) override;
    // Groups the results, runs the steps and stores the record as "final_result". Always 0.
    QALStatus process(PacketData& work) override;
    // Stores a one-record list under "ZazavezazResponsePlate" (an empty record without
    // "final_result"). Always 0.
    QALStatus post_process(const PacketData& work, PacketData& out) override;

    // Reads a word list into if_exist_list / if_exist_dict. 0; 12 for an empty path (logged).
    int read_if_exist_dict(const std::string& path);

    // Rules: 0 on success, -1 on failure (the record is then left as it stood).
    // Pools the plate readings of `input`, drops those under seven characters and keeps the more
    // confident of two within two edits; writes the survivors to the single `output` field.
    int single_plate_merge(const std::vector<std::string>& input, const std::vector<std::string>& output,
                           PacketData& packet, const std::vector<std::string>& conf_key);

    // Invoice numbers, invoice codes, check codes and identity numbers: each result of input i is
    // cleaned by its number kernel and the lists are written to output i (one output per input).
    int single_norm_invoice_num(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                PacketData& packet, const std::vector<std::string>& conf_key);
    int single_norm_invoice_code(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                 PacketData& packet, const std::vector<std::string>& conf_key);
    int single_norm_check_code(const std::vector<std::string>& input, const std::vector<std::string>& output,
                               PacketData& packet, const std::vector<std::string>& conf_key);
    int single_norm_id(const std::vector<std::string>& input, const std::vector<std::string>& output,
                       PacketData& packet, const std::vector<std::string>& conf_key);

    // Bank cards and passports.
    // Looks each card number up in the bank table of option conf_key[0] (read once per process and
    // kept in the registry as "back_card_info_set") and writes the bank names to output[0] and the
    // card codes to output[1]. -1 without a card, an option key or a usable table, or unless there
    // are two outputs; nothing is registered or written then.
    int single_parse_bankcard_num(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                  PacketData& packet, const std::vector<std::string>& conf_key);
    // Inputs and outputs: Chinese name, English name, first and second name line. Fills the names
    // from the lines when only the lines are present, the lines from the names when only the names
    // are. -1 unless there are four of each.
    int relation_passport_name_norm(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                    PacketData& packet, const std::vector<std::string>& conf_key);
    // Inputs: country code, English name, machine-readable line; output: the line, a single result
    // holding the built first line. -1 unless there are three inputs, all present, and one output.
    int relation_passport_mrzcode_check(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                        PacketData& packet, const std::vector<std::string>& conf_key);

    const std::vector<postprocess_step>& steps() const { return func_params_list; }
    const std::unordered_map<std::string, rule_function>& rule_table() const { return func_map; }
    // Runs one rule by name on `packet`: the rule's result; -1 (with a message) for a name that is
    // not in the table, a rule not available yet, or a rule that threw (record restored).
    int run_rule(const std::string& name, const single_func_params& params, PacketData& packet);

    // Every rule name with its member; null for a rule not available yet.
    struct rule_binding {
        const char* name;
        rule_member member;
    };
    static const std::vector<rule_binding>& rule_bindings();

private:
    void build_rule_table();
    void group_results(general_vertical_kv_ret& record);
    int count_table_lines(const general_vertical_kv_ret& record) const;
    void run_steps(PacketData& packet);
    void build_table_rows(general_vertical_kv_ret& record, int table_lines) const;
    void fill_absent_classes(general_vertical_kv_ret& record) const;
    // The class name of a 1-based key; false when the key is out of range.
    bool class_name_of(int key, std::string& name) const;

    int maindetect_image_direct = 0;
    int direct_cls_id = 0;
    int risk_cls_id = 0;
    int quality_cls_id = 0;
    finance_recg_table recg_table;
    cv::Mat direct_output_img;
    cv::Mat maindetect_output_img_pers_matrix_inv;
    std::vector<tesk::OcrResult> linerecga_result;
    std::vector<tesk::OcrResult> linerecgb_result;
    std::vector<tesk::OcrResult> linerecgc_result;
    std::vector<tesk::OcrResult> qrcode_result;
    std::vector<postprocess_step> func_params_list;
    std::unordered_map<std::string, rule_function> func_map;
    std::vector<std::string> if_exist_list;
    std::map<std::string, int> if_exist_dict;
    float theta = 0.0f;
};

}  // namespace qal_lunvek
