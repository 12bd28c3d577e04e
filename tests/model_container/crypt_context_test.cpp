/*
 * Checks how init_crypt_context turns raw key bytes into a block of Blowfish contexts and a salt
 * count, both handed back through pointers. The tests cover the admitted key lengths, the counting
 * of the salt, the dependence on the key and two threads preparing at once. The caller owns the
 * contexts after a successful call and gives them back with free_crypt_context.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <thread>

#include "container_test_support.h"
#include "crypt/crypt_context.h"

namespace {

// Checks the return value here and hands back the captured stderr text, so the caller can search
// it for the message even when the value was wrong.
std::string init_failure(const unsigned char* key, uint32_t len, void** ctx, uint32_t* salt, int expected) {
    testing::internal::CaptureStderr();
    EXPECT_EQ(expected, init_crypt_context(key, len, ctx, salt));
    return testing::internal::GetCapturedStderr();
}

TEST(CryptContext, RejectsBadArgumentsWithTheirMessages) {
    // 64 bytes, so that the refused length of 57 still lies inside the array.
    unsigned char key[64] = {1, 2, 3};
    void* ctx = nullptr;
    uint32_t salt = 0;
    struct Case {
        const unsigned char* key;
        uint32_t len;
        void** ctx;
        uint32_t* salt;
        const char* message;
    } cases[] = {
        {nullptr, 20, &ctx, &salt, "init_crypt_context: invalid parameters."},
        {key, 20, nullptr, &salt, "init_crypt_context: invalid parameters."},
        {key, 20, &ctx, nullptr, "init_crypt_context: invalid parameters."},
        {key, 3, &ctx, &salt, "init_crypt_context: invalid key_bits:24"},
        {key, 57, &ctx, &salt, "init_crypt_context: invalid key_bits:456"},
        {key, 0, &ctx, &salt, "init_crypt_context: invalid key_bits:0"},
    };
    for (const Case& c : cases) {
        EXPECT_NE(std::string::npos, init_failure(c.key, c.len, c.ctx, c.salt, -1).find(c.message)) << c.message;
        // The rows share ctx, so a call that set it despite failing would be noticed here.
        EXPECT_EQ(nullptr, ctx);
    }
}

TEST(CryptContext, AcceptsEveryAdmittedKeyLength) {
    unsigned char key[56];
    for (int i = 0; i < 56; ++i) key[i] = static_cast<unsigned char>(0xF0 + i);
    // 4 and 56 bytes (32 and 448 bits) are the ends of the range: 3 and 57 are refused in the test
    // above.
    for (uint32_t len : {4u, 8u, 20u, 55u, 56u}) {
        void* ctx = nullptr;
        uint32_t salt = 0;
        ASSERT_EQ(0, init_crypt_context(key, len, &ctx, &salt)) << len;
        EXPECT_NE(nullptr, ctx);
        free_crypt_context(ctx);
    }
    free_crypt_context(nullptr);
}

TEST(CryptContext, SaltCountsBitsZeroOneThreeAndSix) {
    // 0x4B has bits 0, 1, 3 and 6 set (4); 0xB4 has none of them; 0xFF counts 4.
    const unsigned char key[] = {0x4B, 0xB4, 0xFF, 0x01, 0x00};
    void* ctx = nullptr;
    uint32_t salt = 0;
    ASSERT_EQ(0, init_crypt_context(key, sizeof(key), &ctx, &salt));
    // The five bytes add 4 + 0 + 4 + 1 + 0 = 9; 0x01 has only bit 0 of the counted ones.
    EXPECT_EQ(9u, salt);
    free_crypt_context(ctx);
}

TEST(CryptContext, ContextsDifferAndDependOnTheKey) {
    container_test::Contexts a;
    const auto* c0 = crypt_context_at(a.ctx, 0);
    const auto* c1 = crypt_context_at(a.ctx, 1);
    EXPECT_NE(0, std::memcmp(c0, c1, sizeof(*c0)));

    // As long as the test key, so the difference comes from the key bytes and not from the length.
    unsigned char other[20] = {0};
    void* ctx = nullptr;
    uint32_t salt = 0;
    ASSERT_EQ(0, init_crypt_context(other, 20, &ctx, &salt));
    EXPECT_NE(0, std::memcmp(c0, crypt_context_at(ctx, 0), sizeof(*c0)));
    free_crypt_context(ctx);
}

// Each test runs in a fresh process, so these two threads race for the first unmasking.
TEST(CryptContext, TwoThreadsPreparingAtOnceGetTheSameContexts) {
    const qal_lunvek::ModelKey key = container_test::test_key();
    void* ctx[2] = {nullptr, nullptr};
    uint32_t salt[2] = {0, 0};
    // The return value is not looked at here; the null checks after both joins catch a call that
    // prepared nothing.
    auto prepare = [&](int i) { init_crypt_context(key.data(), 20, &ctx[i], &salt[i]); };
    std::thread t0(prepare, 0), t1(prepare, 1);
    t0.join();
    t1.join();
    ASSERT_NE(nullptr, ctx[0]);
    ASSERT_NE(nullptr, ctx[1]);
    EXPECT_EQ(salt[0], salt[1]);
    // The contexts lie back to back behind the pointer, so one comparison covers them all.
    EXPECT_EQ(0, std::memcmp(ctx[0], ctx[1], sizeof(mbedtls_blowfish_context) * CRYPT_CONTEXT_COUNT));
    // The tables were unmasked exactly once: P[0] is pi's first fractional word.
    EXPECT_EQ(0x243F6A88u, blowfish_initial_p()[0]);
    EXPECT_EQ(0xD1310BA6u, blowfish_initial_s()[0][0]);
    free_crypt_context(ctx[0]);
    free_crypt_context(ctx[1]);
}

}  // namespace
