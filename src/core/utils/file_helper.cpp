/*
 * Measures a file by opening it for binary reading, seeking to its end and taking that offset as
 * the size.
 */
#include "core/utils/file_helper.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "core/logger/tav_logger.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

int FileHelper::get_file_length(const std::string& path, int64_t& length) {
    FILE* f = std::fopen(path.c_str(), "rb");
    if (f == nullptr) {
        // errno is copied first, because the calls that follow may overwrite it.
        const int err = errno;
        TAV_ERROR("Get file {} length error, {}", path, std::strerror(err));
        return QAL_FILE_OPEN_FAILED;
    }
    if (fseeko(f, 0, SEEK_END) == 0) {
        const off_t end = ftello(f);
        if (end >= 0) length = static_cast<int64_t>(end);
    }
    std::fclose(f);
    return QAL_OK;
}

}  // namespace qal_lunvek
