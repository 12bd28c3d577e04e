/*
 * Builds the class table of the text-field detector from a JSON class list and from plain text
 * dictionaries. The JSON path lists the classes, gives all of them to the general recogniser, and
 * then lets per-class entries move them elsewhere or mark them. The dictionary readers add to the
 * same table line by line and are independent of the JSON path. A faulty JSON list stops the
 * build, whereas an unreadable dictionary file counts as empty.
 */
#include "abilities/linedetect/finance_recg_table_builder.h"

#include <cjson/cJSON.h>

#include <algorithm>
#include <cstdio>
#include <exception>
#include <iostream>
#include <memory>
#include <vector>

#include "core/abstract_ability/ability_json_config.h"
#include "core/logger/tav_logger.h"
#include "core/utils/bounded_file_reader.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

namespace {

using JsonPtr = std::unique_ptr<cJSON, decltype(&cJSON_Delete)>;

// Logs the reason and returns the status, so each check can leave the build in one statement.
QALStatus invalid(const std::string& ability, const std::string& path, const char* what) {
    TAV_ERROR("[{}] class list \"{}\": {}", ability, path, what);
    return QAL_ABILITY_CONFIG_INVALID;
}

// The whole file, or false when it cannot be opened or read or exceeds the limit.
bool read_class_list_text(const std::string& path, std::string& text) {
    const bool ok = read_bounded_file(path, text, kMaxClassListBytes) == FileReadResult::ok;
    // Prints -1 when reading fails, which tells a failure from an empty file with size 0.
    std::cout << "fp_class size :" << (ok ? static_cast<long>(text.size()) : -1L) << std::endl;
    return ok;
}

void remove_all(std::vector<std::string>& names, const std::string& name) {
    // Drops every copy of the name and keeps the order of the rest; a name that is not present
    // changes nothing.
    names.erase(std::remove(names.begin(), names.end(), name), names.end());
}

// Applies one "extra_conf" entry in the documented order.
QALStatus apply_extra_conf(const std::string& ability, const std::string& name, const cJSON* conf,
                           finance_recg_table& table) {
    bool qrcode = false, exist = false, is_table = false, lite = false;
    // -1 matches none of the routing cases below, so the class stays with the general recogniser.
    int recg_type = -1;
    float x = 0.0f, y = 0.0f;
    QALStatus status = QAL_OK;
    // The braced list is evaluated in full, left to right, before the loop starts. All seven keys
    // are therefore read even after a failure, and the first failing status is the one kept.
    for (QALStatus s : {json_read_switch(ability, conf, "if_qrcode_tag", qrcode),
                        json_read_switch(ability, conf, "if_exist_tag", exist),
                        json_read_switch(ability, conf, "if_table_tag", is_table),
                        json_read_switch(ability, conf, "if_lite_tag", lite),
                        json_read_int(ability, conf, "recg_type", recg_type),
                        json_read_float(ability, conf, "expand_ratio_x", x),
                        json_read_float(ability, conf, "expand_ratio_y", y)}) {
        if (status == QAL_OK) status = s;
    }
    // Nothing has been written to the table yet, so a bad entry leaves no partial marks for its
    // class.
    if (status != QAL_OK) return status;
    if (qrcode) table.qrcode_tags.push_back(name);
    if (exist) table.exist_tags[name] = 0;
    if (is_table) table.table_tags.insert(name);
    if (lite) table.lite_tags.insert(name);
    // Types 0, 2 and 3 take the class away from the general recogniser, and 3 gives it to no
    // other. With classes A, B, C, D of types 0, 2, 3 and 1, recga ends as D, recgb as A and recgc
    // as B.
    if (recg_type == 0 || recg_type == 2 || recg_type == 3) remove_all(table.recga_classes, name);
    if (recg_type == 0) table.recgb_classes.push_back(name);
    if (recg_type == 2) table.recgc_classes.push_back(name);
    // One key is enough to create the entry; the ratio that is not given stays 0.
    if (json_has(conf, "expand_ratio_x") || json_has(conf, "expand_ratio_y")) table.expand_ratios[name] = {x, y};
    return QAL_OK;
}

void print_routing(const char* label, const std::vector<std::string>& names) {
    for (const std::string& n : names) std::cout << label << n << std::endl;
}

// Non-empty lines of a file (a file that cannot be opened has none); `strip` removes '\r' too.
std::vector<std::string> file_lines(const std::string& path, bool strip_cr) {
    std::vector<std::string> lines;
    std::istringstream in;
    open_bounded_stream(path, in);  // a file that cannot be read has no lines
    std::string line;
    while (in && std::getline(in, line)) {
        // Done before the empty test, so a blank line with a Windows ending is dropped too.
        // Without stripping, such a line counts as an entry holding just the carriage return.
        if (strip_cr) line.erase(std::remove(line.begin(), line.end(), '\r'), line.end());
        if (!line.empty()) lines.push_back(line);
    }
    return lines;
}

// Non-empty pieces of `line`; false (with a message) for a line that is not valid UTF-8.
bool split_line(std::vector<std::string>& parts, const std::string& line, const char* separators) {
    // The exception is caught per line, so one bad line costs only itself and the rest of the
    // dictionary still loads.
    try {
        boost_split(parts, line, separators, true, true);
        return true;
    } catch (const std::exception&) {
        std::cout << "dictionary line is not valid UTF-8, skipped" << std::endl;
        return false;
    }
}

}  // namespace

