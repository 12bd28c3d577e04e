/*
 * Packs a plain model into a container held in memory and unpacks it again. Writing compresses
 * first, then builds the header and enciphers the payload in place behind it. Reading checks the
 * header, deciphers the payload into a fresh buffer and decompresses from there. The header itself
 * stays unenciphered, so a bad one is refused before any cipher work. The deciphered buffer passes
 * from model_decrypt to decompress, which either frees it or hands it to the caller.
 */
#include "crypt/model_crypt.h"

#include <stdlib.h>
#include <string.h>
#include <zlib.h>

#include "crypt/container_constants.h"
#include "crypt/crypt_log.h"
#include "crypt/part_cipher.h"
#include "huffman/huffman.h"

namespace {

// zlib's deflate cannot shrink data by more than about 1032:1.
constexpr uint64_t kZlibMaxRatio = 1032;
// Keeps the limit from being too tight for tiny payloads: 10 payload bytes may announce up to 10 *
// 1032 + 1024 = 11344 bytes.
constexpr uint64_t kZlibSlack = 1024;

constexpr uint32_t kOffsetCompression = 12;
constexpr uint32_t kOffsetDecompressSize = 16;
constexpr uint32_t kOffsetPayloadSize = 20;

// Built byte by byte, so neither the host's byte order nor the alignment of `p` matters: 00 01 00
// 00 gives 256.
uint32_t load_le32(const unsigned char* p) {
    return uint32_t(p[0]) | (uint32_t(p[1]) << 8) | (uint32_t(p[2]) << 16) | (uint32_t(p[3]) << 24);
}

void store_le32(uint32_t v, unsigned char* p) {
    for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(v >> (8 * i));
}

bool magic_matches(const unsigned char* header) {
    const char* text = LUNVEK_CONTAINER_MAGIC_TEXT;
    for (int i = 0; i < 3; ++i) {
        if (static_cast<unsigned char>(header[i] ^ kContainerMagicXor) != static_cast<unsigned char>(text[i]))
            return false;
    }
    return true;
}

// Takes ownership of `deciphered` on every path: without compression it becomes the output itself,
// otherwise it is freed, on failure too. Whatever is neither none nor Huffman is handled as zlib,
// so the caller must have checked the range of `algorithm`. `decompress_buf_size` matters for zlib
// alone.
int decompress(int algorithm, unsigned char* deciphered, uint32_t payload_size, uint32_t decompress_buf_size,
               unsigned char** output, uint32_t* output_size) {
    if (algorithm == MODEL_COMPRESSION_NONE) {
        *output = deciphered;
        *output_size = payload_size;
        return 0;
    }
    if (algorithm == MODEL_COMPRESSION_HUFFMAN) {
        unsigned char* decoded = nullptr;
        uint32_t decoded_size = 0;
        int ret = huffman_decode_memory(deciphered, payload_size, &decoded, &decoded_size);
        if (ret != 0) {
            CRYPT_LOGE("model_decrypt: huffman_decode_memory failed. ret:%d\n", ret);
            free(deciphered);
            return ret;
        }
        // The decoder also succeeds when the bits run out early, so the count is compared here: a
        // stream announcing 100 bytes but yielding 90 is refused. The announced size must be read
        // before `deciphered` is freed.
        uint32_t announced = 0;
        huffman_announced_size(deciphered, payload_size, &announced);
        free(deciphered);
        if (decoded_size != announced) {
            CRYPT_LOGE("model_decrypt: huffman stream ended after %u of %u bytes.\n", decoded_size, announced);
            free(decoded);
            return -1;
        }
        *output = decoded;
        *output_size = decoded_size;
        return 0;
    }
    // The size comes straight from the header, so it is bounded before malloc sees it. The 64-bit
    // constant widens the product, which would wrap in 32 bits from about 4 million payload bytes.
    if (static_cast<uint64_t>(decompress_buf_size) > payload_size * kZlibMaxRatio + kZlibSlack) {
        CRYPT_LOGE("model_decrypt: decompress_buf_size:%u is too large for compressed_file_size:%u.\n",
                   decompress_buf_size, payload_size);
        free(deciphered);
        return -1;
    }
    // malloc(0) may return null, which the next check would take for a lack of memory.
    auto* inflated = static_cast<unsigned char*>(malloc(decompress_buf_size > 0 ? decompress_buf_size : 1));
    if (inflated == nullptr) {
        CRYPT_LOGE("model_decrypt: malloc failed.\n");
        free(deciphered);
        return -1;
    }
    // Goes in as the room available and comes back as the bytes written.
    uLongf inflated_size = decompress_buf_size;
    const int z = uncompress(inflated, &inflated_size, deciphered, payload_size);
    free(deciphered);
    if (z != Z_OK) {
        CRYPT_LOGE("model_decrypt: uncompress failed. ret:%d\n", z);
        free(inflated);
        return z;
    }
    // uncompress also returns Z_OK when the output is shorter than the room given, so 4000 bytes
    // where the header says 4096 are caught only here.
    if (inflated_size != decompress_buf_size) {
        CRYPT_LOGE("model_decrypt: uncompress gave %lu bytes, expected decompress_buf_size:%u.\n",
                   static_cast<unsigned long>(inflated_size), decompress_buf_size);
        free(inflated);
        return -1;
    }
    *output = inflated;
    *output_size = decompress_buf_size;
    return 0;
}

// Hands out a new buffer even without compression, so the caller can free the result the same way
// for each algorithm and `plain` stays untouched.
int compress_plain(int algorithm, const unsigned char* plain, uint32_t plain_size, unsigned char** out,
                   uint32_t* out_size) {
    if (algorithm == MODEL_COMPRESSION_HUFFMAN) {
        return huffman_encode_memory(plain, plain_size, out, out_size) == 0 ? 0 : -1;
    }
    // The worst case for zlib, so compress2 does not run out of room; it then replaces `bound`
    // with the real compressed length.
    uLongf bound = compressBound(plain_size);
    unsigned char* buf = static_cast<unsigned char*>(malloc(algorithm == MODEL_COMPRESSION_ZLIB ? bound : plain_size));
    if (buf == nullptr) return -1;
    if (algorithm == MODEL_COMPRESSION_NONE) {
        memcpy(buf, plain, plain_size);
        bound = plain_size;
    } else if (compress2(buf, &bound, plain, plain_size, Z_DEFAULT_COMPRESSION) != Z_OK) {
        free(buf);
        return -1;
    }
    *out = buf;
    *out_size = static_cast<uint32_t>(bound);
    return 0;
}

}  // namespace

