/*
 * Runs the in-memory encoder or decoder over streams: the input is read whole into a vector,
 * passed to the codec, and the buffer the codec returns is written out and freed; neither stream
 * is closed.
 */
#include <stdlib.h>

#include <vector>

#include "huffman/huffman.h"

namespace {

bool read_all(FILE* in, std::vector<unsigned char>& data) {
    unsigned char chunk[65536];
    size_t n;
    while ((n = fread(chunk, 1, sizeof(chunk), in)) > 0) {
        // The codec takes its size as uint32_t, so input past 4294967295 bytes is refused before
        // the cast in transcode could truncate it.
        if (data.size() + n > UINT32_MAX) return false;
        data.insert(data.end(), chunk, chunk + n);
    }
    // fread returns 0 both at the end of input and on an error.
    return ferror(in) == 0;
}

using MemoryCodec = int (*)(const unsigned char*, uint32_t, unsigned char**, uint32_t*);

int transcode(FILE* in, FILE* out, MemoryCodec codec) {
    if (in == nullptr || out == nullptr) return 1;
    std::vector<unsigned char> data;
    if (!read_all(in, data)) return 1;
    unsigned char* result = nullptr;
    uint32_t result_size = 0;
    if (codec(data.data(), static_cast<uint32_t>(data.size()), &result, &result_size) != 0) return 1;
    const bool written = fwrite(result, 1, result_size, out) == result_size && fflush(out) == 0;
    free(result);
    return written ? 0 : 1;
}

}  // namespace

int huffman_encode_file(FILE* in, FILE* out) { return transcode(in, out, huffman_encode_memory); }

int huffman_decode_file(FILE* in, FILE* out) { return transcode(in, out, huffman_decode_memory); }
