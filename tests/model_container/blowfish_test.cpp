/*
 * Exercises the Blowfish cipher with known vectors, buffers whose length is no multiple of eight,
 * in-place and separate output, and arguments it must refuse. Each test prepares a context with
 * blowfish_init and then blowfish_setkey before it processes data. Key lengths are given in bits,
 * buffer sizes in bytes. The single-block ECB call serves as the yardstick for the buffer form of
 * decryption.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "blowfish/blowfish.h"

namespace {

// Reads two digits at a time in base 16, so "4EF9" gives 0x4E, 0xF9. The bound i + 1 < size drops
// an odd last digit, and an empty string gives an empty vector.
std::vector<unsigned char> hex_bytes(const std::string& hex) {
    std::vector<unsigned char> out;
    for (size_t i = 0; i + 1 < hex.size(); i += 2) out.push_back(static_cast<unsigned char>(std::stoi(hex.substr(i, 2), nullptr, 16)));
    return out;
}

struct Vector {
    const char* key;
    const char* plain;
    const char* cipher;
};

// Eric Young's published ECB test vectors.
const Vector kVectors[] = {
    {"0000000000000000", "0000000000000000", "4EF997456198DD78"},
    {"FFFFFFFFFFFFFFFF", "FFFFFFFFFFFFFFFF", "51866FD5B85ECB8A"},
    {"3000000000000000", "1000000000000001", "7D856F9A613063F2"},
    {"1111111111111111", "1111111111111111", "2466DD878B963C9D"},
    {"0123456789ABCDEF", "1111111111111111", "61F9C3802281B096"},
    {"FEDCBA9876543210", "0123456789ABCDEF", "0ACEAB0FC6A0A28D"},
};

TEST(Blowfish, PublishedVectorsEncipherAndDecipher) {
    for (const Vector& v : kVectors) {
        SCOPED_TRACE(v.key);
        mbedtls_blowfish_context ctx;
        blowfish_init(&ctx);
        const auto key = hex_bytes(v.key);
        ASSERT_EQ(0, blowfish_setkey(&ctx, key.data(), static_cast<unsigned>(key.size() * 8)));
        auto block = hex_bytes(v.plain);
        // Input and output are the same buffer, so the decryption below starts from the ciphertext
        // this call leaves in block.
        ASSERT_EQ(0, blowfish_crypt(&ctx, BLOWFISH_ENCRYPT, block.data(), 8, block.data(), 8));
        EXPECT_EQ(hex_bytes(v.cipher), block);
        ASSERT_EQ(0, blowfish_decrypt(&ctx, block.data(), 8, block.data(), 8));
        EXPECT_EQ(hex_bytes(v.plain), block);
    }
}

TEST(Blowfish, LeadingBytesAreCopiedAndBlocksAreIndependent) {
    mbedtls_blowfish_context ctx;
    blowfish_init(&ctx);
    const auto key = hex_bytes("0000000000000000");
    ASSERT_EQ(0, blowfish_setkey(&ctx, key.data(), 64));
    // 19 bytes are two blocks and a remainder of 19 % 8 = 3. The remainder sits at the front, so
    // the blocks start at offsets 3 and 11.
    std::vector<unsigned char> in(3 + 16, 0);
    in[0] = 1, in[1] = 2, in[2] = 3;
    std::vector<unsigned char> out(in.size());
    ASSERT_EQ(0, blowfish_crypt(&ctx, BLOWFISH_ENCRYPT, in.data(), 19, out.data(), 19));
    EXPECT_EQ(std::vector<unsigned char>({1, 2, 3}), std::vector<unsigned char>(out.begin(), out.begin() + 3));
    const auto zero_block = hex_bytes("4EF997456198DD78");
    // Both plaintext blocks are equal, so equal output at offsets 3 and 11 shows that neither
    // block feeds into the other.
    EXPECT_EQ(0, std::memcmp(out.data() + 3, zero_block.data(), 8));
    EXPECT_EQ(0, std::memcmp(out.data() + 11, zero_block.data(), 8));
}

TEST(Blowfish, BufferDecipherMatchesBlockByBlockInPlaceAndApart) {
    mbedtls_blowfish_context ctx;
    blowfish_init(&ctx);
    const auto key = hex_bytes("0123456789ABCDEF");
    ASSERT_EQ(0, blowfish_setkey(&ctx, key.data(), 64));
    // Block counts below, at and past a multiple of the blocks deciphered side by side.
    for (uint32_t size : {8u, 2 + 3 * 8u, 4 * 8u, 5 + 7 * 8u, 9 * 8u}) {
        SCOPED_TRACE(size);
        std::vector<unsigned char> cipher(size);
        // Gives 11, 48, 85 and so on; since 37 is odd, no value repeats within 256 bytes, and
        // swapped or misplaced blocks show up.
        for (uint32_t i = 0; i < size; ++i) cipher[i] = static_cast<unsigned char>(i * 37 + 11);
        std::vector<unsigned char> expected = cipher;
        // Starts behind the remainder: size 26 gives offsets 2, 10 and 18, and the first two bytes
        // of expected stay as they were.
        for (uint32_t off = size % 8; off < size; off += 8)
            ASSERT_EQ(0, blowfish_crypt_ecb(&ctx, BLOWFISH_DECRYPT, &expected[off], &expected[off]));

        // The fill value makes bytes that were never written stand out, the copied leading ones
        // included.
        std::vector<unsigned char> apart(size, 0xEE);
        ASSERT_EQ(0, blowfish_decrypt(&ctx, cipher.data(), size, apart.data(), size));
        EXPECT_EQ(expected, apart);
        // The in-place run comes last because it overwrites the ciphertext that the run above
        // still needs.
        ASSERT_EQ(0, blowfish_decrypt(&ctx, cipher.data(), size, cipher.data(), size));
        EXPECT_EQ(expected, cipher);
    }
}

TEST(Blowfish, RejectsBadArguments) {
    mbedtls_blowfish_context ctx;
    blowfish_init(&ctx);
    // 57 bytes are 456 bits, so even the refused longest key length has a full buffer behind it.
    unsigned char key[57] = {0};
    EXPECT_EQ(BLOWFISH_ERR_BAD_INPUT_DATA, blowfish_setkey(&ctx, key, 24));
    EXPECT_EQ(BLOWFISH_ERR_BAD_INPUT_DATA, blowfish_setkey(&ctx, key, 456));
    EXPECT_EQ(BLOWFISH_ERR_BAD_INPUT_DATA, blowfish_setkey(&ctx, key, 33));
    // The longest accepted length, 56 bytes, also leaves ctx keyed for the cases below, so their
    // failures come from the arguments alone.
    EXPECT_EQ(0, blowfish_setkey(&ctx, key, 448));

    unsigned char buf[16] = {0};
    struct Case {
        const mbedtls_blowfish_context* ctx;
        int mode;
        uint32_t in_size, out_size;
        const char* message;
    } cases[] = {
        {&ctx, BLOWFISH_ENCRYPT, 16, 8, "blowfish_crypt: input_size:16 != output_size:8"},
        {&ctx, BLOWFISH_ENCRYPT, 0, 0, "blowfish_crypt: empty parameters."},
        {nullptr, BLOWFISH_ENCRYPT, 8, 8, "blowfish_crypt: empty parameters."},
        {&ctx, 2, 8, 8, "blowfish_crypt: invalid mode:2"},
    };
    for (const Case& c : cases) {
        // Capturing anew for each row keeps an earlier row's message from satisfying a later one.
        testing::internal::CaptureStderr();
        EXPECT_EQ(-1, blowfish_crypt(c.ctx, c.mode, buf, c.in_size, buf, c.out_size));
        EXPECT_NE(std::string::npos, testing::internal::GetCapturedStderr().find(c.message)) << c.message;
    }
}

}  // namespace
