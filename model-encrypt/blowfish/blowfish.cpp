/*
 * Turns a key into a Blowfish context and runs single blocks or whole buffers through it. The key
 * schedule copies the process-wide unmasked tables into the context and then replaces them with
 * the cipher's own output; after that the cipher functions only read the context. A context
 * therefore has to go through blowfish_setkey before any data does, while blowfish_init is not
 * needed first, since the schedule overwrites both P and S in full. Enciphering handles one block
 * at a time, and buffer deciphering takes four at a time where it can.
 */
#include "blowfish/blowfish.h"

#include <string.h>

#include <mutex>

#include "blowfish/blowfish_tables.h"
#include "crypt/container_constants.h"
#include "crypt/crypt_log.h"

namespace {

// The unmasked copies live apart from the masked originals, so a second unmasking could not
// restore the mask even if it ran; call_once makes it happen once all the same.
uint32_t g_initial_p[BLOWFISH_ROUNDS + 2];
uint32_t g_initial_s[4][256];
std::once_flag g_unmask_once;

// Callers that arrive during the first run wait in call_once until the tables are complete, so
// they can read them afterwards without a lock.
void unmask_tables() {
    std::call_once(g_unmask_once, [] {
        for (int i = 0; i < BLOWFISH_ROUNDS + 2; ++i) g_initial_p[i] = kBlowfishMaskedP[i] ^ LUNVEK_BLOWFISH_P_MASK;
        for (int b = 0; b < 4; ++b)
            for (int j = 0; j < 256; ++j) g_initial_s[b][j] = kBlowfishMaskedS[b][j] ^ LUNVEK_BLOWFISH_S_MASK;
    });
}

// Bytes 01 02 03 04 give 0x01020304 on any host, and `p` needs no alignment. Each byte is widened
// to uint32_t first because shifting a promoted int by 24 could reach the sign bit.
inline uint32_t load_be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void store_be32(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

// Each byte of `x` indexes its own box: 0x01020304 picks S[0][1], S[1][2], S[2][3] and S[3][4].
// The additions wrap modulo 2^32, and the order add, xor, add must stay, as the mix is not
// associative.
inline uint32_t feistel(const mbedtls_blowfish_context* ctx, uint32_t x) {
    return ((ctx->S[0][x >> 24] + ctx->S[1][(x >> 16) & 0xFF]) ^ ctx->S[2][(x >> 8) & 0xFF]) + ctx->S[3][x & 0xFF];
}

void encipher(const mbedtls_blowfish_context* ctx, uint32_t* xl, uint32_t* xr) {
    uint32_t l = *xl, r = *xr;
    for (int i = 0; i < BLOWFISH_ROUNDS; ++i) {
        l ^= ctx->P[i];
        r ^= feistel(ctx, l);
        uint32_t t = l;
        l = r;
        r = t;
    }
    // The loop swaps after its last round too; this swap takes that one back before the two
    // remaining P words go in.
    uint32_t t = l;
    l = r;
    r = t;
    r ^= ctx->P[BLOWFISH_ROUNDS];
    l ^= ctx->P[BLOWFISH_ROUNDS + 1];
    *xl = l;
    *xr = r;
}

// The same steps as encipher with P used backwards: 17 down to 2 in the rounds, then 1 and 0. This
// undoes encipher without needing an inverse of feistel.
void decipher(const mbedtls_blowfish_context* ctx, uint32_t* xl, uint32_t* xr) {
    uint32_t l = *xl, r = *xr;
    for (int i = BLOWFISH_ROUNDS + 1; i > 1; --i) {
        l ^= ctx->P[i];
        r ^= feistel(ctx, l);
        uint32_t t = l;
        l = r;
        r = t;
    }
    uint32_t t = l;
    l = r;
    r = t;
    r ^= ctx->P[1];
    l ^= ctx->P[0];
    *xl = l;
    *xr = r;
}

// Deciphers `blocks` independent 8-byte blocks from `in` to `out` (the same buffer or apart).
// One block is a chain of 16 dependent table look-ups, so four blocks go through the rounds
// side by side to keep the load units busy; the result is the same as one block at a time.
// The lanes are named variables rather than arrays so that they stay in registers at -O2.
void decipher_blocks(const mbedtls_blowfish_context* ctx, const unsigned char* in, unsigned char* out,
                     uint32_t blocks) {
    const uint32_t* P = ctx->P;
    // One base for the four boxes keeps registers free for the lanes.
    const uint32_t* S = &ctx->S[0][0];
    auto f = [S](uint32_t x) {
        // The offsets 256, 512 and 768 are the starts of boxes 1, 2 and 3 in the flat view of S.
        return ((S[x >> 24] + S[256 + ((x >> 16) & 0xFF)]) ^ S[512 + ((x >> 8) & 0xFF)]) + S[768 + (x & 0xFF)];
    };
    uint32_t b = 0;
    // blowfish_crypt passes at most 2^29 - 1 blocks, so neither b + 4 nor 8 * b overflows 32 bits.
    for (; b + 4 <= blocks; b += 4) {
        const unsigned char* src = in + 8 * b;
        // All 32 bytes of the group are loaded before the first store, which is what lets `in` and
        // `out` be the same buffer.
        uint32_t l0 = load_be32(src), r0 = load_be32(src + 4);
        uint32_t l1 = load_be32(src + 8), r1 = load_be32(src + 12);
        uint32_t l2 = load_be32(src + 16), r2 = load_be32(src + 20);
        uint32_t l3 = load_be32(src + 24), r3 = load_be32(src + 28);
        // Two rounds per step, so the halves need no swapping.
#pragma GCC unroll 8
        for (int i = BLOWFISH_ROUNDS + 1; i > 1; i -= 2) {
            // `i` runs 17, 15, ... 3, so the eight steps use P[17] down to P[2], the same sixteen
            // words as decipher.
            const uint32_t pa = P[i], pb = P[i - 1];
            l0 ^= pa, l1 ^= pa, l2 ^= pa, l3 ^= pa;
            r0 ^= f(l0), r1 ^= f(l1), r2 ^= f(l2), r3 ^= f(l3);
            r0 ^= pb, r1 ^= pb, r2 ^= pb, r3 ^= pb;
            l0 ^= f(r0), l1 ^= f(r1), l2 ^= f(r2), l3 ^= f(r3);
        }
        unsigned char* dst = out + 8 * b;
        // The right half is written first: it stands in for the final swap in decipher, so r takes
        // P[0] and l takes P[1].
        store_be32(r0 ^ P[0], dst), store_be32(l0 ^ P[1], dst + 4);
        store_be32(r1 ^ P[0], dst + 8), store_be32(l1 ^ P[1], dst + 12);
        store_be32(r2 ^ P[0], dst + 16), store_be32(l2 ^ P[1], dst + 20);
        store_be32(r3 ^ P[0], dst + 24), store_be32(l3 ^ P[1], dst + 28);
    }
    // The zero to three blocks left over from the groups of four.
    for (; b < blocks; ++b) {
        uint32_t l = load_be32(in + 8 * b), r = load_be32(in + 8 * b + 4);
        decipher(ctx, &l, &r);
        store_be32(l, out + 8 * b);
        store_be32(r, out + 8 * b + 4);
    }
}

}  // namespace

const uint32_t* blowfish_initial_p(void) {
    unmask_tables();
    return g_initial_p;
}

const uint32_t (*blowfish_initial_s(void))[256] {
    unmask_tables();
    return g_initial_s;
}

// The tables are unmasked before the null check, so a null `ctx` still triggers that step.
void blowfish_init(mbedtls_blowfish_context* ctx) {
    unmask_tables();
    if (ctx != nullptr) memset(ctx, 0, sizeof(*ctx));
}

int blowfish_setkey(mbedtls_blowfish_context* ctx, const unsigned char* key, unsigned int keybits) {
    if (ctx == nullptr || key == nullptr || keybits < BLOWFISH_MIN_KEY_BITS || keybits > BLOWFISH_MAX_KEY_BITS ||
        keybits % 8 != 0) {
        return BLOWFISH_ERR_BAD_INPUT_DATA;
    }
    unmask_tables();
    const unsigned int keylen = keybits / 8;
    memcpy(ctx->S, g_initial_s, sizeof(ctx->S));

    unsigned int j = 0;
    // The key bytes repeat as often as needed to fill 18 words. With a 5-byte key, P[0] takes
    // bytes 0 1 2 3 and P[1] takes 4 0 1 2. The 72 bytes drawn exceed the 56-byte maximum, so
    // every key byte is used.
    for (int i = 0; i < BLOWFISH_ROUNDS + 2; ++i) {
        uint32_t data = 0;
        for (int k = 0; k < 4; ++k) {
            data = (data << 8) | key[j];
            if (++j >= keylen) j = 0;
        }
        ctx->P[i] = g_initial_p[i] ^ data;
    }

    // One block, starting from zero, is enciphered over and over, and each result replaces the
    // next two words. encipher already sees the words replaced so far, so the order P, then S[0]
    // to S[3], is part of the result: 9 + 512 = 521 calls in all.
    uint32_t l = 0, r = 0;
    for (int i = 0; i < BLOWFISH_ROUNDS + 2; i += 2) {
        encipher(ctx, &l, &r);
        ctx->P[i] = l;
        ctx->P[i + 1] = r;
    }
    for (int b = 0; b < 4; ++b) {
        for (int i = 0; i < 256; i += 2) {
            encipher(ctx, &l, &r);
            ctx->S[b][i] = l;
            ctx->S[b][i + 1] = r;
        }
    }
    return 0;
}

int blowfish_crypt_ecb(const mbedtls_blowfish_context* ctx, int mode, const unsigned char input[8],
                       unsigned char output[8]) {
    if (ctx == nullptr || input == nullptr || output == nullptr) return BLOWFISH_ERR_BAD_INPUT_DATA;
    // Both halves are read before anything is written, so the block can be processed in place.
    uint32_t l = load_be32(input), r = load_be32(input + 4);
    if (mode == BLOWFISH_ENCRYPT) {
        encipher(ctx, &l, &r);
    } else if (mode == BLOWFISH_DECRYPT) {
        decipher(ctx, &l, &r);
    } else {
        return BLOWFISH_ERR_BAD_INPUT_DATA;
    }
    store_be32(l, output);
    store_be32(r, output + 4);
    return 0;
}

int blowfish_crypt(const mbedtls_blowfish_context* ctx, int mode, const unsigned char* input, uint32_t input_size,
                   unsigned char* output, uint32_t output_size) {
    if (input_size != output_size) {
        CRYPT_LOGE("blowfish_crypt: input_size:%u != output_size:%u\n", input_size, output_size);
        return -1;
    }
    if (ctx == nullptr || input == nullptr || output == nullptr || input_size == 0) {
        CRYPT_LOGE("blowfish_crypt: empty parameters.\n");
        return -1;
    }
    if (mode != BLOWFISH_ENCRYPT && mode != BLOWFISH_DECRYPT) {
        CRYPT_LOGE("blowfish_crypt: invalid mode:%d\n", mode);
        return -1;
    }
    // For 20 bytes the lead is 4 and two blocks follow at offsets 4 and 12. Fewer than 8 bytes
    // means no blocks at all, and the data comes out unchanged.
    const uint32_t lead = input_size % 8;
    // In place, the leading bytes are already where they belong.
    if (lead != 0 && input != output) memmove(output, input, lead);
    const uint32_t blocks = (input_size - lead) / 8;
    if (mode == BLOWFISH_ENCRYPT) {
        for (uint32_t b = 0; b < blocks; ++b) {
            const uint32_t off = lead + 8 * b;
            uint32_t l = load_be32(input + off), r = load_be32(input + off + 4);
            encipher(ctx, &l, &r);
            store_be32(l, output + off);
            store_be32(r, output + off + 4);
        }
    } else {
        decipher_blocks(ctx, input + lead, output + lead, blocks);
    }
    return 0;
}

int blowfish_decrypt(const mbedtls_blowfish_context* ctx, const unsigned char* input, uint32_t input_size,
                     unsigned char* output, uint32_t output_size) {
    return blowfish_crypt(ctx, BLOWFISH_DECRYPT, input, input_size, output, output_size);
}
