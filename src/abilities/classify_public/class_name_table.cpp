/*
 * Loads class names from a text file and echoes them at init. The loader takes the file name from
 * the stage's JSON block, lets the stage's own reader fill its list, and then prints that list.
 */
#include "abilities/classify_public/class_name_table.h"

#include <iostream>

#include "core/abstract_ability/ability_json_config.h"
#include "core/utils/bounded_file_reader.h"

namespace qal_lunvek {

int read_class_name_lines(const std::string& path, std::vector<std::string>& names) {
    std::istringstream in;
    if (open_bounded_stream(path, in) != FileReadResult::ok) return -1;
    std::string line;
    while (std::getline(in, line)) {
        // Blank lines are skipped and take no index, so a name's position counts non-empty lines
        // only.
        if (!line.empty()) names.push_back(line);
    }
    return 0;
}

QALStatus load_class_name_table(const std::string& ability, const cJSON* block, const std::string& dir,
                                TableFileMessageNumbers numbers,
                                const std::function<int(std::string)>& read_table_dict,
                                const std::vector<std::string>& names) {
    std::string file;
    const QALStatus status = read_table_file_name(ability, block, "table_dict_path", numbers, file);
    if (status != QAL_OK) return status;
    // Must run before the loop below: names has to be the list this reader fills, or the echo
    // shows something else.
    if (read_table_dict(dir + "/" + file) != 0) {
        std::cout << "read_table_dict err " << std::endl;
        return QAL_ABILITY_GENERIC_FAILURE;
    }
    for (const auto& name : names) std::cout << "cls - " << name << std::endl;
    return QAL_OK;
}

}  // namespace qal_lunvek
