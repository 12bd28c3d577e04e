/*
 * Runs model_encrypt and model_decrypt against each other, and model_decrypt against containers
 * built by hand. A container is a 32-byte header followed by a payload that is compressed first,
 * with Huffman for algorithm 1 or zlib for 2, and enciphered afterwards, so reading undoes the
 * steps in reverse. The helpers turn the C buffers into vectors, and Contexts supplies the
 * prepared keys and the salt that both directions must share.
 */
#include <gtest/gtest.h>
#include <zlib.h>

#include <cstring>

#include "container_test_support.h"
#include "crypt/container_constants.h"
#include "crypt/model_crypt.h"
#include "crypt/part_cipher.h"
#include "huffman/huffman.h"

namespace {

using container_test::adopt;
using container_test::Contexts;
using container_test::random_bytes;
using Bytes = std::vector<unsigned char>;

constexpr uint32_t KiB = 1024;

Bytes encrypt(const Contexts& c, const Bytes& plain, int algorithm) {
    unsigned char* out = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(0, model_encrypt(c.ctx, c.salt, plain.data(), static_cast<uint32_t>(plain.size()), algorithm, &out, &size));
    return adopt(out, size);
}

// A container around a payload given before encipherment, with any header values.
Bytes container(const Contexts& c, Bytes payload, int algorithm, uint32_t decompress_size) {
    // Header bytes not set below stay zero. Offsets 0 to 2 hold the masked magic, 12 the
    // compression, 16 the size after decompression and 20 the size of the payload as stored.
    Bytes out(32, 0);
    for (int i = 0; i < 3; ++i) out[i] = static_cast<unsigned char>(LUNVEK_CONTAINER_MAGIC_TEXT[i] ^ kContainerMagicXor);
    out[12] = static_cast<unsigned char>(algorithm);
    const uint32_t size = static_cast<uint32_t>(payload.size());
    std::memcpy(&out[16], &decompress_size, 4);
    std::memcpy(&out[20], &size, 4);
    // Enciphers in place and keeps the size. The payload was passed by value, so the caller's
    // bytes stay as they were.
    EXPECT_EQ(0, blowfish_part_encrypt(c.ctx, c.salt, payload.data(), size, payload.data(), size));
    out.insert(out.end(), payload.begin(), payload.end());
    return out;
}

// Changes plain only on success. With a log pointer, stderr is captured around this one call, so
// the caller must not have a capture of its own running.
int decrypt(const Contexts& c, const Bytes& in, Bytes& plain, std::string* log = nullptr) {
    unsigned char* out = nullptr;
    uint32_t size = 0;
    if (log) testing::internal::CaptureStderr();
    const int ret = model_decrypt(c.ctx, c.salt, in.data(), static_cast<uint32_t>(in.size()), &out, &size);
    if (log) *log = testing::internal::GetCapturedStderr();
    if (ret == 0) plain = adopt(out, size);
    return ret;
}

TEST(ModelDecrypt, RoundTripsEveryCompressionAndRegionCase) {
    Contexts c;
    // 1 and 5 are shorter than a cipher block, 8 is exactly one, and 13 leaves a remainder of 5.
    // The larger ones lie at and just past multiples of 64 and 128 KiB; 128 KiB + 72 KiB + 3 =
    // 204803 bytes again leaves 3 over.
    const uint32_t sizes[] = {1, 5, 8, 13, 100, 4096, 64 * KiB, 64 * KiB + 3, 128 * KiB, 128 * KiB + 72 * KiB + 3,
                              3 * 128 * KiB, 1000003};
    for (int algorithm : {0, 1, 2}) {
        for (uint32_t size : sizes) {
            SCOPED_TRACE(testing::Message() << "algorithm " << algorithm << " size " << size);
            // The size is also the seed, so a failing case repeats exactly. It sets the number of
            // byte values too: 4096 % 200 = 96 gives 97 of them, 1000003 gives only 4.
            const Bytes plain = random_bytes(size, size, 1 + static_cast<int>(size % 200));
            const Bytes packed = encrypt(c, plain, algorithm);
            // Decryption is not told the algorithm; it has to find it in this header byte.
            EXPECT_EQ(algorithm, packed[12]);
            Bytes back;
            ASSERT_EQ(0, decrypt(c, packed, back));
            EXPECT_EQ(plain, back);
        }
    }
}

TEST(ModelDecrypt, AnotherKeyDoesNotReadTheModel) {
    Contexts c;
    const Bytes plain = random_bytes(5000, 1, 8);
    const Bytes packed = encrypt(c, plain, 1);
    unsigned char other_key[20] = {9};
    Contexts other;
    // The constructor has already prepared contexts for the test key. They are released first,
    // because the next call overwrites the pointer; the destructor then frees the replacement.
    free_crypt_context(other.ctx);
    ASSERT_EQ(0, init_crypt_context(other_key, 20, &other.ctx, &other.salt));
    Bytes back;
    std::string log;
    // No message is demanded: which step fails depends on the bytes the wrong key produces.
    EXPECT_NE(0, decrypt(other, packed, back, &log));
}

TEST(ModelDecrypt, RefusesBadContainersWithTheirMessages) {
    Contexts c;
    const Bytes good = encrypt(c, random_bytes(300, 2, 4), 2);
    // Copies the good container and changes one byte, so that every other field stays valid.
    auto with = [&](size_t offset, unsigned char value) {
        Bytes b = good;
        b[offset] = value;
        return b;
    };
    Bytes longer = good;
    longer.push_back(0);
    // Announces 100 bytes, but the single byte of bits holds only eight one-bit codes.
    const Bytes huffman_short = container(c, {0, 0, 0, 2, 0, 0, 0, 100, 'x', 1, 0, 'y', 1, 1, 0x05}, 1, 0);
    // The entry count 00 00 01 02 is 258, above the limit of 256.
    const Bytes huffman_bad = container(c, {0, 0, 1, 2, 0, 0, 0, 1, 'x', 1, 0, 0}, 1, 0);

    uLongf zsize = compressBound(1000);
    Bytes zdata(zsize);
    const Bytes zplain(1000, 'q');
    ASSERT_EQ(Z_OK, compress(zdata.data(), &zsize, zplain.data(), 1000));
    // compressBound gives the worst case; compress has put the real length into zsize, and the
    // slack must go before the payload is wrapped.
    zdata.resize(zsize);

    // The zlib data expands to 1000 bytes. Announcing 999 leaves too little room, zlib's -5
    // (Z_BUF_ERROR); announcing 1001 lets uncompress succeed, so the comparison of sizes must
    // catch it. The garbage row gives -3 (Z_DATA_ERROR).
    struct Case {
        const char* what;
        Bytes input;
        const char* message;
    } cases[] = {
        {"exactly a header", Bytes(good.begin(), good.begin() + 32), "model_decrypt: input_size:32 is too small."},
        {"bad magic", with(1, 0), "model_decrypt: invalid DOV format."},
        {"compression 3", with(12, 3), "model_decrypt: invalid compression_algorithm:3."},
        {"payload size mismatch", longer, "model_decrypt: decompress_input_size:"},
        {"huffman stream short", huffman_short, "model_decrypt: huffman stream ended after 8 of 100 bytes."},
        {"huffman table unreadable", huffman_bad, "model_decrypt: huffman_decode_memory failed. ret:1"},
        {"zlib size too large", container(c, zdata, 2, 0xFFFFFFF0u), "is too large for compressed_file_size"},
        {"zlib size too small", container(c, zdata, 2, 999), "model_decrypt: uncompress failed. ret:-5"},
        {"zlib size larger than the data", container(c, zdata, 2, 1001), "expected decompress_buf_size:1001"},
        {"zlib garbage", container(c, Bytes(64, 0x55), 2, 100), "model_decrypt: uncompress failed. ret:-3"},
    };
    for (const Case& k : cases) {
        Bytes out;
        std::string log;
        EXPECT_NE(0, decrypt(c, k.input, out, &log)) << k.what;
        EXPECT_NE(std::string::npos, log.find(k.message)) << k.what << ": " << log;
    }
    // The table holds only the fixed start of this message. Here the numbers are checked as well:
    // the first size is one more than the second because of the appended byte.
    const std::string mismatch = "decompress_input_size:" + std::to_string(longer.size() - 32) +
                                 " != compressed_file_size:" + std::to_string(good.size() - 32);
    Bytes out;
    std::string log;
    decrypt(c, longer, out, &log);
    EXPECT_NE(std::string::npos, log.find(mismatch)) << log;
}

TEST(ModelDecrypt, RefusesNullAndEmptyArguments) {
    Contexts c;
    // 40 bytes are more than the header, so the length is not what gets the calls with size 40
    // refused.
    unsigned char in[40] = {0};
    unsigned char* out = nullptr;
    uint32_t size = 0;
    testing::internal::CaptureStderr();
    EXPECT_EQ(-1, model_decrypt(nullptr, 0, in, 40, &out, &size));
    EXPECT_EQ(-1, model_decrypt(c.ctx, 0, nullptr, 40, &out, &size));
    EXPECT_EQ(-1, model_decrypt(c.ctx, 0, in, 0, &out, &size));
    EXPECT_EQ(-1, model_decrypt(c.ctx, 0, in, 40, nullptr, &size));
    EXPECT_EQ(-1, model_decrypt(c.ctx, 0, in, 40, &out, nullptr));
    // One capture spans all five calls, so the message is proved to appear at least once, not once
    // per call.
    const std::string log = testing::internal::GetCapturedStderr();
    EXPECT_NE(std::string::npos, log.find("E/tellix-native"));
    EXPECT_NE(std::string::npos, log.find("model_decrypt: invalid parameters."));
    EXPECT_EQ(nullptr, out);
}

}  // namespace
