#pragma once

// The last stage: files the recognisers' results under field names in one key/value record, runs
// the document type's configured rule steps over it and hands the record to the engine as a
// one-element list under "ZazavezazResponsePlate".

#include <opencv2/core.hpp>

#include <functional>
#include <map>
#include <string>
#include <unordered_map>
#include <utility>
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
    const std::vector<std::string>& if_exist_words() const { return if_exist_list; }
    const std::map<std::string, int>& if_exist_word_dict() const { return if_exist_dict; }

    // Rules: 0 on success, -1 on failure (the record is then left as it stood).
    // Pools the plate readings of `input`, drops those under seven characters and keeps the more
    // confident of two within two edits; writes the survivors to the single `output` field.
    int single_plate_merge(const std::vector<std::string>& input, const std::vector<std::string>& output,
                           PacketData& packet, const std::vector<std::string>& conf_key);

    // Money rules. Each rewrites every result of its inputs into the output of the same position:
    // figures normalised in the style of the first option key's literal ("NORM_POINT" without one),
    // either form normalised to figures, capitals to figures, figures to capitals.
    int single_norm_small_money(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                PacketData& packet, const std::vector<std::string>& conf_key);
    int single_norm_mix_money(const std::vector<std::string>& input, const std::vector<std::string>& output,
                              PacketData& packet, const std::vector<std::string>& conf_key);
    int single_money_big_to_small(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                  PacketData& packet, const std::vector<std::string>& conf_key);
    int single_money_small_to_big(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                  PacketData& packet, const std::vector<std::string>& conf_key);
    // Reconciles the first result of the figures field (input 0) with the first of the capitals
    // field (input 1) and writes the one result of each to outputs 0 and 1. Exactly two inputs and
    // two outputs, both inputs holding results; else -1 with nothing written.
    int relation_money_check(const std::vector<std::string>& input, const std::vector<std::string>& output,
                             PacketData& packet, const std::vector<std::string>& conf_key);
    // Sorting, selection and keys. Each works on copies of its input fields (list i written to
    // output i, empty lists leaving their field alone) and returns -1 with nothing written when
    // no list loads or the output count differs; single_remove_key deletes its input fields.
    // Stable sorts: top first, left first, highest score first.
    int single_sort_y(const std::vector<std::string>& input, const std::vector<std::string>& output,
                      PacketData& packet, const std::vector<std::string>& conf_key);
    int single_sort_x(const std::vector<std::string>& input, const std::vector<std::string>& output,
                      PacketData& packet, const std::vector<std::string>& conf_key);
    int single_sort_score(const std::vector<std::string>& input, const std::vector<std::string>& output,
                          PacketData& packet, const std::vector<std::string>& conf_key);
    // One result per list: the first with the highest score / the longest text in bytes.
    int single_get_max_score_line(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                  PacketData& packet, const std::vector<std::string>& conf_key);
    int single_get_max_len_line(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                PacketData& packet, const std::vector<std::string>& conf_key);
    // Keeps scores strictly above the threshold option; -1 without it or with fewer outputs
    // than lists.
    int single_score_filter(const std::vector<std::string>& input, const std::vector<std::string>& output,
                            PacketData& packet, const std::vector<std::string>& conf_key);
    // Gives each empty field (of two or more inputs) a record of the option's first entry.
    int single_set_default(const std::vector<std::string>& input, const std::vector<std::string>& output,
                           PacketData& packet, const std::vector<std::string>& conf_key);
    // Picks a result (one input) or a field (several) by the flag option, "MAX_LENGHT" by
    // default; -1 for a flag mixing digits with other characters.
    int single_select_fields(const std::vector<std::string>& input, const std::vector<std::string>& output,
                             PacketData& packet, const std::vector<std::string>& conf_key);
    // Erases the input fields, recording them in the stage's class table. Always 0.
    int single_remove_key(const std::vector<std::string>& input, const std::vector<std::string>& output,
                          PacketData& packet, const std::vector<std::string>& conf_key);

    // Field merging and splitting (the same copy-in, copy-out frame).
    // Joins neighbouring fragments along the text line, ordered by the option (default "SORT_Y").
    int single_multi_fields_merge(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                  PacketData& packet, const std::vector<std::string>& conf_key);
    // Builds the one output position by position from the inputs by a "*" pattern; -1 for other
    // than one output or a pattern whose "*" count differs from the inputs.
    int single_merge(const std::vector<std::string>& input, const std::vector<std::string>& output,
                     PacketData& packet, const std::vector<std::string>& conf_key);
    // Pools the inputs into the one output, sorted by the option "SORT_X" / "SORT_Y" if given.
    int single_multi_keys_merge(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                PacketData& packet, const std::vector<std::string>& conf_key);
    // Cuts each text at the separator option (default one space): piece i to output i, empty
    // records for missing pieces; -1 for an empty separator.
    int single_split(const std::vector<std::string>& input, const std::vector<std::string>& output,
                     PacketData& packet, const std::vector<std::string>& conf_key);
    // Character classes and case. In place on every result of each input (missing or empty
    // fields skipped): ASCII digits only; Chinese characters U+4E00..U+9FA5 only (-1, record
    // unchanged, for a text that is not UTF-8). Always 0 otherwise.
    int single_only_digit(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_only_chinese(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    // Copied to the outputs: input i's list, every text changed, replaces output i's field (no
    // output i: dropped). ASCII lower / upper case; letters and digits only, upper-cased. 0.
    int single_to_lower_alphabet(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_to_upper_alphabet(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_upper_alphabet(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_upper_alphabet_digit(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    // Copy, work, write back (-1 with nothing written when no list loads, the outputs do not match
    // or a text is not UTF-8): vehicle identification numbers; cuts to the length list option.
    int single_norm_vin(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_get_fix_len_substr(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);

    // Word lists from the first option key, in place; 0 (-1 with the record unchanged only for a
    // text or entry that is not UTF-8). Remove listed strings; keep listed characters (first entry
    // when none is kept); replace pairs in the first result only; snap to the nearest word.
    int single_filter_unused_str(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_keep_useful_str(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_replace_str(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_fuzzy_matching(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);

    // Regular expressions from the options, on copies of the inputs written to the outputs. -1
    // with nothing written when no list loads, no pattern or triple is given, a pattern does not
    // compile, a search hits a limit, or the outputs do not match.
    // All matches joined; the first match or the text; a template or default; conditional replace.
    int single_re_search(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_re_check(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_re_replace(const std::vector<std::string>& input, const std::vector<std::string>& output,
        PacketData& packet, const std::vector<std::string>& conf_key);
    int single_condition_replace(const std::vector<std::string>& input, const std::vector<std::string>& output,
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

    // Dates, validity ends, times and ranges. Each rewrites copies of its input fields (list i to
    // output i unless said otherwise) and returns -1 with nothing written when no list loads or
    // the output count differs.
    // Each date becomes Y年M月D日, or Y, M, D joined by the literal of option conf_key[0] (empty
    // when absent); a text holding 长期 or 永久 becomes that word (永久 when both).
    int single_norm_date(const std::vector<std::string>& input, const std::vector<std::string>& output,
                         PacketData& packet, const std::vector<std::string>& conf_key);
    // Inputs: starts, ends. An end of at most three digits before its 年 becomes the start's date
    // that many years on, year-month-day. -1 unless there are two lists and ends.
    int single_norm_valid_date(const std::vector<std::string>& input, const std::vector<std::string>& output,
                               PacketData& packet, const std::vector<std::string>& conf_key);
    // Each time laid out by the template of option conf_key[0] ("*:*" by default or when empty):
    // the stars take hour, minute and second in turn.
    int single_norm_time(const std::vector<std::string>& input, const std::vector<std::string>& output,
                         PacketData& packet, const std::vector<std::string>& conf_key);
    // Each range of the one input becomes a copy with its normalised start in output[0] and one
    // with its end in output[1]; other name counts are reported, not refused; -1 without outputs.
    int single_split_date(const std::vector<std::string>& input, const std::vector<std::string>& output,
                          PacketData& packet, const std::vector<std::string>& conf_key);
    // Appends " --:--" to every text that holds no ":".
    int single_append_time(const std::vector<std::string>& input, const std::vector<std::string>& output,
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

    // VAT invoices: type, sheet and goods table.
    // Inputs and outputs: 19 fields by position (type, check code, machine number, total tax,
    // blockchain mark, the toll columns 5 to 10, goods tax 12, bank 13, printed type 14, toll fields
    // 15 to 18). Normalises the type name, moves 12-byte machine numbers out of the check codes,
    // writes starred taxes as "***" and recognises blockchain, toll-fee and machine-printed
    // invoices. -1 for other key counts (nothing changed), else 0.
    int relation_vat_type_normalized(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                     PacketData& packet, const std::vector<std::string>& conf_key);
    // Inputs: the type field and four fields naming the copy; output: the sheet name, such as
    // "第二联：抵扣联". -1 unless there are 5 inputs and 1 output, else 0.
    int relation_vat_sheetnum(const std::vector<std::string>& input, const std::vector<std::string>& output,
                              PacketData& packet, const std::vector<std::string>& conf_key);
    // Each text becomes the first numeral "一" to "四" it holds, or "". The save_output result.
    int single_parse_sheet_num(const std::vector<std::string>& input, const std::vector<std::string>& output,
                               PacketData& packet, const std::vector<std::string>& conf_key);
    // Parses the goods-table cells of the input fields into goods lines and writes them to the
    // table classes (one result per line) and, when the record has none, to its table rows.
    // -1 with nothing written when no cell is found or there is no output key, else 0.
    int table_general_parsing_vat(const std::vector<std::string>& input, const std::vector<std::string>& output,
                                  PacketData& packet, const std::vector<std::string>& conf_key);
    // VAT invoices: QR-code correction and invoice-code region.
    // Inputs: type, QR text, check-code texts; outputs: type, invoice code, invoice number, amount,
    // date, check code. Fills "TotalTax" from starred "CommodityTax", takes labelled check codes,
    // then writes the QR pieces. -1 for other key counts, a missing type or QR text or fewer than
    // 7 QR pieces (the total tax and check codes then stay written), else 0.
    int relation_vat_qr_corret(const std::vector<std::string>& input, const std::vector<std::string>& output,
                               PacketData& packet, const std::vector<std::string>& conf_key);
    // Writes province and city (outputs 0 and 1) of the invoice code's region digits, looked up in
    // the pairs of option conf_key[0]. -1 unless there are 1 input and 2 outputs, else 0.
    int parse_province_city_from_invoice_code(const std::vector<std::string>& input,
                                              const std::vector<std::string>& output, PacketData& packet,
                                              const std::vector<std::string>& conf_key);

    const std::vector<postprocess_step>& steps() const { return func_params_list; }
    // The stage's own class table (single_remove_key records removed fields in it).
    const finance_recg_table& class_table() const { return recg_table; }
    const std::unordered_map<std::string, rule_function>& rule_table() const { return func_map; }
    // Binds `rule_name` to `rule`, replacing any entry of that name; init keeps it. A seam that
    // lets a test watch the run's packet from inside a step.
    void bind_rule(const std::string& rule_name, rule_function rule) { func_map[rule_name] = std::move(rule); }
    // Runs one rule by name on `packet`: the rule's result; -1 (with a message) for a name that is
    // not in the table, or a rule that threw (record restored).
    int run_rule(const std::string& name, const single_func_params& params, PacketData& packet);

    // Every rule name with its member.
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
