#pragma once

// The known-answer containers that tests/fixtures/make_reference_containers.py writes at build
// time from an independent reference of the format: one body and its header entries, enciphered
// under several keys with each compression.

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "core/utils/model_container_writer.h"
#include "support/child_process.h"

namespace container_test {

struct ReferenceContainer {
    std::string path;
    int compression = 0;
    std::string key_hex;
};

struct ReferenceSet {
    qal_lunvek::ModelHeaderEntries entries;
    std::string body_path;
    std::string body;
    std::vector<ReferenceContainer> containers;
};

// The offset of the first byte where `a` and `b` differ (the shorter size when one is a prefix).
inline size_t first_difference(const std::string& a, const std::string& b) {
    size_t i = 0;
    while (i < a.size() && i < b.size() && a[i] == b[i]) ++i;
    return i;
}

inline ReferenceSet load_reference_set() {
    const std::string dir = LUNVEK_REFERENCE_CONTAINER_DIR;
    ReferenceSet set;
    set.body_path = dir + "/body.bin";
    set.body = lunvek_test::read_whole_file(set.body_path);
    std::ifstream manifest(dir + "/reference_containers.txt");
    std::string line;
    while (std::getline(manifest, line)) {
        std::istringstream words(line);
        std::string kind;
        words >> kind;
        if (kind == "entry") {
            std::string entry;
            words >> entry;
            const size_t eq = entry.find('=');
            set.entries.emplace_back(entry.substr(0, eq), entry.substr(eq + 1));
        } else if (kind == "container") {
            ReferenceContainer c;
            words >> c.path >> c.compression >> c.key_hex;
            c.path = dir + "/" + c.path;
            set.containers.push_back(c);
        }
    }
    EXPECT_FALSE(set.body.empty());
    EXPECT_FALSE(set.entries.empty());
    EXPECT_FALSE(set.containers.empty());
    return set;
}

}  // namespace container_test
