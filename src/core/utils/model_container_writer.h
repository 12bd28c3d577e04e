#pragma once

// Writes model files that ModelHeaderParser reads back: the header entries as "key=value;",
// the marker, the body, compressed (0 none, 1 Huffman, 2 zlib) and enciphered with a key.

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "core/utils/model_key.h"

namespace qal_lunvek {

using ModelHeaderEntries = std::vector<std::pair<std::string, std::string>>;

// The plain model bytes. Returns false with a reason in `error` when an entry cannot be
// stored so that it reads back: a key with '=' or ';', a value with ';', or an entry that would
// put the marker inside the header.
bool build_plain_model(const ModelHeaderEntries& entries, const std::string& body, std::string& plain,
                       std::string& error);

// The container bytes. Returns false with a reason in `error` for a bad entry, an unset key, a
// compression other than 0, 1 or 2, or a model over 4 GiB.
bool write_model_container(const ModelKey& key, const ModelHeaderEntries& entries, const std::string& body,
                           int compression, std::string& container, std::string& error);

// As write_model_container, into the file at `path` (replaced).
bool write_model_container_file(const ModelKey& key, const ModelHeaderEntries& entries, const std::string& body,
                                int compression, const std::string& path, std::string& error);

}  // namespace qal_lunvek
