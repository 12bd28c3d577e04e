#pragma once

// Rule options. A step names each option by a value that is either a plain-text option file (one
// record per line, 1 to 15 columns separated by single spaces) or, when it names no readable
// regular file, the option itself (a literal such as "SORT_X"). The rules read parsed options
// through the typed readers below.

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace qal_lunvek {

// One parsed option.
struct general_vert_conf_set {
    std::vector<std::string> single_set;                       // column 1 (1-column and 3..15-column files)
    std::vector<std::pair<std::string, std::string>> pair_set;  // columns 1,2 (2 columns) or 2,3 (3 columns)
    std::string str;                                            // the literal option
    std::vector<std::vector<std::string>> value_set;            // columns 2..N (4..15 columns)
};

// One replacement rule taken from an option.
struct general_re_replace_set {
    std::string re_str;
    std::string replace_str;
    std::string default_str;
};

// A step's options by option key.
using general_vert_conf_map = std::map<std::string, general_vert_conf_set>;

constexpr int kMaxOptionColumns = 15;

// load_general_vert_conf's status for an option file whose text is not valid UTF-8: such a file
// cannot be split into columns, so the step that names it must not run.
constexpr int kOptionFileNotUtf8 = -2;

// Parses `value` into `option` (appended to, never emptied). "/", a directory, a special file or a
// name that cannot be opened makes `value` the literal option. Returns 0; -1 (option unchanged)
// for a file with no record line or more than 15 columns; kOptionFileNotUtf8 (option unchanged)
// for a record line that is not valid UTF-8.
int load_general_vert_conf(const std::string& value, general_vert_conf_set& option);

// The literal of option `key`, or "" when the key is absent or the option came from a file.
std::string load_str_conf(const std::string& key, const general_vert_conf_map& options);

// The number at the start of option `key`'s literal: 0 with `out` set; -1 (out unchanged) when
// the key is absent, the literal does not start with a number, or the number is out of range.
int load_score_conf(const std::string& key, const general_vert_conf_map& options, float& out);

// Appends the first single entry of each listed option to `out`. Keys that are absent or whose
// option has no single entry are skipped. -1 for no keys or when `out` ends up empty; else 0.
int load_re_conf(const std::vector<std::string>& keys, const general_vert_conf_map& options,
                 std::vector<std::string>& out);

// The first (pattern, replacement, default) of option `key`: 0, or -1 (out unchanged) when the
// option has no single entry or no pair.
int load_re_replace_conf(const std::string& key, const general_vert_conf_map& options, general_re_replace_set& out);

// Every (pattern, replacement, default) of option `key`, line by line, appended to `out`: 0, or -1
// when the option has no single entry or no pair. Only positions present in both lists are used.
int load_re_replace_conf_vec(const std::string& key, const general_vert_conf_map& options,
                             std::vector<general_re_replace_set>& out);

}  // namespace qal_lunvek
