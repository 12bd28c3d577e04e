#pragma once

// The plate recogniser's table: character id -> text, one "id text" line each.

#include <istream>
#include <map>
#include <string>

namespace qal_lunvek {

// Adds the entries of `in` to `table` (a later line of the same id replaces the earlier one).
// A line is split at white space; its first field is a base-10 integer (a sign is accepted,
// characters after the digits are ignored), its second the text (empty when absent); further
// fields are ignored. A line that is empty or whose first field is not an integer in the int
// range is skipped with a message. Returns the number of lines skipped.
int read_plate_table(std::istream& in, std::map<int, std::string>& table);

}  // namespace qal_lunvek
