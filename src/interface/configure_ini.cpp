#include "interface/configure_ini.h"

#include <cstdio>
#include <vector>

#include "core/logger/tav_logger.h"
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
    if (pieces.size() != 2) return;
    const std::string& key = pieces[0];
    std::vector<std::string> key_pieces;
    StrHelper::split('.', key, false, key_pieces);
    if (key_pieces.size() < 3) {
        common.emplace(key, pieces[1]);
    } else {
        pipelines[key_pieces[0]].emplace(key, pieces[1]);
    }
}

bool read_configure_ini(const std::string& path, ConfigureIni& out) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return false;
    std::string line;
    int c;
    bool pending = false;
    while ((c = std::fgetc(file)) != EOF) {
        if (c == '\n') {
            out.add_line(line);
            line.clear();
            pending = false;
        } else {
            line.push_back(static_cast<char>(c));
            pending = true;
        }
    }
    if (pending) out.add_line(line);
    std::fclose(file);
    return true;
}

}  // namespace qal_lunvek
