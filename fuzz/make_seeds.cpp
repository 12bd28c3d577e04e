// Writes the seed corpora of the fuzzers: containers of every compression made by the writer,
// plain Huffman streams, and pairs of polygons for the clipper.
// Usage: fuzz_make_seeds MODEL_DECRYPT_DIR HUFFMAN_DIR POLY_CLIP_DIR

#include <stdio.h>
#include <stdlib.h>

#include <string.h>

#include <string>
#include <vector>

#include "crypt/crypt_context.h"
#include "crypt/model_crypt.h"
#include "fuzz_key.h"
#include "huffman/huffman.h"

namespace {

bool write(const std::string& path, const unsigned char* data, uint32_t size) {
    FILE* f = fopen(path.c_str(), "wb");
    if (f == nullptr) return false;
    const bool ok = fwrite(data, 1, size, f) == size;
    return fclose(f) == 0 && ok;
}

std::vector<unsigned char> sample(uint32_t size, uint32_t alphabet) {
    std::vector<unsigned char> v(size);
    uint32_t x = 12345 + size;
    for (auto& b : v) {
        x = x * 1103515245u + 12345u;
        b = static_cast<unsigned char>((x >> 16) % alphabet);
    }
    return v;
}

// Two polygons in the clipper fuzzer's layout: vertex counts, then x, y floats of both.
std::vector<unsigned char> polygon_pair(const std::vector<float>& a, const std::vector<float>& b) {
    std::vector<unsigned char> v{static_cast<unsigned char>(a.size() / 2), static_cast<unsigned char>(b.size() / 2)};
    for (const std::vector<float>* xy : {&a, &b}) {
        const size_t at = v.size();
        v.resize(at + xy->size() * sizeof(float));
        memcpy(v.data() + at, xy->data(), xy->size() * sizeof(float));
    }
    return v;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        fprintf(stderr, "usage: fuzz_make_seeds MODEL_DECRYPT_DIR HUFFMAN_DIR POLY_CLIP_DIR\n");
        return 2;
    }
    void* contexts = nullptr;
    uint32_t salt = 0;
    if (init_crypt_context(kFuzzKey, sizeof(kFuzzKey), &contexts, &salt) != 0) return 1;
    int written = 0;
    for (uint32_t size : {1u, 13u, 300u, 4100u}) {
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
        unsigned char* out = nullptr;
        uint32_t out_size = 0;
        if (huffman_encode_memory(plain.data(), size, &out, &out_size) != 0) return 1;
        if (!write(std::string(argv[2]) + "/seed_" + std::to_string(size), out, out_size)) return 1;
        free(out);
        ++written;
    }
    free_crypt_context(contexts);
    // Overlapping squares, and self-intersecting quadrilaterals whose crossings meet near one point.
    const std::vector<std::vector<float>> polygons = {
        {0, 0, 10, 0, 10, 10, 0, 10}, {5, 0, 15, 0, 15, 10, 5, 10},
        {0, 2, 4, 1, 0, 4, 2, 3},     {3, 2, 0, 1, 4, 2, 1, 3},
        {1, 7, 9, 2, 5, 5, 5, 0},     {10, 6, 0, 3, 9, 9, 4, 6},
        {0, 1, 2, 4, 3, 1, 0, 4},     {2, 4, 0, 3, 6, 2, 3, 0},
        {1, 2, 6, 4, 1, 6, 6, 0},     {4, 2, 7, 10, 6, 10, 2, 6},
    };
    for (size_t i = 0; i + 1 < polygons.size(); i += 2) {
        const std::vector<unsigned char> seed = polygon_pair(polygons[i], polygons[i + 1]);
        if (!write(std::string(argv[3]) + "/seed_" + std::to_string(i / 2), seed.data(), static_cast<uint32_t>(seed.size()))) {
            return 1;
        }
        ++written;
    }
    printf("fuzz_make_seeds: wrote %d seeds\n", written);
    return 0;
}
