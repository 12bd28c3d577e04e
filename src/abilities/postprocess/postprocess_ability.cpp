/*
 * Builds the final record of one request from the recognition results. pre_process takes the
 * inputs into members; process groups them by class name, runs the configured rules on the record,
 * then shapes table rows and fills absent classes; post_process wraps the record for output. Rules
 * reach the record through a pointer in a private packet, and each step gets its parsed options
 * there too. init must come first, as it sets up the rule table and the step list that process
 * reads.
 */
#include "abilities/postprocess/postprocess_ability.h"

#include <algorithm>
#include <exception>
#include <iostream>

#include "abilities/postprocess/general_vert_conf.h"
#include "core/abstract_ability/ability_json_config.h"
#include "core/logger/tav_logger.h"
#include "core/utils/bounded_file_reader.h"

namespace qal_lunvek {

const char* const kPostprocessAbilityName = "postprocess";
const char* const kPostprocessAbilityClassName = "PostprocessAbility";

namespace {
// The one option value that names a file of the resource directory.
const char* const kPlateFilterOption = "filter_plate.txt";
}  // namespace

PostprocessAbility::PostprocessAbility() : AbstractAbility(kPostprocessAbilityName) {}

QALStatus PostprocessAbility::init(const std::string& dir, const std::map<std::string, std::string>& params) {
    resource_dir = dir;
    build_rule_table();
    // Cleared before the load, so a failed load leaves no steps from an earlier init.
    func_params_list.clear();
    AbilityJsonConfig config;
    if (config.load(name, dir, params) != QAL_OK) {
        std::cout << "postprocess: step file unreadable, no steps configured" << std::endl;
        // A missing step file is not an error: process still groups the results and shapes the
        // record, just without rules.
        return QAL_OK;
    }
    read_postprocess_steps(config.hook_member(kPostprocessStepSuffix), func_params_list);
    return QAL_OK;
}

QALStatus PostprocessAbility::pre_process(const PacketData& in, PacketData&) {
    maindetect_image_direct = in.get_element<int>("maindetect_image_direct", 0);
    direct_cls_id = in.get_element<int>("direct_cls_id", 0);
    risk_cls_id = in.get_element<int>("risk_cls_id", 0);
    quality_cls_id = in.get_element<int>("quality_cls_id", 0);
    // group_results marks found tags inside recg_table, so the table must be taken anew for each
    // request; otherwise old marks would make absent classes look present.
    recg_table = in.get_element<finance_recg_table>("finance_recg_table", finance_recg_table());
    direct_output_img = in.get_element<cv::Mat>("direct_output_img", cv::Mat());
    maindetect_output_img_pers_matrix_inv = in.get_element<cv::Mat>("maindetect_output_img_pers_matrix_inv", cv::Mat());
    theta = in.get_element<float>("linerecga_thetas", 0.0f);
    using results = std::vector<tesk::OcrResult>;
    linerecga_result = in.get_element<results>("linerecga_result", results());
    linerecgb_result = in.get_element<results>("linerecgb_result", results());
    linerecgc_result = in.get_element<results>("linerecgc_result", results());
    qrcode_result = in.get_element<results>("qrcode_result", results());
    return QAL_OK;
}

bool PostprocessAbility::class_name_of(int key, std::string& class_name) const {
    // Class ids count from 1: key 1 is class_names[0], and with three names key 3 is the last
    // valid one. The test for key < 1 comes first because a negative key would become huge in the
    // cast.
    if (key < 1 || static_cast<size_t>(key) > recg_table.class_names.size()) return false;
    class_name = recg_table.class_names[static_cast<size_t>(key) - 1];
    return true;
}

void PostprocessAbility::group_results(general_vertical_kv_ret& record) {
    std::map<std::string, std::vector<tesk::OcrResult>> groups;
    std::vector<tesk::OcrResult> if_exist_results;
    std::map<std::string, int>& exist_tags = recg_table.exist_tags;

    // The order of the lists matters: the stable sort below keeps it for results that compare
    // equal, so a QR code result stays ahead of a line result.
    for (std::vector<tesk::OcrResult>* list : {&qrcode_result, &linerecga_result, &linerecgb_result, &linerecgc_result}) {
        for (tesk::OcrResult& result : *list) {
            std::string class_name;
            // Results whose id has no class name are left out of the record.
            if (!class_name_of(result.det_id, class_name)) continue;
            auto tag = exist_tags.find(class_name);
            if (tag != exist_tags.end()) {
                std::cout << class_name << " is if_exist key, push into if_exist vector !!! " << std::endl;
                // For these classes only presence counts, so the recognized text gives way to "1".
                // `result` is a reference, so the member list changes too.
                result.text = "1";
                if_exist_results.push_back(result);
                tag->second = 1;
            } else {
                groups[class_name].push_back(result);
            }
        }
    }

    for (const auto& tag : exist_tags) {
        // A tag marked 1 already has its entries from the loop above; the others get one result
        // with text "0".
        if (tag.second == 1) continue;
        std::cout << "key " << tag.first << " is not exist !" << std::endl;
        tesk::OcrResult absent;
        absent.text = "0";
        const auto& names = recg_table.class_names;
        auto it = std::find(names.begin(), names.end(), tag.first);
        // The position in class_names plus 1 is the reverse of class_name_of, so the loop below
        // finds the same name again.
        if (it != names.end()) absent.det_id = static_cast<int>(it - names.begin()) + 1;
        if_exist_results.push_back(absent);
    }

    for (const tesk::OcrResult& result : if_exist_results) {
        std::string class_name;
        if (!class_name_of(result.det_id, class_name)) {
            std::cout << "key is empty !" << std::endl;
            continue;
        }
        record.fields[class_name].push_back(result);
    }

    for (auto& group : groups) {
        std::stable_sort(group.second.begin(), group.second.end(), tesk::OcrResult::greater_y);
        // Keeps the text as recognized, before rules can rewrite it.
        for (tesk::OcrResult& result : group.second) result.raw_text = result.text;
        // Assignment cannot overwrite the presence entries stored above, because a class listed in
        // exist_tags never enters `groups`.
        record.fields[group.first] = std::move(group.second);
    }
}

int PostprocessAbility::count_table_lines(const general_vertical_kv_ret& record) const {
    size_t lines = 0;
    for (const auto& field : record.fields)
        if (recg_table.table_tags.count(field.first) != 0) lines = std::max(lines, field.second.size());
    std::cout << "table lines: " << lines << std::endl;
    return static_cast<int>(lines);
}

int PostprocessAbility::run_rule(const std::string& rule_name, const single_func_params& params,
                                 PacketData& packet) {
    auto rule = func_map.find(rule_name);
    // A rule can also be listed with an empty function, and calling that would throw, so it is
    // treated like an unknown name.
    if (rule == func_map.end() || !rule->second) {
        std::cout << "func_name: " << rule_name << " is not a rule, step skipped" << std::endl;
        TAV_WARN("[{}] step \"{}\" names no rule, skipped", name, rule_name);
        return -1;
    }
    general_vertical_kv_ret* record = packet.get_element<general_vertical_kv_ret*>("kv_results", nullptr);
    // A full copy is taken before each rule, since a rule may have changed several fields by the
    // time it throws. Only the record is restored, not other elements of the packet, and a rule
    // that returns an error without throwing keeps its changes.
    const general_vertical_kv_ret before = record != nullptr ? *record : general_vertical_kv_ret();
    try {
        return rule->second(params.input, params.output, packet, params.conf_key);
    } catch (const std::exception& e) {
        std::cout << "rule " << rule_name << " failed: " << e.what() << std::endl;
    } catch (...) {
        std::cout << "rule " << rule_name << " failed" << std::endl;
    }
    // A rule that met invalid input leaves the record as it stood before the step.
    if (record != nullptr) *record = before;
    return -1;
}

void PostprocessAbility::run_steps(PacketData& packet) {
    for (const postprocess_step& step : func_params_list) {
        for (const auto& entry : step) {
            std::cout << "func_name: " << entry.first << std::endl;
            // Built anew for each rule, so options of one step cannot leak into the next.
            general_vert_conf_map options;
            bool options_readable = true;
            for (const auto& option : entry.second.conf_file) {
                std::cout << "path: " << option.second << std::endl;
                // The plate filter is looked up in the resource directory given to init; other
                // values are used exactly as configured.
                const std::string value =
                    option.second == kPlateFilterOption ? resource_dir + "/" + kPlateFilterOption : option.second;
                general_vert_conf_set parsed;
                // Other failed parses still file the empty option; text that cannot be split
                // fails the whole step.
                if (load_general_vert_conf(value, parsed) == kOptionFileNotUtf8) options_readable = false;
                options.emplace(option.first, std::move(parsed));
            }
            if (!options_readable) {
                std::cout << "func_name: " << entry.first << " has an option file that is not valid UTF-8, step failed"
                          << std::endl;
                continue;  // the record stays as it stood before the step
            }
            packet.set_element<general_vert_conf_map>("conf_content", options);
            // The status is not used: a failed rule does not stop the steps after it.
            run_rule(entry.first, entry.second, packet);
        }
    }
}

void PostprocessAbility::build_table_rows(general_vertical_kv_ret& record, int table_lines) const {
    record.table_rows.clear();
    for (int i = 0; i < table_lines; ++i) {
        std::map<std::string, std::vector<tesk::OcrResult>> row;
        for (const std::string& table_class : recg_table.table_tags) {
            // The lookup adds an empty list for a table class without a field, so the record can
            // gain fields here.
            const std::vector<tesk::OcrResult>& field = record.fields[table_class];
            // A shorter field leaves its cell out of the later rows: with 3 results in one field
            // and 1 in another, only row 0 holds both.
            if (field.size() > static_cast<size_t>(i)) row[table_class] = {field[static_cast<size_t>(i)]};
        }
        record.table_rows.push_back(std::move(row));
    }
    for (const std::string& table_class : recg_table.table_tags) {
        // Looks for table classes that got no cell in any row. Each of them gets a row of its own
        // with one default result, so every table class appears at least once, even with
        // `table_lines` at 0.
        const bool held = std::any_of(record.table_rows.begin(), record.table_rows.end(),
                                      [&](const auto& row) { return row.count(table_class) != 0; });
        if (held) continue;
        std::cout << "flag" << std::endl;
        record.table_rows.push_back({{table_class, {tesk::OcrResult()}}});
    }
}

void PostprocessAbility::fill_absent_classes(general_vertical_kv_ret& record) const {
    for (const std::string& class_name : recg_table.class_names) {
        const bool is_table = recg_table.table_tags.count(class_name) != 0;
        auto it = record.fields.find(class_name);
        // Other classes get one default result if they have no field, while table classes lose
        // theirs because their results now live in table_rows. Only presence counts, so a field
        // with an empty list is left as it is.
        if (it == record.fields.end() && !is_table) record.fields[class_name] = {tesk::OcrResult()};
        else if (it != record.fields.end() && is_table) record.fields.erase(it);
    }
}

QALStatus PostprocessAbility::process(PacketData& work) {
    general_vertical_kv_ret record;
    group_results(record);
    // Counted before the rules run, so the number of regular rows follows the recognition results
    // even if a rule changes the length of a table field.
    const int table_lines = count_table_lines(record);

    PacketData packet;
    // The packet holds a plain pointer to the local record, so a rule must not keep it beyond this
    // call.
    packet.set_element<general_vertical_kv_ret*>("kv_results", &record);
    packet.set_element<finance_recg_table>("_recg_table", recg_table);
    packet.set_element<float>("theta", theta);
    run_steps(packet);

    // Rows must be built first, as fill_absent_classes erases the table fields they are made from.
    build_table_rows(record, table_lines);
    fill_absent_classes(record);
    work.set_element<general_vertical_kv_ret>("final_result", record);
    return QAL_OK;
}

QALStatus PostprocessAbility::post_process(const PacketData& work, PacketData& out) {
    const general_vertical_kv_ret none;
    std::vector<general_vertical_kv_ret> response;
    // The response holds exactly one record, an empty one if process left no final_result.
    response.push_back(work.element_or("final_result", none));
    out.move_element("ZazavezazResponsePlate", std::move(response));
    return QAL_OK;
}

int PostprocessAbility::read_if_exist_dict(const std::string& path) {
    if (path.empty()) {
        TAV_ERROR("read_if_exist_dict error {}!", path);
        return QAL_FILE_OPEN_FAILED;
    }
    std::istringstream in;
    open_bounded_stream(path, in);  // a file that cannot be read gives no names
    std::string line;
    while (std::getline(in, line)) {
        line.erase(std::remove(line.begin(), line.end(), '\n'), line.end());
        if (line.empty()) continue;
        if_exist_list.push_back(line);
        // Names add to those of earlier calls. A repeated name stands twice in the list but has a
        // single entry here, set back to 0.
        if_exist_dict[line] = 0;
    }
    return 0;
}

}  // namespace qal_lunvek
