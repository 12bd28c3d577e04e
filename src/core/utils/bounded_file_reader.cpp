#include "core/utils/bounded_file_reader.h"

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "core/logger/tav_logger.h"

namespace qal_lunvek {

FileReadResult read_bounded_file(const std::string& path, std::string& text, int64_t max_bytes) {
    text.clear();
    // Non-blocking, so that opening a pipe without a writer returns at once.
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (fd < 0) return FileReadResult::cannot_open;
    struct stat info {};
    if (::fstat(fd, &info) != 0 || !S_ISREG(info.st_mode)) {
        ::close(fd);
        TAV_ERROR("Read file \"{}\" refused: not a regular file", path);
        return FileReadResult::not_regular;
    }
    if (info.st_size > max_bytes) {
        ::close(fd);
        TAV_ERROR("Read file \"{}\" refused: {} bytes, more than {}", path, static_cast<int64_t>(info.st_size),
                  max_bytes);
        return FileReadResult::too_large;
    }
    // The size is read again as the data comes: a file that grows (or reports no size, as
    // /proc files do) is still cut off at the cap.
    std::string data;
    data.reserve(static_cast<size_t>(info.st_size));
    char chunk[65536];
    for (;;) {
        const ssize_t got = ::read(fd, chunk, sizeof chunk);
        if (got == 0) break;
        if (got < 0) {
            if (errno == EINTR) continue;
            ::close(fd);
            TAV_ERROR("Read file \"{}\" failed, errno {}", path, errno);
            return FileReadResult::read_error;
        }
        if (static_cast<int64_t>(data.size()) + got > max_bytes) {
            ::close(fd);
            TAV_ERROR("Read file \"{}\" refused: more than {} bytes", path, max_bytes);
            return FileReadResult::too_large;
        }
        data.append(chunk, static_cast<size_t>(got));
    }
    ::close(fd);
    text.swap(data);
    return FileReadResult::ok;
}

FileReadResult open_bounded_stream(const std::string& path, std::istringstream& in, int64_t max_bytes) {
    std::string text;
    const FileReadResult result = read_bounded_file(path, text, max_bytes);
    in.clear();
    in.str(result == FileReadResult::ok ? std::move(text) : std::string());
    return result;
}

}  // namespace qal_lunvek
