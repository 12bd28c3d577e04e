#pragma once

// Reads one model file: deciphers and decompresses its container in memory, keeps the plain
// bytes, and parses the text header in front of the body.
// Plain layout: "key=value;" entries, the 22-character marker, then the body to the end.

#include <cstdint>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "core/utils/model_key.h"

namespace qal_lunvek {

class ModelHeaderParser {
public:
    struct MallocDeleter {
        void operator()(char* p) const { std::free(p); }
    };

    // Without a key, process() fails with 2 ("no model key").
    explicit ModelHeaderParser(const std::string& path);
    ModelHeaderParser(const std::string& path, const ModelKey& key);
    virtual ~ModelHeaderParser();

    ModelHeaderParser(const ModelHeaderParser&) = delete;
    ModelHeaderParser& operator=(const ModelHeaderParser&) = delete;

    // Reads, deciphers and parses the file. Returns 0; 2 (logged) when there is no key, the
    // container cannot be read or deciphered, or the plain bytes hold no marker. On 0, `data`
    // holds `length` bytes, `separator_pos` is the marker's offset and the header is parsed.
    // Calling it again replaces `data` and adds to `header`.
    int32_t process();

    // Fills `header` from the bytes before `separator_pos`: each ';'-terminated entry is split
    // at '=' into key and value (a later key wins; text after the last ';' and entries without
    // '=' are skipped). Returns 0.
    int32_t header_parse();

    // Returns 7 (logged) when no header was parsed; otherwise 0 with `value` = the entry for
    // `key`, or "" when there is none (the key is then added with an empty value).
    int32_t get_header_value(const std::string& key, std::string& value);

    // Searches the marker again and stores its offset (-1 when absent) in `separator_pos`.
    // Returns 0.
    int32_t get_separator_pos();

    // The body after the marker; valid after process() returned 0.
    const char* body_data() const;
    int64_t body_size() const;

    // True exactly for "1", "Yes", "yes", "true" and "True".
    static bool get_is_encrypted(const std::string& s);
    // "int32" -> 1, "int64" -> 2, "float32" -> 3, anything else -> 0.
    static int32_t get_datatype(const std::string& s);
    // "{d0,d1,...}" -> the dimensions ("-1" reads as 1, text without a leading integer as 0);
    // anything not in braces -> empty (logged).
    static std::vector<int64_t> get_shape(const std::string& s);

    std::string path;
    int64_t length = 0;
    // The container's plain buffer, adopted as it is (it comes from malloc).
    std::unique_ptr<char[], MallocDeleter> data;
    std::map<std::string, std::string> header;
    int64_t separator_pos = 0;
    std::string header_marker;

private:
    ModelKey key;
};

}  // namespace qal_lunvek
