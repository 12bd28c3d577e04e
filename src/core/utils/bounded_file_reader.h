#pragma once

// Whole-file reading of the resource directory's text files (configure.ini, JSON
// configurations, class lists, tables, option files) with one size cap, so that a file pointing
// at an endless source (a device, a pipe) or a huge one cannot exhaust memory or hang init.

#include <cstdint>
#include <sstream>
#include <string>

namespace qal_lunvek {

// Upper bound on every configuration or table file the engine reads.
constexpr int64_t kMaxResourceFileBytes = 16LL * 1024 * 1024;

enum class FileReadResult {
    ok,
    cannot_open,  // errno holds the reason; the caller reports it in its own words
    not_regular,  // a device, pipe or directory: refused with a message
    too_large,    // more than the cap: refused with a message
    read_error,   // refused with a message
};

// Reads the regular file at `path` whole into `text` (at most `max_bytes` bytes). Never blocks
// on a pipe. Every result other than ok and cannot_open is logged at error level here; `text`
// is left empty unless the result is ok.
FileReadResult read_bounded_file(const std::string& path, std::string& text,
                                 int64_t max_bytes = kMaxResourceFileBytes);

// The same, as a stream for line readers; `in` holds the text only when the result is ok.
FileReadResult open_bounded_stream(const std::string& path, std::istringstream& in,
                                   int64_t max_bytes = kMaxResourceFileBytes);

}  // namespace qal_lunvek
