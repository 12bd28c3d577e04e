#pragma once

#include <stdint.h>

// Rotations by any count; a count of 0 (mod the width) leaves the value as it is.
static inline uint32_t rotl32(uint32_t v, unsigned n) {
    n &= 31;
    return n == 0 ? v : (v << n) | (v >> (32 - n));
}
static inline uint32_t rotr32(uint32_t v, unsigned n) {
    n &= 31;
    return n == 0 ? v : (v >> n) | (v << (32 - n));
}
static inline uint8_t rotl8(uint8_t v, unsigned n) {
    n &= 7;
    return n == 0 ? v : static_cast<uint8_t>((v << n) | (v >> (8 - n)));
}
static inline uint8_t rotr8(uint8_t v, unsigned n) {
    n &= 7;
    return n == 0 ? v : static_cast<uint8_t>((v >> n) | (v << (8 - n)));
}
