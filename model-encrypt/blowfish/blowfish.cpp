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

void unmask_tables() {
    std::call_once(g_unmask_once, [] {
        for (int i = 0; i < BLOWFISH_ROUNDS + 2; ++i) g_initial_p[i] = kBlowfishMaskedP[i] ^ LUNVEK_BLOWFISH_P_MASK;
        for (int b = 0; b < 4; ++b)
            for (int j = 0; j < 256; ++j) g_initial_s[b][j] = kBlowfishMaskedS[b][j] ^ LUNVEK_BLOWFISH_S_MASK;
    });
}

inline uint32_t load_be32(const unsigned char* p) {
    return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
}

inline void store_be32(uint32_t v, unsigned char* p) {
    p[0] = static_cast<unsigned char>(v >> 24);
    p[1] = static_cast<unsigned char>(v >> 16);
    p[2] = static_cast<unsigned char>(v >> 8);
    p[3] = static_cast<unsigned char>(v);
}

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
    uint32_t t = l;
    l = r;
    r = t;
    r ^= ctx->P[BLOWFISH_ROUNDS];
    l ^= ctx->P[BLOWFISH_ROUNDS + 1];
    *xl = l;
    *xr = r;
}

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
// One block is a chain of 16 dependent table look-ups, so kLanes blocks go through the rounds
// side by side to keep the load units busy; the result is the same as one block at a time.
void decipher_blocks(const mbedtls_blowfish_context* ctx, const unsigned char* in, unsigned char* out,
                     uint32_t blocks) {
    constexpr uint32_t kLanes = 4;
    const uint32_t* P = ctx->P;
    const uint32_t* S0 = ctx->S[0];
    const uint32_t* S1 = ctx->S[1];
    const uint32_t* S2 = ctx->S[2];
    const uint32_t* S3 = ctx->S[3];
    auto f = [&](uint32_t x) { return ((S0[x >> 24] + S1[(x >> 16) & 0xFF]) ^ S2[(x >> 8) & 0xFF]) + S3[x & 0xFF]; };
    uint32_t b = 0;
    for (; b + kLanes <= blocks; b += kLanes) {
        uint32_t l[kLanes], r[kLanes];
        for (uint32_t k = 0; k < kLanes; ++k) {
            l[k] = load_be32(in + 8 * (b + k));
            r[k] = load_be32(in + 8 * (b + k) + 4);
        }
        // Two rounds per step, so the halves need no swapping.
        for (int i = BLOWFISH_ROUNDS + 1; i > 1; i -= 2) {
            for (uint32_t k = 0; k < kLanes; ++k) {
                l[k] ^= P[i];
                r[k] ^= f(l[k]);
                r[k] ^= P[i - 1];
                l[k] ^= f(r[k]);
            }
        }
        for (uint32_t k = 0; k < kLanes; ++k) {
            store_be32(r[k] ^ P[0], out + 8 * (b + k));
            store_be32(l[k] ^ P[1], out + 8 * (b + k) + 4);
        }
    }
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
    for (int i = 0; i < BLOWFISH_ROUNDS + 2; ++i) {
        uint32_t data = 0;
        for (int k = 0; k < 4; ++k) {
            data = (data << 8) | key[j];
            if (++j >= keylen) j = 0;
        }
        ctx->P[i] = g_initial_p[i] ^ data;
    }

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
    const uint32_t lead = input_size % 8;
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
