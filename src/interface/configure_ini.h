#pragma once

// The reading of "configure.ini": key=value lines, spaces removed anywhere, '#' at the start of
// a (space-stripped) line marks a comment. Keys of three or more dot-separated pieces go to the
// table of the pipeline named by their first piece; shorter keys are common to every pipeline.
// The first line that gives a key wins.

#include <map>
#include <string>

namespace qal_lunvek {

struct ConfigureIni {
    std::map<std::string, std::string> common;
    std::map<std::string, std::map<std::string, std::string>> pipelines;

    // Adds one raw line (without its '\n').
    void add_line(const std::string& raw_line);
};

enum class ConfigureIniRead { ok, cannot_open, refused };

// Reads the file: ok; cannot_open (errno left as the open set it); refused, with a message, for
// a file that is not a regular file or is larger than the resource file cap.
ConfigureIniRead read_configure_ini(const std::string& path, ConfigureIni& out);

}  // namespace qal_lunvek
