/*
 * Enciphers and deciphers a payload with one schedule that serves both directions. The two payload
 * functions go through part_crypt, which checks the arguments and sorts out overlapping buffers;
 * PartCipher::run then walks the payload from front to back and gives each stretch to a byte
 * rotation, Blowfish or the private word cipher. The borders depend only on size and salt, so both
 * directions find the same ones. The first step that fails ends the run with its code, and the
 * output may then be partly written.
 */
#include "crypt/part_cipher.h"

#include <string.h>

#include "blowfish/blowfish.h"
#include "crypt/bit_rotate.h"
#include "crypt/container_constants.h"
#include "crypt/crypt_context.h"
#include "crypt/crypt_log.h"

namespace {

// Enciphering rotates and then XORs; deciphering XORs first and then rotates back. `name` only
// labels the log messages.
int private_crypt(const char* name, bool encrypt, uint32_t salt, uint32_t index, const unsigned char* input,
                  uint32_t input_size, unsigned char* output, uint32_t output_size) {
    if (input == nullptr || output == nullptr || input_size == 0 || output_size == 0) {
        CRYPT_LOGE("%s: empty parameters.\n", name);
        return -1;
    }
    if (input_size != output_size || input_size % 8 != 0) {
        CRYPT_LOGE("%s: input_size:%u != output_size:%u\n", name, input_size, output_size);
        return -1;
    }
    // A count of 0 becomes 16, so words are always rotated and 32 - r stays within 1 to 31. Salt
    // 30 with index 2 gives 32 & 31 = 0, hence 16.
    const unsigned r = ((salt + index) & 31) != 0 ? ((salt + index) & 31) : 16;
    const uint32_t w = (salt - index) ^ kMixConstantP;
    // Word by word from input to output, so in place works too; the rotation direction is
    // fixed per call, which leaves each loop simple enough to vectorise.
    const unsigned left = encrypt == (r <= 15) ? r : 32 - r;
    // The left counts of the two directions add up to 32, so one undoes the other: r = 20 rotates
    // left by 12 when enciphering and by 20 when deciphering.
    for (uint32_t off = 0; off < output_size; off += 4) {
        uint32_t v;
        // Copied with memcpy because the leading bytes shift the sections, so words may start at
        // unaligned addresses.
        memcpy(&v, input + off, 4);
        v = encrypt ? rotl32(v, left) ^ w : rotl32(v ^ w, left);
        memcpy(output + off, &v, 4);
    }
    return 0;
}

// The settings of one call. The buffers are borrowed, and each offset applies to both, so a step
// writes at the position it reads from.
struct PartCipher {
    bool encrypt;
    const void* contexts;
    uint32_t salt;
    const unsigned char* in;
    unsigned char* out;

    int blowfish(uint32_t context, uint32_t offset, uint32_t size) const {
        return blowfish_crypt(crypt_context_at(contexts, context), encrypt ? BLOWFISH_ENCRYPT : BLOWFISH_DECRYPT,
                              in + offset, size, out + offset, size);
    }
    int private_words(uint32_t index, uint32_t offset, uint32_t size) const {
        return encrypt ? private_encrypt(salt, index, in + offset, size, out + offset, size)
                       : private_decrypt(salt, index, in + offset, size, out + offset, size);
    }
    int half_section_blowfish(uint32_t context, uint32_t offset) const {
        int ret = blowfish(context, offset, kCipherHalfSection);
        if (ret != 0) CRYPT_LOGE("blowfish_decrypt section_size:%u failed.\n", kCipherHalfSection);
        return ret;
    }
    int private_part(uint32_t index, uint32_t offset, uint32_t size) const {
        int ret = private_words(index, offset, size);
        if (ret != 0) CRYPT_LOGE("private_decrypt section_size:%u failed.\n", kCipherHalfSection);
        return ret;
    }

    // Rotates by 1 to 7 bits, with 0 replaced by 4, and changes direction above 3. Deciphering
    // removes the mask before rotating back, the reverse of the enciphering order.
    void leading_bytes(uint32_t count) const {
        const unsigned r = (salt & 7) != 0 ? (salt & 7) : 4;
        const bool right = r <= 3;
        for (uint32_t i = 0; i < count; ++i) {
            if (encrypt) {
                out[i] = static_cast<unsigned char>((right ? rotl8(in[i], r) : rotr8(in[i], r)) ^ kLeadingByteMask);
            } else {
                const uint8_t b = static_cast<uint8_t>(in[i] ^ kLeadingByteMask);
                out[i] = right ? rotr8(b, r) : rotl8(b, r);
            }
        }
    }

