/*
 * Turns header entries and a body into an enciphered model container, in memory or on disk. The
 * plain bytes are assembled and checked, then compressed and enciphered under the key, and the
 * finished container can be written out as a file. A step that fails returns false with a reason
 * in the error string, and the caller's output string is assigned only once its step has
 * succeeded.
 */
#include "core/utils/model_container_writer.h"

#include <cstdlib>
#include <fstream>

#include "core/utils/str_helper.h"
#include "crypt/container_constants.h"
#include "crypt/crypt_context.h"
#include "crypt/model_crypt.h"

namespace qal_lunvek {

bool build_plain_model(const ModelHeaderEntries& entries, const std::string& body, std::string& plain,
                       std::string& error) {
    std::string header;
    for (const auto& entry : entries) {
        if (entry.first.find_first_of("=;") != std::string::npos || entry.second.find(';') != std::string::npos) {
            error = "header entry \"" + entry.first + "\" holds a reserved character ('=' in the key or ';')";
            return false;
        }
        header += entry.first + "=" + entry.second + ";";
    }
    const std::string marker = LUNVEK_MODEL_HEADER_MARKER;
    header += marker;
    // The first marker found must be the one just appended, because the parser cuts the header at
    // the first match. With 30 bytes of entries and a 22-byte marker, the only accepted offset is
    // 52 - 22 = 30; an earlier hit means the entries hold the marker or run into it.
    if (StrHelper::find(static_cast<int64_t>(marker.size()), marker.data(), static_cast<int64_t>(header.size()),
                        header.data()) != static_cast<int64_t>(header.size() - marker.size())) {
        error = "header entries contain the model header marker";
        return false;
    }
    plain = header + body;
    return true;
}

bool write_model_container(const ModelKey& key, const ModelHeaderEntries& entries, const std::string& body,
                           int compression, std::string& container, std::string& error) {
    if (!key.is_set()) {
        error = "no model key";
        return false;
    }
    if (compression < MODEL_COMPRESSION_NONE || compression > MODEL_COMPRESSION_ZLIB) {
        error = "compression must be 0, 1 or 2";
        return false;
    }
    std::string plain;
    if (!build_plain_model(entries, body, plain, error)) return false;
    // The size is cast to uint32_t below, so a longer model has to be refused before the cast cuts
    // it.
    if (plain.size() > UINT32_MAX - 64) {
        error = "model is too large for the container";
        return false;
    }
    void* contexts = nullptr;
    uint32_t salt = 0;
    if (init_crypt_context(key.data(), static_cast<uint32_t>(key.size()), &contexts, &salt) != 0) {
        error = "cannot prepare the cipher";
        return false;
    }
    unsigned char* out = nullptr;
    uint32_t out_size = 0;
    const int ret = model_encrypt(contexts, salt, reinterpret_cast<const unsigned char*>(plain.data()),
                                  static_cast<uint32_t>(plain.size()), compression, &out, &out_size);
    // Released before the result is checked, so success and failure both free the contexts.
    free_crypt_context(contexts);
    if (ret != 0) {
        error = "cannot build the container";
        return false;
    }
    container.assign(reinterpret_cast<const char*>(out), out_size);
    std::free(out);
    return true;
}

bool write_model_container_file(const ModelKey& key, const ModelHeaderEntries& entries, const std::string& body,
                                int compression, const std::string& path, std::string& error) {
    std::string container;
    if (!write_model_container(key, entries, body, compression, container, error)) return false;
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    if (!out) {
        error = "cannot open " + path + " for writing";
        return false;
    }
    out.write(container.data(), static_cast<std::streamsize>(container.size()));
    // Closing flushes the buffered bytes, so the stream is tested afterwards; an earlier test
    // would miss a failed flush.
    out.close();
    if (!out) {
        error = "cannot write " + path;
        return false;
    }
    return true;
}

}  // namespace qal_lunvek