int model_decrypt(const void* contexts, uint32_t salt, const unsigned char* input, uint32_t input_size,
                  unsigned char** output, uint32_t* output_size) {
    if (contexts == nullptr || input == nullptr || output == nullptr || output_size == nullptr || input_size == 0) {
        CRYPT_LOGE("model_decrypt: invalid parameters.\n");
        return -1;
    }
    // At least one payload byte is required, which also keeps the subtraction below from wrapping.
    if (input_size <= kContainerHeaderSize) {
        CRYPT_LOGE("model_decrypt: input_size:%u is too small.\n", input_size);
        return -1;
    }
    unsigned char header[kContainerHeaderSize];
    memcpy(header, input, sizeof(header));
    if (!magic_matches(header)) {
        CRYPT_LOGE("model_decrypt: invalid DOV format.\n");
        return -1;
    }
    // Read from an unsigned byte, so it cannot be negative and the upper limit alone is enough.
    const int algorithm = header[kOffsetCompression];
    if (algorithm > MODEL_COMPRESSION_ZLIB) {
        CRYPT_LOGE("model_decrypt: invalid compression_algorithm:%d.\n", algorithm);
        return -1;
    }
    const uint32_t payload_size = input_size - kContainerHeaderSize;
    const uint32_t compressed_file_size = load_le32(header + kOffsetPayloadSize);
    // An exact match refuses both a truncated container and one with extra bytes at its end.
    if (payload_size != compressed_file_size) {
        CRYPT_LOGE("model_decrypt: decompress_input_size:%u != compressed_file_size:%u\n", payload_size,
                   compressed_file_size);
        return -1;
    }
    auto* buffer = static_cast<unsigned char*>(malloc(payload_size));
    if (buffer == nullptr) {
        CRYPT_LOGE("model_decrypt: malloc failed.\n");
        return -1;
    }
    // Deciphered straight from the input (usually the file mapping) into the buffer.
    int ret = blowfish_part_decrypt(contexts, salt, input + kContainerHeaderSize, payload_size, buffer, payload_size);
    if (ret != 0) {
        CRYPT_LOGE("model_decrypt: blowfish_part_decrypt failed ret:%d.\n", ret);
        free(buffer);
        return ret;
    }
    // `buffer` belongs to decompress from here on and must not be freed again.
    return decompress(algorithm, buffer, payload_size, load_le32(header + kOffsetDecompressSize), output,
                      output_size);
}

