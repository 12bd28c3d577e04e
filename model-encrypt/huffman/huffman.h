#pragma once

// The container's Huffman stream (all counts big-endian):
//   u32 entry count (at most 256), u32 decoded size,
//   per entry: u8 symbol, u8 numbits, ceil(numbits / 8) code bytes, where bit k of the code is
//   (code[k / 8] >> (k % 8)) & 1 and 0 leads to the left child, 1 to the right;
//   then the bit stream, each byte read from bit 0 to bit 7.
// At least one bit-stream byte always follows the table.

#include <stdint.h>
#include <stdio.h>

#define HUFFMAN_CACHE_SIZE 1024

// A growing output buffer fed through a small fixed cache.
typedef struct buf_cache {
    unsigned char cache[HUFFMAN_CACHE_SIZE];
    uint32_t cached;
    unsigned char* data;  // malloc'd; owned until handed out
    uint64_t size;
    uint64_t capacity;
} buf_cache;

// Each returns 0, or 1 when memory runs out or the buffer would pass 4 GiB.
int init_cache(buf_cache* cache);
int write_cache(buf_cache* cache, const void* bytes, uint32_t count);
int flush_cache(buf_cache* cache);
void free_cache(buf_cache* cache);

// Encodes `size` bytes into a new malloc'd stream. Returns 0, or 1 for a null argument, no
// memory or a stream over 4 GiB. An empty input gives a valid stream of 0 bytes.
int huffman_encode_memory(const unsigned char* input, uint32_t size, unsigned char** output, uint32_t* output_size);

// Decodes a stream into a new malloc'd buffer holding the bytes actually emitted, which may be
// fewer than announced when the bit stream runs out. Returns 0, or 1 for a null argument, a
// table that cannot be read (a field that would reach the last input byte, more than 256
// entries, a code through a leaf, a leaf on an inner node), a bit path the table does not
// define, or no memory. Never allocates more than 8 output bytes per bit-stream byte.
int huffman_decode_memory(const unsigned char* input, uint32_t size, unsigned char** output, uint32_t* output_size);

// The decoded size a stream announces (its second field); 1 when the input is too short.
int huffman_announced_size(const unsigned char* input, uint32_t size, uint32_t* announced);

// The same as the memory forms, from one stream into another (inputs up to 4 GiB). 0 or 1.
int huffman_encode_file(FILE* in, FILE* out);
int huffman_decode_file(FILE* in, FILE* out);
