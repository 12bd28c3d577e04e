#pragma once

// Shared pieces of the model container tests: a test key, prepared contexts and byte helpers.

#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "core/utils/model_key.h"
#include "crypt/crypt_context.h"

namespace container_test {

// Test resources carry their own key; it protects nothing.
constexpr const char* kTestKeyHex = "00112233445566778899aabbccddeeff01234567";

inline qal_lunvek::ModelKey test_key() {
    qal_lunvek::ModelKey key;
    std::string error;
    EXPECT_TRUE(qal_lunvek::ModelKey::from_hex(kTestKeyHex, key, error)) << error;
    return key;
}

// The eight contexts of the test key, released at scope end.
struct Contexts {
    void* ctx = nullptr;
    uint32_t salt = 0;
    Contexts() {
        const qal_lunvek::ModelKey key = test_key();
        EXPECT_EQ(0, init_crypt_context(key.data(), static_cast<uint32_t>(key.size()), &ctx, &salt));
    }
    ~Contexts() { free_crypt_context(ctx); }
    Contexts(const Contexts&) = delete;
    Contexts& operator=(const Contexts&) = delete;
};

inline std::vector<unsigned char> random_bytes(size_t n, uint32_t seed, int alphabet = 256) {
    std::mt19937 rng(seed);
    std::vector<unsigned char> v(n);
    for (auto& b : v) b = static_cast<unsigned char>(rng() % static_cast<uint32_t>(alphabet));
    return v;
}

// Takes ownership of a malloc'd buffer.
inline std::vector<unsigned char> adopt(unsigned char* data, uint32_t size) {
    std::vector<unsigned char> v(data, data + size);
    std::free(data);
    return v;
}

}  // namespace container_test
