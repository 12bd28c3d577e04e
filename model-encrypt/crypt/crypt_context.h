#pragma once

// The eight Blowfish contexts of a model key, derived with the container's key preparation.

#include <stdint.h>

#include "blowfish/blowfish.h"

#define CRYPT_CONTEXT_COUNT 8

// Prepares the eight contexts from `key` (key_len bytes, 4..56) and hands them out as one
// opaque block in *ctx, with the key's salt. Returns 0; -1 (logged) for a null argument, a key
// length outside 32..448 bits or no memory; the key schedule's code after freeing the block.
// The caller releases *ctx with free_crypt_context. No copy of the key outlives the call.
int init_crypt_context(const unsigned char* key, uint32_t key_len, void** ctx, uint32_t* salt);

// Wipes all eight contexts and frees them; null does nothing.
void free_crypt_context(void* ctx);

// Context `index` (0..7) of a block from init_crypt_context.
static inline const mbedtls_blowfish_context* crypt_context_at(const void* ctx, uint32_t index) {
    return static_cast<const mbedtls_blowfish_context*>(ctx) + (index % CRYPT_CONTEXT_COUNT);
}
