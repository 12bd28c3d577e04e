/*
 * Checks the part cipher against a second decryption put together in the test from the rotation,
 * Blowfish and private-cipher primitives. The layout it expects is a lead of size % 8 bytes, then
 * 128 KiB blocks split evenly between Blowfish and the private cipher, then a tail of under 128
 * KiB. Random buffers go through decryption, are compared with that model and are encrypted back.
 * Other tests cover overlapping buffers, refused arguments and the private cipher alone.
 */
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "blowfish/blowfish.h"
#include "container_test_support.h"
#include "crypt/bit_rotate.h"
#include "crypt/container_constants.h"
#include "crypt/part_cipher.h"

namespace {

using container_test::Contexts;
using container_test::random_bytes;

constexpr uint32_t KiB = 1024;

// The part decryption rebuilt region by region from its primitives.
std::vector<unsigned char> expected_decrypt(const void* ctx, uint32_t salt, std::vector<unsigned char> buf) {
    const uint32_t size = static_cast<uint32_t>(buf.size());
    // Taking the remainder off the front leaves a multiple of 8 for the block ciphers. A size of
    // 13 gives a lead of 5 and a tail of 8.
    const uint32_t lead = size % 8;
    // The rotation is always 1 to 7, because a salt with its low three bits clear falls back to 4.
    // Amounts 1 to 3 rotate right and 4 to 7 rotate left, after the mask has been removed.
    const unsigned r = (salt & 7) ? (salt & 7) : 4;
    for (uint32_t i = 0; i < lead; ++i) {
        const uint8_t b = static_cast<uint8_t>(buf[i] ^ kLeadingByteMask);
        buf[i] = r <= 3 ? rotr8(b, r) : rotl8(b, r);
    }
    unsigned char* p = buf.data() + lead;
    auto bf = [&](uint32_t c, unsigned char* at, uint32_t n) {
        EXPECT_EQ(0, blowfish_decrypt(crypt_context_at(ctx, c), at, n, at, n));
    };
    auto priv = [&](uint32_t index, unsigned char* at, uint32_t n) {
        EXPECT_EQ(0, private_decrypt(salt, index, at, n, at, n));
    };
    for (uint32_t s = 0; s < size / (128 * KiB); ++s, p += 128 * KiB) {
        // The Blowfish context moves on with the block number and wraps at 8: a salt of 21 uses
        // context 5 for block 0, 6 for block 1 and 0 for block 3.
        bf((salt + s) % 8, p, 64 * KiB);
        priv(s, p + 64 * KiB, 64 * KiB);
    }
    const uint32_t tail = static_cast<uint32_t>(buf.data() + size - p);
    // A tail of exactly 64 KiB takes the Blowfish-only branch below. Above that, Blowfish still
    // covers exactly 64 KiB and the private cipher gets the rest, so a 72 KiB tail has 8 KiB of
    // private data, placed first when salt bit 16 is set and last otherwise.
    if (tail > 64 * KiB) {
        if (salt & 16) {
            priv(0, p, tail - 64 * KiB);
            bf(0, p + tail - 64 * KiB, 64 * KiB);
        } else {
            bf(0, p, 64 * KiB);
            priv(0, p + 64 * KiB, tail - 64 * KiB);
        }
    } else if (tail > 0) {
        bf(0, p, tail);
    }
    return buf;
}

TEST(PartCipher, RegionsFollowTheLayoutForBothSaltParities) {
    Contexts c;
    // The sizes sit on the layout's edges: 1 and 7 are lead only, 64 KiB + 8 leaves the smallest
    // private part, and the last one has a lead of 7, two full blocks and a 127 KiB tail.
    const uint32_t sizes[] = {1, 7, 8, 13, 5 + 64 * KiB, 64 * KiB, 64 * KiB + 8, 128 * KiB, 128 * KiB + 72 * KiB + 3,
                              2 * 128 * KiB + 127 * KiB + 7};
    // The first two salts differ only in the bit that orders the tail; 0 and 16 repeat that pair
    // with the fallback rotation of 4.
    for (uint32_t salt : {c.salt & ~16u, c.salt | 16u, 0u, 16u}) {
        for (uint32_t size : sizes) {
            SCOPED_TRACE(testing::Message() << "salt " << salt << " size " << size);
            const auto cipher = random_bytes(size, size + salt);
            std::vector<unsigned char> plain = cipher;
            ASSERT_EQ(0, blowfish_part_decrypt(c.ctx, salt, plain.data(), size, plain.data(), size));
            EXPECT_EQ(expected_decrypt(c.ctx, salt, cipher), plain);

            std::vector<unsigned char> back(size);
            ASSERT_EQ(0, blowfish_part_encrypt(c.ctx, salt, plain.data(), size, back.data(), size));
            EXPECT_EQ(cipher, back);
        }
    }
}

TEST(PartCipher, SixtyFourKiBIsOneBlowfishRunWithContextZero) {
    Contexts c;
    auto buf = random_bytes(64 * KiB, 3);
    auto whole = buf;
    // 64 KiB has no lead and no full block, so the whole buffer is tail and the salt has no
    // influence on the result.
    ASSERT_EQ(0, blowfish_decrypt(crypt_context_at(c.ctx, 0), whole.data(), 64 * KiB, whole.data(), 64 * KiB));
    ASSERT_EQ(0, blowfish_part_decrypt(c.ctx, c.salt, buf.data(), 64 * KiB, buf.data(), 64 * KiB));
    EXPECT_EQ(whole, buf);
}

TEST(PartCipher, DeciphersIntoASeparateOrOverlappingBufferAsInPlace) {
    Contexts c;
    const uint32_t size = 128 * KiB + 72 * KiB + 3;
    const auto cipher = random_bytes(size, 21);
    std::vector<unsigned char> in_place = cipher;
    ASSERT_EQ(0, blowfish_part_decrypt(c.ctx, c.salt, in_place.data(), size, in_place.data(), size));

    std::vector<unsigned char> input = cipher, apart(size, 0);
    ASSERT_EQ(0, blowfish_part_decrypt(c.ctx, c.salt, input.data(), size, apart.data(), size));
    EXPECT_EQ(in_place, apart);
    EXPECT_EQ(cipher, input);

    // The output starting inside the input, and the input starting inside the output.
    for (uint32_t shift : {0u, 1u, 4096u}) {
        // The extra 4097 bytes leave room for the largest shift, 4096.
        std::vector<unsigned char> buf(size + 4096 + 1, 0);
        std::copy(cipher.begin(), cipher.end(), buf.begin());
        ASSERT_EQ(0, blowfish_part_decrypt(c.ctx, c.salt, buf.data(), size, buf.data() + shift, size));
        EXPECT_TRUE(std::equal(in_place.begin(), in_place.end(), buf.begin() + shift)) << shift;
        // The first decryption has overwritten the buffer, so the ciphertext is laid down again,
        // this time at the shifted position.
        std::copy(cipher.begin(), cipher.end(), buf.begin() + shift);
        ASSERT_EQ(0, blowfish_part_decrypt(c.ctx, c.salt, buf.data() + shift, size, buf.data(), size));
        EXPECT_TRUE(std::equal(in_place.begin(), in_place.end(), buf.begin())) << shift;
    }
}

TEST(PartCipher, RejectsBadArguments) {
    Contexts c;
    unsigned char buf[16] = {0};
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, blowfish_part_decrypt(nullptr, 0, buf, 16, buf, 16));
    EXPECT_EQ(-1, blowfish_part_decrypt(c.ctx, 0, buf, 0, buf, 0));
    EXPECT_EQ(-1, blowfish_part_decrypt(c.ctx, 0, buf, 16, buf, 8));
    EXPECT_EQ(-1, private_decrypt(0, 0, buf, 12, buf, 12));
    EXPECT_EQ(-1, private_decrypt(0, 0, nullptr, 8, buf, 8));
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("blowfish_part_decrypt: invalid parameters."));
    EXPECT_NE(std::string::npos, log.find("private_encrypt: input_size:12 != output_size:12"));
    EXPECT_NE(std::string::npos, log.find("private_encrypt: empty parameters."));
}

TEST(PartCipher, PrivateCipherRoundTripsForEveryRotation) {
    // Forty consecutive salts meet each value of the low three bits five times, with bit 16 both
    // clear and set.
    for (uint32_t salt = 0; salt < 40; ++salt) {
        const auto plain = random_bytes(64, salt);
        std::vector<unsigned char> buf(64);
        ASSERT_EQ(0, private_encrypt(salt, 3, plain.data(), 64, buf.data(), 64));
        // Without this check, a cipher that merely copied its input would pass the round trip.
        EXPECT_NE(plain, buf);
        ASSERT_EQ(0, private_decrypt(salt, 3, buf.data(), 64, buf.data(), 64));
        EXPECT_EQ(plain, buf) << salt;
    }
}

}  // namespace
