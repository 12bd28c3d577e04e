#pragma once

// Builds a throw-away resource directory for engine and stage tests: configure.ini, the JSON
// configuration and model containers packed from the generated fixture networks.

#include <fstream>
#include <sstream>
#include <stdexcept>
#include <string>

#include "core/utils/model_container_writer.h"
#include "core/utils/model_key.h"
#include "support/child_process.h"

namespace lunvek_test {

// Test resources carry their own key; it protects nothing.
constexpr const char* kResourceKeyHex = "00112233445566778899aabbccddeeff01234567";

inline qal_lunvek::ModelKey resource_key() {
    qal_lunvek::ModelKey key;
    std::string error;
    if (!qal_lunvek::ModelKey::from_hex(kResourceKeyHex, key, error)) throw std::runtime_error(error);
    return key;
}

inline std::string fixture_network_bytes(const std::string& file_name) {
    const std::string path = std::string(LUNVEK_FIXTURE_DIR) + "/networks/" + file_name;
    std::ifstream in(path, std::ios::binary);
    if (!in) throw std::runtime_error("missing fixture network " + path);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
}

class ResourceDir {
public:
    ResourceDir() = default;

    const std::string& path() const { return path_; }

    void write_text(const std::string& name, const std::string& text) const {
        std::ofstream out(path_ + "/" + name, std::ios::binary);
        out << text;
    }

    // Packs `body` into a container named `name` with the resource key.
    void write_model(const std::string& name, const std::string& body,
                     const qal_lunvek::ModelHeaderEntries& entries = {{"encrypted", "false"}},
                     int compression = 0) const {
        std::string error;
        if (!qal_lunvek::write_model_container_file(resource_key(), entries, body, compression, path_ + "/" + name,
                                                    error))
            throw std::runtime_error(error);
    }

    void write_network_model(const std::string& name, const std::string& network_file) const {
        write_model(name, fixture_network_bytes(network_file));
    }

private:
    TempDir folder_;
    std::string path_ = folder_.path();
};

}  // namespace lunvek_test
