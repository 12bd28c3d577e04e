#pragma once

// The published Blowfish block cipher: 16 rounds, big-endian 64-bit blocks.

#include <stddef.h>
#include <stdint.h>

#define BLOWFISH_ROUNDS 16
#define BLOWFISH_MIN_KEY_BITS 32
#define BLOWFISH_MAX_KEY_BITS 448
#define BLOWFISH_MAX_KEY_BYTES (BLOWFISH_MAX_KEY_BITS / 8)
#define BLOWFISH_ERR_BAD_INPUT_DATA (-22)
#define BLOWFISH_DECRYPT 0
#define BLOWFISH_ENCRYPT 1

typedef struct mbedtls_blowfish_context {
    uint32_t P[BLOWFISH_ROUNDS + 2];
    uint32_t S[4][256];
} mbedtls_blowfish_context;

// Zeroes `ctx` (null does nothing). The first call in the process also unmasks the initial
// tables; that happens exactly once even when threads race.
void blowfish_init(mbedtls_blowfish_context* ctx);

// Blowfish key schedule. Returns 0, or BLOWFISH_ERR_BAD_INPUT_DATA for a null argument or a key
// length outside 32..448 bits or not a whole number of bytes.
int blowfish_setkey(mbedtls_blowfish_context* ctx, const unsigned char* key, unsigned int keybits);

// Enciphers (BLOWFISH_ENCRYPT) or deciphers (BLOWFISH_DECRYPT) one 8-byte block; `input` and
// `output` may be the same. Returns 0, or BLOWFISH_ERR_BAD_INPUT_DATA for a bad mode or null.
int blowfish_crypt_ecb(const mbedtls_blowfish_context* ctx, int mode, const unsigned char input[8],
                       unsigned char output[8]);

// Electronic code book over a buffer: the first size % 8 bytes are copied unchanged, the rest is
// processed as independent 8-byte blocks. Sizes must be equal and non-zero; works in place.
// Returns 0 or -1 (logged).
int blowfish_crypt(const mbedtls_blowfish_context* ctx, int mode, const unsigned char* input, uint32_t input_size,
                   unsigned char* output, uint32_t output_size);

// blowfish_crypt in decipher mode.
int blowfish_decrypt(const mbedtls_blowfish_context* ctx, const unsigned char* input, uint32_t input_size,
                     unsigned char* output, uint32_t output_size);

// The unmasked initial tables (unmasking them first if needed).
const uint32_t* blowfish_initial_p(void);
const uint32_t (*blowfish_initial_s(void))[256];
