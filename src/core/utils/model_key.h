#pragma once

// The 20-byte key that every model container of a deployment is enciphered with. It is a
// secret: it comes from configuration ("model_key" in configure.ini, as 40 hex digits), is
// never logged or printed, and its bytes are wiped when a ModelKey goes away.

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace qal_lunvek {

class ModelKey {
public:
    static constexpr size_t kSize = 20;

    // An empty key (is_set() false).
    ModelKey() = default;
    ModelKey(const ModelKey& other) = default;
    ModelKey& operator=(const ModelKey& other) = default;
    ~ModelKey();

    // Parses exactly 40 hexadecimal digits (either case; blanks around them are ignored).
    // Returns true and sets `out`; false leaves `out` empty and puts the reason in `error`,
    // which never quotes the text.
    static bool from_hex(const std::string& hex, ModelKey& out, std::string& error);

    bool is_set() const { return set; }
    const uint8_t* data() const { return bytes.data(); }
    size_t size() const { return kSize; }

    // Wipes the bytes and makes the key empty.
    void clear();

private:
    std::array<uint8_t, kSize> bytes{};
    bool set = false;
};

}  // namespace qal_lunvek
