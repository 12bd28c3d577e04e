/*
 * Parses a model key from hex text and wipes key bytes that are no longer needed. Parsing clears
 * the target first and marks it set only after every digit has been decoded, so a failed parse
 * leaves an empty key.
 */
#include "core/utils/model_key.h"

#include "crypt/secure_zero.h"

namespace qal_lunvek {

namespace {

int hex_value(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

bool is_blank(char c) { return c == ' ' || c == '\t' || c == '\r' || c == '\n'; }

}  // namespace

ModelKey::~ModelKey() { clear(); }

void ModelKey::clear() {
    secure_zero(bytes.data(), bytes.size());
    set = false;
}

bool ModelKey::from_hex(const std::string& hex, ModelKey& out, std::string& error) {
    out.clear();
    size_t begin = 0, end = hex.size();
    while (begin < end && is_blank(hex[begin])) ++begin;
    while (end > begin && is_blank(hex[end - 1])) --end;
    if (end - begin != 2 * kSize) {
        error = "model key must be " + std::to_string(2 * kSize) + " hex digits, got " + std::to_string(end - begin) +
                " characters";
        return false;
    }
    for (size_t i = 0; i < kSize; ++i) {
        const int hi = hex_value(hex[begin + 2 * i]);
        const int lo = hex_value(hex[begin + 2 * i + 1]);
        if (hi < 0 || lo < 0) {
            // Wipes the bytes already decoded from earlier digit pairs.
            out.clear();
            error = "model key holds a character that is not a hex digit";
            return false;
        }
        // The first digit of a pair is the high half: "3f" gives 3 * 16 + 15 = 63.
        out.bytes[i] = static_cast<uint8_t>(hi * 16 + lo);
    }
    out.set = true;
    return true;
}

}  // namespace qal_lunvek