    int run(uint32_t size) const {
        // Taking the odd bytes from the front leaves a multiple of 8 for the steps that follow.
        const uint32_t lead = size % 8;
        leading_bytes(lead);

        const uint32_t sections = size / kCipherSectionSize;
        uint32_t offset = lead;
        for (uint32_t s = 0; s < sections; ++s) {
            // The contexts take turns: salt 6 uses 6, 7, 0, 1 and so on.
            int ret = half_section_blowfish((salt + s) % CRYPT_CONTEXT_COUNT, offset);
            if (ret != 0) return ret;
            ret = private_part(s, offset + kCipherHalfSection, kCipherHalfSection);
            if (ret != 0) return ret;
            offset += kCipherSectionSize;
        }

        // What remains after the leading bytes and full sections. For size 200005 that is 5
        // leading bytes, one section of 131072 and a tail of 68928, which splits into 65536 and a
        // rest of 3392.
        const uint32_t tail = (size - size % 8) - (size - size % kCipherSectionSize);
        if (tail == 0) return 0;
        if (tail <= kCipherHalfSection) {
            int ret = blowfish(0, offset, tail);
            if (ret != 0) CRYPT_LOGE("blowfish_decrypt last_part_size:%u failed.\n", tail);
            return ret;
        }
        const uint32_t rest = tail - kCipherHalfSection;
        // This salt bit moves the border inside the tail as well as the order: with a rest of
        // 3392, the Blowfish part starts 3392 bytes in instead of at the tail's start.
        if ((salt & 16) != 0) {
            int ret = private_part(0, offset, rest);
            return ret != 0 ? ret : half_section_blowfish(0, offset + rest);
        }
        int ret = half_section_blowfish(0, offset);
        return ret != 0 ? ret : private_part(0, offset + kCipherHalfSection, rest);
    }
};

int part_crypt(const char* name, bool encrypt, const void* contexts, uint32_t salt, const unsigned char* input,
               uint32_t size, unsigned char* output, uint32_t output_size) {
    if (contexts == nullptr || input == nullptr || output == nullptr || size == 0 || output_size != size) {
        CRYPT_LOGE("%s: invalid parameters.\n", name);
        return -1;
    }
    // Every step reads its bytes before writing them, so the same buffer or two apart work
    // directly; only partly overlapping buffers need the input moved into place first.
    const uintptr_t in = reinterpret_cast<uintptr_t>(input), out = reinterpret_cast<uintptr_t>(output);
    // Compared as integers, since the order of pointers into different buffers is unspecified.
    // Buffers that merely touch count as apart.
    const bool apart = in + size <= out || out + size <= in;
    if (input != output && !apart) {
        memmove(output, input, size);
        input = output;
    }
    return PartCipher{encrypt, contexts, salt, input, output}.run(size);
}

}  // namespace

int private_decrypt(uint32_t salt, uint32_t index, const unsigned char* input, uint32_t input_size,
                    unsigned char* output, uint32_t output_size) {
    // Both directions report under one name: the deciphering messages are known by this text.
    return private_crypt("private_encrypt", false, salt, index, input, input_size, output, output_size);
}

int private_encrypt(uint32_t salt, uint32_t index, const unsigned char* input, uint32_t input_size,
                    unsigned char* output, uint32_t output_size) {
    return private_crypt("private_encrypt", true, salt, index, input, input_size, output, output_size);
}

// Regions are undone in the same front-to-back order, as none of them shares bytes with another.
int blowfish_part_decrypt(const void* contexts, uint32_t salt, const unsigned char* input, uint32_t size,
                          unsigned char* output, uint32_t output_size) {
    return part_crypt("blowfish_part_decrypt", false, contexts, salt, input, size, output, output_size);
}

int blowfish_part_encrypt(const void* contexts, uint32_t salt, const unsigned char* input, uint32_t size,
                          unsigned char* output, uint32_t output_size) {
    return part_crypt("blowfish_part_encrypt", true, contexts, salt, input, size, output, output_size);
}
