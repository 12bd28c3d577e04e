/*
 * Opens an enciphered model file and splits its plain bytes into header entries and a body. A key
 * must be given at construction; process() then maps the file, deciphers it into a buffer that the
 * parser takes over, finds the marker and fills the header map. Header lookups and the body
 * accessors work on that stored state, so they depend on process() having succeeded. The static
 * helpers turn header text into flags, type codes and shapes and touch no object state.
 */
#include "core/utils/model_header_parser.h"

#include <cstdlib>

#include "core/logger/tav_logger.h"
#include "core/utils/file_helper.h"
#include "core/utils/str_helper.h"
#include "crypt/container_constants.h"
#include "crypt/crypt_context.h"
#include "crypt/file_map.h"
#include "crypt/model_crypt.h"
#include "interface/qal_status.h"

namespace qal_lunvek {

namespace {

// Releases whatever the container steps have produced, on every path.
struct ContainerResources {
    void* contexts = nullptr;
    void* mapping = nullptr;
    uint32_t mapping_size = 0;
    unsigned char* plain = nullptr;

    ~ContainerResources() {
        close_file_map(mapping, mapping_size);
        free(plain);
        free_crypt_context(contexts);
    }
};

}  // namespace

ModelHeaderParser::ModelHeaderParser(const std::string& path)
    : path(path), header_marker(LUNVEK_MODEL_HEADER_MARKER) {}

ModelHeaderParser::ModelHeaderParser(const std::string& path, const ModelKey& key)
    : path(path), header_marker(LUNVEK_MODEL_HEADER_MARKER), key(key) {}

ModelHeaderParser::~ModelHeaderParser() = default;

int32_t ModelHeaderParser::process() {
    // Provisional on-disk size; the plain size replaces it after deciphering.
    FileHelper::get_file_length(path, length);
    if (!key.is_set()) {
        TAV_ERROR("Failed to read model {}: no model key", path);
        return QAL_MODEL_READ_FAILED;
    }

    ContainerResources res;
    uint32_t salt = 0;
    if (init_crypt_context(key.data(), static_cast<uint32_t>(key.size()), &res.contexts, &salt) != 0) {
        TAV_ERROR("Failed to init_crypt_context");
        return QAL_MODEL_READ_FAILED;
    }
    if (open_file_map(path.c_str(), &res.mapping, &res.mapping_size) != 0) {
        TAV_ERROR("Failed to open_file_map");
        return QAL_MODEL_READ_FAILED;
    }
    uint32_t plain_size = 0;
    const int ret = model_decrypt(res.contexts, salt, static_cast<const unsigned char*>(res.mapping),
                                  res.mapping_size, &res.plain, &plain_size);
    if (ret != 0) {
        TAV_ERROR("Failed to model_decrypt");
        return QAL_MODEL_READ_FAILED;
    }
    // Ownership moves to data here, and res.plain must then be nulled or the destructor of res
    // would free the same buffer again.
    data.reset(reinterpret_cast<char*>(res.plain));
    res.plain = nullptr;
    length = plain_size;
    TAV_DEBUG("Decrypt success {}", ret);

    separator_pos = StrHelper::find(static_cast<int64_t>(header_marker.size()), header_marker.data(), length,
                                    data.get());
    if (separator_pos < 0) {
        TAV_ERROR("Failed to find the model header marker in {}", path);
        return QAL_MODEL_READ_FAILED;
    }
    header_parse();
    return QAL_OK;
}

int32_t ModelHeaderParser::header_parse() {
    if (data == nullptr || separator_pos < 0 || separator_pos > length) return QAL_OK;
    const std::string text(data.get(), static_cast<size_t>(separator_pos));
    std::vector<std::string> entries;
    // Dropping the tail leaves out the empty piece after the final ';': "a=1;b;c=3;" gives "a=1",
    // "b" and "c=3", and "b" is skipped below for lack of a second part.
    StrHelper::split(';', text, true, entries);
    for (const std::string& entry : entries) {
        std::vector<std::string> parts;
        // The tail is kept here because it is the value; "a=" gives "a" and an empty string, so an
        // empty value is still stored.
        StrHelper::split('=', entry, false, parts);
        if (parts.size() < 2) continue;
        header[parts[0]] = parts[1];
    }
    return QAL_OK;
}

int32_t ModelHeaderParser::get_header_value(const std::string& key_name, std::string& value) {
    if (header.empty()) {
        TAV_ERROR("get header value error, map is empty");
        return QAL_NOTHING_TO_RUN;
    }
    value = header[key_name];
    return QAL_OK;
}

// A missing marker is not reported through the return value, which is QAL_OK either way; the
// caller has to look at separator_pos.
int32_t ModelHeaderParser::get_separator_pos() {
    separator_pos = data == nullptr ? -1
                                    : StrHelper::find(static_cast<int64_t>(header_marker.size()),
                                                      header_marker.data(), length, data.get());
    return QAL_OK;
}

// Points into data, so the pointer lasts only until process() replaces that buffer or the parser
// is destroyed.
const char* ModelHeaderParser::body_data() const {
    return data == nullptr || separator_pos < 0 ? nullptr
                                                : data.get() + separator_pos + static_cast<int64_t>(header_marker.size());
}

int64_t ModelHeaderParser::body_size() const {
    if (data == nullptr || separator_pos < 0) return 0;
    // With 100 plain bytes and a 22-byte marker at offset 10, the body has 100 - 10 - 22 = 68
    // bytes.
    const int64_t size = length - separator_pos - static_cast<int64_t>(header_marker.size());
    return size > 0 ? size : 0;
}

bool ModelHeaderParser::get_is_encrypted(const std::string& s) {
    return s == "1" || s == "Yes" || s == "yes" || s == "true" || s == "True";
}

int32_t ModelHeaderParser::get_datatype(const std::string& s) {
    if (s == "int32") return 1;
    if (s == "int64") return 2;
    if (s == "float32") return 3;
    return 0;
}

std::vector<int64_t> ModelHeaderParser::get_shape(const std::string& s) {
    std::vector<int64_t> shape;
    if (s.empty() || s.front() != '{' || s.back() != '}' || s.size() < 2) {
        TAV_ERROR("Get shape error, input str error");
        return shape;
    }
    std::vector<std::string> parts;
    // The braces are cut off first: "{2,-1,8}" becomes "2,-1,8" and yields 2, 1, 8. "{}" leaves
    // one empty piece, which reads as 0, so the shape then has a single dimension of 0.
    StrHelper::split(',', s.substr(1, s.size() - 2), false, parts);
    for (const std::string& part : parts) {
        shape.push_back(part == "-1" ? 1 : static_cast<int64_t>(std::strtoll(part.c_str(), nullptr, 10)));
    }
    return shape;
}

}  // namespace qal_lunvek
