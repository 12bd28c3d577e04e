#pragma once

#include <cstdint>
#include <string>

namespace qal_lunvek {

class FileHelper {
public:
    // Returns 0 with the file's size in bytes in `length`, or 12 (logged) when the file cannot
    // be opened for reading; `length` is then left as it was.
    static int get_file_length(const std::string& path, int64_t& length);
};

}  // namespace qal_lunvek
