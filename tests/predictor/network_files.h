#pragma once

// Reads a generated fixture network (see tests/fixtures/make_networks.py) as raw model bytes.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

namespace qal_lunvek {
namespace testing_support {

inline std::string read_network(const std::string& file_name) {
    const std::string path = std::string(LUNVEK_FIXTURE_DIR) + "/networks/" + file_name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture network " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

}  // namespace testing_support
}  // namespace qal_lunvek
