/*
 * Turns option values into parsed options and hands them to rules in typed form.
 * load_general_vert_conf stores a value as a literal or reads it as a file: it collects and checks
 * the lines, derives one column count for the whole file, then splits each line and files its
 * pieces into the lists that fit that count. The other loaders only look up keys in a finished
 * option map, so they do no file access. Problems are printed to standard output and, except in
 * load_str_conf, can also show in the return status.
 */
#include "abilities/postprocess/general_vert_conf.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <iostream>

#include "core/utils/bounded_file_reader.h"
#include "core/utils/str_helper.h"
#include "core/utils/utf8_codec.h"

namespace qal_lunvek {

namespace {

// Only a regular file is read: a directory or a device named as an option would fail to read or
// block, so such a value is a literal like any other name that is not a file.
bool is_readable_regular_file(const std::string& path) {
    struct stat info {};
    // stat follows symbolic links, so a link to a regular file counts as one. Read permission is
    // not tested here; a file that refuses to open is caught later by the cannot_open case.
    return ::stat(path.c_str(), &info) == 0 && S_ISREG(info.st_mode);
}

std::vector<std::string> split_columns(const std::string& line) {
    std::vector<std::string> fields;
    StrHelper::split(' ', line, false, fields);
    std::vector<std::string> pieces;
    // Empty pieces from leading, trailing or doubled spaces are dropped here, whereas the column
    // count in load_general_vert_conf includes every space.
    for (auto& f : fields)
        if (!f.empty()) pieces.push_back(std::move(f));
    return pieces;
}

// Indexes the pieces without a test, so the caller must pass exactly `columns` of them, and at
// least one.
void file_pieces(const std::vector<std::string>& pieces, size_t columns, general_vert_conf_set& option) {
    if (columns == 1) {
        option.single_set.push_back(pieces[0]);
    } else if (columns == 2) {
        option.pair_set.emplace_back(pieces[0], pieces[1]);
    } else if (columns == 3) {
        option.single_set.push_back(pieces[0]);
        // A record "a b c" adds "a" to single_set and ("b", "c") to pair_set. Both lists grow
        // together, which lets load_re_replace_conf_vec join them again by index.
        option.pair_set.emplace_back(pieces[1], pieces[2]);
        std::cout << option.single_set.front() << ";" << option.pair_set.front().first << ";"
                  << option.pair_set.front().second << std::endl;
    } else {
        // From four columns on, the first piece is still the single entry, and the others stay
        // together as one row of value_set.
        option.single_set.push_back(pieces[0]);
        std::vector<std::string> rest(pieces.begin() + 1, pieces.end());
        for (const auto& piece : rest) std::cout << "vec_str[i]" << piece << std::endl;
        option.value_set.push_back(std::move(rest));
    }
}

const general_vert_conf_set& option_or_empty(const std::string& key, const general_vert_conf_map& options) {
    // Static so that the returned reference outlives the call. On a hit the reference points into
    // `options` and is valid only as long as that entry.
    static const general_vert_conf_set kEmpty;
    auto it = options.find(key);
    return it == options.end() ? kEmpty : it->second;
}

void print_counts(const general_vert_conf_set& option) {
    std::cout << "single_set size: " << option.single_set.size() << "; pair_set size: " << option.pair_set.size()
              << std::endl;
}

void print_replace(const general_re_replace_set& r) {
    std::cout << "re_str: " << r.re_str << "; replace_str: " << r.replace_str << "; default_str: " << r.default_str
              << std::endl;
}

}  // namespace

int load_general_vert_conf(const std::string& value, general_vert_conf_set& option) {
    if (value == "/" || !is_readable_regular_file(value)) {
        option.str = value;
        return 0;
    }
    // Read on every request: the cap keeps a huge file from costing seconds and gigabytes each
    // time. Past it the option stays empty, as for a file without records.
    std::istringstream in;
    const FileReadResult read = open_bounded_stream(value, in);
    // The file can vanish after the stat test, or refuse access, so a failed open falls back to
    // the literal as well.
    if (read == FileReadResult::cannot_open) {
        option.str = value;
        return 0;
    }
    if (read != FileReadResult::ok) {
        std::cout << value << " cannot be read as an option file!" << std::endl;
        return -1;
    }
    std::vector<std::string> lines;
    size_t max_spaces = 0;
    std::string line;
    while (std::getline(in, line)) {
        if (line.empty()) continue;
        std::wstring unused;
        // Only the result of the conversion matters, not the wide text. Lines are checked before
        // anything is stored, which is what keeps `option` unchanged on this return.
        if (!try_utf8_to_wide(line, unused)) {
            std::cout << value << " holds a line that is not valid UTF-8!" << std::endl;
            return kOptionFileNotUtf8;
        }
        size_t spaces = 0;
        for (char c : line) spaces += c == ' ' ? 1 : 0;
        if (spaces > max_spaces) max_spaces = spaces;
        lines.push_back(line);
    }
    if (lines.empty()) {
        std::cout << value << " has no valid lines!" << std::endl;
        return -1;
    }
    // The line with the most spaces sets the count for the whole file: with "a b c" and "d e" it
    // is 3, so "d e" is skipped below. A line "a  b" with a doubled space also counts as 3 but
    // yields two pieces.
    const size_t columns = max_spaces + 1;
    std::cout << value << " has " << columns << " columns!" << std::endl;
    if (columns > static_cast<size_t>(kMaxOptionColumns)) {
        std::cout << "valid lines exceed max colums(3)!" << std::endl;
        return -1;
    }
    for (const auto& record : lines) {
        const std::vector<std::string> pieces = split_columns(record);
        if (pieces.size() != columns) {
            std::cout << "line: " << record << " 's columns is not equal to " << columns << std::endl;
            // A line that does not fit costs only itself. The load still returns 0, even if no
            // line is left to store.
            continue;
        }
        file_pieces(pieces, columns, option);
    }
    return 0;
}

std::string load_str_conf(const std::string& key, const general_vert_conf_map& options) {
    auto it = options.find(key);
    if (it == options.end()) {
        std::cout << "key :" << key << " not exist!!" << std::endl;
        return "";
    }
    return it->second.str;
}

int load_score_conf(const std::string& key, const general_vert_conf_map& options, float& out) {
    auto it = options.find(key);
    if (it == options.end()) {
        std::cout << "conf_key not exist, key = [" << key << "]" << std::endl;
        return -1;
    }
    const char* text = it->second.str.c_str();
    char* end = nullptr;
    // strtof sets errno only on a range error, so an older value must be cleared before the call.
    errno = 0;
    const float number = std::strtof(text, &end);
    // `end` equal to `text` means that no number was read, as with the empty literal. "1e50"
    // overflows a float and sets ERANGE, and the finite test turns away "inf" and "nan". Trailing
    // text is accepted: "0.8x" gives 0.8.
    if (end == text || errno == ERANGE || !std::isfinite(number)) {
        std::cout << "conf_key [" << key << "] is not a number: " << it->second.str << std::endl;
        return -1;
    }
    out = number;
    return 0;
}

int load_re_conf(const std::vector<std::string>& keys, const general_vert_conf_map& options,
                 std::vector<std::string>& out) {
    if (keys.empty()) return -1;
    for (const auto& key : keys) {
        auto it = options.find(key);
        if (it == options.end()) {
            std::cout << "key :" << key << " not exist!!" << std::endl;
            continue;
        }
        print_counts(it->second);
        if (it->second.single_set.empty()) {
            std::cout << "key :" << key << " has no pattern!!" << std::endl;
            continue;
        }
        // Skipped keys leave no gap, so a position in `out` need not be the position of its key.
        out.push_back(it->second.single_set.front());
    }
    // Tests the whole list, so entries that were in `out` before the call also make this return 0.
    return out.empty() ? -1 : 0;
}

int load_re_replace_conf(const std::string& key, const general_vert_conf_map& options, general_re_replace_set& out) {
    std::cout << "re_replace_conf: " << key << std::endl;
    const general_vert_conf_set& option = option_or_empty(key, options);
    print_counts(option);
    if (option.single_set.empty() || option.pair_set.empty()) return -1;
    out = {option.single_set.front(), option.pair_set.front().first, option.pair_set.front().second};
    print_replace(out);
    return 0;
}

int load_re_replace_conf_vec(const std::string& key, const general_vert_conf_map& options,
                             std::vector<general_re_replace_set>& out) {
    const general_vert_conf_set& option = option_or_empty(key, options);
    print_counts(option);
    // A two-column file fills no single_set and a one-column file no pair_set, so neither can
    // serve as a replacement rule.
    if (option.single_set.empty() || option.pair_set.empty()) return -1;
    // The lists can differ in length when an option was filled by more than one load; the smaller
    // size keeps both indexes in range.
    const size_t count = std::min(option.single_set.size(), option.pair_set.size());
    for (size_t i = 0; i < count; ++i) {
        general_re_replace_set r{option.single_set[i], option.pair_set[i].first, option.pair_set[i].second};
        print_replace(r);
        out.push_back(std::move(r));
    }
    return 0;
}

}  // namespace qal_lunvek
