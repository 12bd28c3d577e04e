// Writes the seed corpora of the two fuzzers: containers of every compression made by the
// writer, and plain Huffman streams.
// Usage: fuzz_make_seeds MODEL_DECRYPT_DIR HUFFMAN_DIR

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "crypt/model_crypt.h"
#include "fuzz_key.h"
#include "huffman/huffman.h"

namespace {

// Succeeds only when all `size` bytes were written and the close worked; an existing file is
// replaced.
bool write(const std::string& path, const unsigned char* data, uint32_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    // fclose stands first so that the file is closed even after a short write; it also reports
    // errors from flushing buffered data.
    return fclose(f) == 0 && ok;
}

// Fills the buffer from a linear congruential generator started from the size, so the same
// arguments give the same bytes on each run. `alphabet` is a divisor and must not be zero.
std::vector<unsigned char> sample(uint32_t size, uint32_t alphabet) {
    std::vector<unsigned char> v(size);
    uint32_t x = 12345 + size;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>((x >> 16) % alphabet);
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        fprintf(stderr, "usage: fuzz_make_seeds MODEL_DECRYPT_DIR HUFFMAN_DIR\n");
        return 2;
    }
    void* contexts = nullptr;
    uint32_t salt = 0;
    if (init_crypt_context(kFuzzKey, sizeof(kFuzzKey), &contexts, &salt) != 0) return 1;
    int written = 0;
    for (uint32_t size : {1u, 13u, 300u, 4100u}) {
        // The alphabet is 3 values for size 1, 15 for size 13, and 2 for both 300 and 4100.
        const auto plain = sample(size, size % 50 + 2);
        for (int algorithm = 0; algorithm <= 2; ++algorithm) {
            unsigned char* out = nullptr;
            uint32_t out_size = 0;
            if (model_encrypt(contexts, salt, plain.data(), size, algorithm, &out, &out_size) != 0) return 1;
            const std::string name = std::string(argv[1]) + "/seed_" + std::to_string(size) + "_" + std::to_string(algorithm);
            if (!write(name, out, out_size)) return 1;
            free(out);
            ++written;
        }
        // The bare Huffman stream is made once per size, outside the algorithm loop, which brings
        // the total to 4 * (3 + 1) = 16 files.
        unsigned char* out = nullptr;
        uint32_t out_size = 0;
        if (huffman_encode_memory(plain.data(), size, &out, &out_size) != 0) return 1;
        if (!write(std::string(argv[2]) + "/seed_" + std::to_string(size), out, out_size)) return 1;
        free(out);
        ++written;
    }
    free_crypt_context(contexts);
    printf("fuzz_make_seeds: wrote %d seeds\n", written);
    return 0;
}
