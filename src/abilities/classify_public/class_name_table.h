#pragma once

// Class-name files of the classifier stages: one name per line.

#include <functional>
#include <string>
#include <vector>

#include "core/abstract_ability/ability_json_config.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

// Appends every non-empty line of the file to `names`, with newline characters removed (a
// carriage return stays). Returns 0, or -1 with `names` unchanged when the file cannot be
// opened.
int read_class_name_lines(const std::string& path, std::vector<std::string>& names);

// The init step that loads a stage's class names from "table_dict_path" of `block` through the
// stage's own reader `read_table_dict` (given dir + "/" + the value), then prints
// "cls - <name>" per entry of `names`. The messages for a missing or empty key carry the caller's
// `numbers`. Returns 0; -1101 when the key is missing, not a string or empty; -1 when the reader
// fails.
QALStatus load_class_name_table(const std::string& ability, const cJSON* block, const std::string& dir,
                                TableFileMessageNumbers numbers,
                                const std::function<int(std::string)>& read_table_dict,
                                const std::vector<std::string>& names);

}  // namespace qal_lunvek
