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
        if (!line.empty()) names.push_back(line);
    }
    return 0;
}

QALStatus load_class_name_table(const std::string& ability, const cJSON* block, const std::string& dir,
                                const std::function<int(std::string)>& read_table_dict,
                                const std::vector<std::string>& names) {
    if (!json_has(block, "table_dict_path")) {
        std::cout << "table_dict_path error " << __LINE__ << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    std::string file;
    if (json_read_string(ability, block, "table_dict_path", file) != QAL_OK) return QAL_ABILITY_CONFIG_INVALID;
    if (file.empty()) {
        std::cout << "step err line " << __LINE__ << std::endl;
        return QAL_ABILITY_CONFIG_INVALID;
    }
    if (read_table_dict(dir + "/" + file) != 0) {
        std::cout << "read_table_dict err " << std::endl;
        return QAL_ABILITY_GENERIC_FAILURE;
    }
    for (const auto& name : names) std::cout << "cls - " << name << std::endl;
    return QAL_OK;
}

}  // namespace qal_lunvek
