#pragma once

// The container's payload cipher. A payload is cut into three regions, in this order:
//   1. the first size % 8 bytes: a byte mask and an 8-bit rotation;
//   2. full 128 KiB sections s = 0, 1, ...: 64 KiB Blowfish with context (salt + s) % 8, then
//      64 KiB through the private word cipher with index s;
//   3. the tail (a multiple of 8, under 128 KiB): Blowfish with context 0 when it is 64 KiB or
//      less; otherwise 64 KiB Blowfish and the rest private_decrypt(salt, 0), the private part
//      first when salt & 16 is set.
// Empty regions are skipped. All functions work in place (input == output) or from one buffer
// into another; each region is read straight from the input, so no copy is made first.

#include <stdint.h>

// The private word cipher: every native 32-bit word is XORed with a salt-derived word and
// rotated. Sizes must be equal, non-zero and multiples of 8. Returns 0 or -1 (logged).
int private_decrypt(uint32_t salt, uint32_t index, const unsigned char* input, uint32_t input_size,
                    unsigned char* output, uint32_t output_size);
// The inverse of private_decrypt.
int private_encrypt(uint32_t salt, uint32_t index, const unsigned char* input, uint32_t input_size,
                    unsigned char* output, uint32_t output_size);

// Deciphers a payload of `size` bytes (the layout above). `output_size` must equal `size`.
// Returns 0; -1 (logged) for a null or zero argument; a step's code.
int blowfish_part_decrypt(const void* contexts, uint32_t salt, const unsigned char* input, uint32_t size,
                          unsigned char* output, uint32_t output_size);
// The inverse of blowfish_part_decrypt.
int blowfish_part_encrypt(const void* contexts, uint32_t salt, const unsigned char* input, uint32_t size,
                          unsigned char* output, uint32_t output_size);
