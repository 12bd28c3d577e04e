/*
 * Loads a key=value file and sorts its entries into a common table and one table per pipeline. The
 * whole text is cut into lines first, because the lines are gone through twice: once to register
 * secret values with the logger, then once to log and store them through add_line.
 */
#include "interface/configure_ini.h"

#include <vector>

#include "core/logger/tav_logger.h"
#include "core/utils/bounded_file_reader.h"
#include "core/utils/config_secrets.h"
#include "core/utils/str_helper.h"

namespace qal_lunvek {

void ConfigureIni::add_line(const std::string& raw_line) {
    std::string line;
    line.reserve(raw_line.size());
    for (char c : raw_line)
        if (c != ' ') line.push_back(c);
    if (line.empty() || line[0] == '#') return;
    TAV_DEBUG("[Configure] {}", loggable_config_line(line));

    std::vector<std::string> pieces;
    StrHelper::split('=', line, false, pieces);
    // "key=" yields two pieces and stores an empty value, while "a=b=c" yields three and is
    // dropped.
    if (pieces.size() != 2) return;
    const std::string& key = pieces[0];
    std::vector<std::string> key_pieces;
    StrHelper::split('.', key, false, key_pieces);
    if (key_pieces.size() < 3) {
        common.emplace(key, pieces[1]);
    } else {
        // The full key is stored, first piece included: "a.b.c=1" lands in table "a" under
        // "a.b.c", whereas "a.b=1" goes to the common table.
        pipelines[key_pieces[0]].emplace(key, pieces[1]);
    }
}

ConfigureIniRead read_configure_ini(const std::string& path, ConfigureIni& out) {
    std::string text;
    const FileReadResult read = read_bounded_file(path, text);
    if (read == FileReadResult::cannot_open) return ConfigureIniRead::cannot_open;
    if (read != FileReadResult::ok) return ConfigureIniRead::refused;
    std::vector<std::string> lines;
    size_t start = 0;
    while (start < text.size()) {
        size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        lines.push_back(text.substr(start, end - start));
        // For a last line without '\n' this steps past the size, which ends the loop.
        start = end + 1;
    }
    // Every secret value is masked in the logs before any line is logged, whatever the slip in
    // the line that gives it.
    for (const std::string& line : lines) {
        const std::string secret = secret_value_of_line(line);
        if (!secret.empty()) my_media::TavLogger::Instance().add_secret(secret);
    }
    for (const std::string& line : lines) out.add_line(line);
    return ConfigureIniRead::ok;
}

}  // namespace qal_lunvek