// Adds to the table without clearing it, so it expects a fresh one. An error found partway leaves
// the entries added so far, so the table is complete only when 0 is returned.
QALStatus build_finance_recg_table(const std::string& ability, const std::string& path, finance_recg_table& table) {
    std::string text;
    if (!read_class_list_text(path, text)) return invalid(ability, path, "cannot be read (or is too large)");
    // The smart pointer frees the tree on every return path; names are copied into strings because
    // the tree does not outlive this function.
    JsonPtr root(cJSON_ParseWithLength(text.data(), text.size()), &cJSON_Delete);
    if (!root || !cJSON_IsObject(root.get())) return invalid(ability, path, "does not parse as a JSON object");

    const cJSON* key_list = cJSON_GetObjectItem(root.get(), "key_list");
    // A missing list is accepted and gives no classes; only a value of another type is an error.
    if (key_list != nullptr && !cJSON_IsArray(key_list)) return invalid(ability, path, "\"key_list\" is not an array");
    for (const cJSON* item = key_list ? key_list->child : nullptr; item != nullptr; item = item->next) {
        if (!cJSON_IsString(item) || item->valuestring == nullptr)
            return invalid(ability, path, "a \"key_list\" element is not a string");
        std::cout << "det-" << item->valuestring << std::endl;
        // Order and duplicates are kept, because a class key is a position in this list.
        table.class_names.emplace_back(item->valuestring);
    }
    // Has to sit between the two loops: the list must be complete before it is copied, and the
    // entries below remove names from the copy.
    table.recga_classes = table.class_names;

    const cJSON* extra = cJSON_GetObjectItem(root.get(), "extra_conf");
    if (extra != nullptr && !cJSON_IsObject(extra)) return invalid(ability, path, "\"extra_conf\" is not an object");
    for (const cJSON* conf = extra ? extra->child : nullptr; conf != nullptr; conf = conf->next) {
        // For a child of an object, cJSON keeps the key in its string field. The name is not
        // compared with key_list, so an entry for an unlisted class can still add marks and
        // routing.
        const std::string name = conf->string != nullptr ? conf->string : "";
        std::cout << "extra_conf key_name:" << name << std::endl;
        if (!cJSON_IsObject(conf)) continue;  // holds no flags, so nothing applies to the class
        const QALStatus status = apply_extra_conf(ability, name, conf, table);
        if (status != QAL_OK) return status;
    }
    print_routing("recga- ", table.recga_classes);
    print_routing("recgb- ", table.recgb_classes);
    print_routing("recgc- ", table.recgc_classes);
    return QAL_OK;
}

int read_class_tables_dict(finance_recg_table& table, const std::string& names_path, const std::string& tables_path) {
    // An empty path skips that file. Names are appended after those already present, and
    // recga_classes is not updated with them.
    if (!names_path.empty())
        for (std::string& line : file_lines(names_path, false)) table.class_names.push_back(std::move(line));
    if (!tables_path.empty())
        for (std::string& line : file_lines(tables_path, false)) table.table_tags.insert(std::move(line));
    return 0;
}

int read_field_dict(finance_recg_table& table, const std::string& path) {
    // Only an empty path gives -1; a file that cannot be opened adds nothing and still returns 0.
    if (path.empty()) return -1;
    for (const std::string& line : file_lines(path, true)) {
        std::vector<std::string> parts;
        if (!split_line(parts, line, " ") || parts.empty()) continue;
        // The first word is the key and the others are its values: "A B C" stores B and C under A,
        // and "A" alone stores an empty list. A later line with the same key replaces the earlier
        // one.
        table.field_dict[parts[0]] = std::vector<std::string>(parts.begin() + 1, parts.end());
    }
    return 0;
}

int read_city_dict(finance_recg_table& table, const std::string& path) {
    if (path.empty()) return -1;
    for (const std::string& line : file_lines(path, true)) {
        std::vector<std::string> parts;
        // Needs exactly two pieces: "A-B" maps A to B, while "A" and "A-B-C" are skipped without a
        // message. A repeated key takes the last value.
        if (split_line(parts, line, "-") && parts.size() == 2) table.city_dict[parts[0]] = parts[1];
    }
    return 0;
}

}  // namespace qal_lunvek