int model_encrypt(const void* contexts, uint32_t salt, const unsigned char* plain, uint32_t plain_size,
                  int compression_algorithm, unsigned char** output, uint32_t* output_size) {
    if (contexts == nullptr || (plain == nullptr && plain_size != 0) || output == nullptr || output_size == nullptr ||
        compression_algorithm < MODEL_COMPRESSION_NONE || compression_algorithm > MODEL_COMPRESSION_ZLIB) {
        CRYPT_LOGE("model_encrypt: invalid parameters.\n");
        return -1;
    }
    unsigned char* payload = nullptr;
    uint32_t payload_size = 0;
    if (compress_plain(compression_algorithm, plain, plain_size, &payload, &payload_size) != 0) {
        CRYPT_LOGE("model_encrypt: compression_algorithm:%d failed.\n", compression_algorithm);
        return -1;
    }
    // model_decrypt refuses a container without payload, so none is written; plain data of size 0
    // without compression therefore fails. The upper limit keeps header plus payload within 32
    // bits.
    if (payload_size == 0 || payload_size > UINT32_MAX - kContainerHeaderSize) {
        CRYPT_LOGE("model_encrypt: payload size:%u cannot be stored.\n", payload_size);
        free(payload);
        return -1;
    }
    auto* container = static_cast<unsigned char*>(malloc(kContainerHeaderSize + payload_size));
    if (container == nullptr) {
        CRYPT_LOGE("model_encrypt: malloc failed.\n");
        free(payload);
        return -1;
    }
    memset(container, 0, kContainerHeaderSize);
    const char* text = LUNVEK_CONTAINER_MAGIC_TEXT;
    for (int i = 0; i < 3; ++i) container[i] = static_cast<unsigned char>(text[i] ^ kContainerMagicXor);
    container[kOffsetCompression] = static_cast<unsigned char>(compression_algorithm);
    // Only zlib needs this on reading: a Huffman stream carries its own decoded size, and an
    // uncompressed payload is as long as the plain data.
    store_le32(compression_algorithm == MODEL_COMPRESSION_ZLIB ? plain_size : 0, container + kOffsetDecompressSize);
    store_le32(payload_size, container + kOffsetPayloadSize);
    unsigned char* body = container + kContainerHeaderSize;
    memcpy(body, payload, payload_size);
    free(payload);
    // The cipher keeps the length, so the payload size already stored in the header holds for the
    // enciphered bytes too.
    const int ret = blowfish_part_encrypt(contexts, salt, body, payload_size, body, payload_size);
    if (ret != 0) {
        CRYPT_LOGE("model_encrypt: blowfish_part_encrypt failed ret:%d.\n", ret);
        free(container);
        return ret;
    }
    *output = container;
    *output_size = kContainerHeaderSize + payload_size;
    return 0;
}
