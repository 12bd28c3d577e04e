// Feeds arbitrary bytes to huffman_decode_memory.

#include <stdint.h>
#include <stdlib.h>

#include "huffman/huffman.h"

// Input the decoder rejects ends the run quietly; a successful decode must also have a readable
// announced size that its output doesn't exceed.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    // A larger size would be cut short by the 32-bit casts below.
    if (size > UINT32_MAX) return 0;
    unsigned char* out = nullptr;
    uint32_t out_size = 0;
    if (huffman_decode_memory(data, static_cast<uint32_t>(size), &out, &out_size) == 0) {
        uint32_t announced = 0;
        if (huffman_announced_size(data, static_cast<uint32_t>(size), &announced) != 0 || out_size > announced) abort();
        volatile unsigned char sink = 0;
        // The volatile sink keeps these reads from being optimised away.
        for (uint32_t i = 0; i < out_size; ++i) sink = static_cast<unsigned char>(sink ^ out[i]);
        free(out);
    }
    return 0;
}
