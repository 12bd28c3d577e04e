/*
 * Reads the id-to-text lines of the plate table from a stream, skipping and counting the lines
 * whose first field gives no usable id.
 */
#include "abilities/linerecgb/plate_table.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <iostream>
#include <sstream>

namespace qal_lunvek {

namespace {

bool parse_id(const std::string& field, int& id) {
    // strtol leaves errno alone on success, so an old ERANGE would otherwise reject a good id.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(field.c_str(), &end, 10);
    if (end == field.c_str() || errno == ERANGE || value < INT_MIN || value > INT_MAX) return false;
    id = static_cast<int>(value);
    return true;
}

}  // namespace

int read_plate_table(std::istream& in, std::map<int, std::string>& table) {
    int skipped = 0;
    int line_number = 0;
    std::string line;
    while (std::getline(in, line)) {
        ++line_number;
        std::istringstream fields(line);
        std::string id_field, text;
        int id = 0;
        if (!(fields >> id_field) || !parse_id(id_field, id)) {
            std::cout << "plate table line " << line_number << " has no id, skipped" << std::endl;
            ++skipped;
            continue;
        }
        // text is new for each line, so a line holding just an id stores an empty text, not the
        // previous line's.
        fields >> text;
        table[id] = text;
    }
    return skipped;
}

}  // namespace qal_lunvek
