#include <stdlib.h>
#include <string.h>

#include <queue>
#include <vector>

#include "huffman/huffman.h"

namespace {

// Codes fit a 64-bit word: a tree over at most 4 GiB of input is at most 47 levels deep.
constexpr int kMaxCodeBits = 56;

struct Code {
    uint64_t bits = 0;  // bit 0 is the first step from the root
    int length = 0;
};

struct TreeNode {
    uint64_t count;
    int child[2];
    int parent;
    bool is_right;
};

// Builds the code of every present symbol; false if a code would exceed kMaxCodeBits.
bool build_codes(const uint64_t freq[256], Code codes[256]) {
    std::vector<TreeNode> nodes;
    nodes.reserve(512);
    int leaf_of[256];
    // Ties are broken by creation order, so the output is reproducible.
    using Item = std::pair<std::pair<uint64_t, int>, int>;
    std::priority_queue<Item, std::vector<Item>, std::greater<Item>> queue;
    for (int s = 0; s < 256; ++s) {
        leaf_of[s] = -1;
        if (freq[s] == 0) continue;
        leaf_of[s] = static_cast<int>(nodes.size());
        nodes.push_back({freq[s], {-1, -1}, -1, false});
        queue.push({{freq[s], leaf_of[s]}, leaf_of[s]});
    }
    if (nodes.size() == 1) {
        // A lone symbol still needs one bit per occurrence.
        for (int s = 0; s < 256; ++s)
            if (leaf_of[s] >= 0) codes[s] = Code{0, 1};
        return true;
    }
    while (queue.size() > 1) {
        const int left = queue.top().second;
        queue.pop();
        const int right = queue.top().second;
        queue.pop();
        const int parent = static_cast<int>(nodes.size());
        nodes.push_back({nodes[left].count + nodes[right].count, {left, right}, -1, false});
        nodes[left].parent = parent;
        nodes[right].parent = parent;
        nodes[right].is_right = true;
        queue.push({{nodes[parent].count, parent}, parent});
    }
    for (int s = 0; s < 256; ++s) {
        if (leaf_of[s] < 0) continue;
        // The walk meets the steps from the leaf up; shifting each one in from the bottom puts
        // the last one met, the first step from the root, at bit 0.
        uint64_t bits = 0;
        int length = 0;
        for (int n = leaf_of[s]; nodes[n].parent >= 0; n = nodes[n].parent) {
            if (length == kMaxCodeBits) return false;
            bits = (bits << 1) | (nodes[n].is_right ? 1u : 0u);
            ++length;
        }
        codes[s] = Code{bits, length};
    }
    return true;
}

int put_be32(buf_cache* cache, uint32_t v) {
    const unsigned char b[4] = {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16),
                                static_cast<unsigned char>(v >> 8), static_cast<unsigned char>(v)};
    return write_cache(cache, b, 4);
}

int write_stream(const unsigned char* input, uint32_t size, const Code codes[256], buf_cache* cache) {
    uint32_t entries = 0;
    for (int s = 0; s < 256; ++s) entries += codes[s].length > 0 ? 1 : 0;
    if (put_be32(cache, entries) != 0 || put_be32(cache, size) != 0) return 1;
    for (int s = 0; s < 256; ++s) {
        if (codes[s].length == 0) continue;
        unsigned char entry[2 + 8];
        entry[0] = static_cast<unsigned char>(s);
        entry[1] = static_cast<unsigned char>(codes[s].length);
        const uint32_t code_bytes = static_cast<uint32_t>(codes[s].length + 7) / 8;
        for (uint32_t k = 0; k < code_bytes; ++k) entry[2 + k] = static_cast<unsigned char>(codes[s].bits >> (8 * k));
        if (write_cache(cache, entry, 2 + code_bytes) != 0) return 1;
    }

    unsigned char out[HUFFMAN_CACHE_SIZE];
    uint32_t used = 0;
    uint64_t pending = 0;
    int pending_bits = 0;
    for (uint32_t i = 0; i < size; ++i) {
        const Code& c = codes[input[i]];
        pending |= c.bits << pending_bits;
        pending_bits += c.length;
        while (pending_bits >= 8) {
            out[used++] = static_cast<unsigned char>(pending);
            pending >>= 8;
            pending_bits -= 8;
            if (used == sizeof(out)) {
                if (write_cache(cache, out, used) != 0) return 1;
                used = 0;
            }
        }
    }
    // The last partial byte is padded with zeros; an empty stream still gets one byte, since a
    // table that ends at the last input byte is refused.
    if (pending_bits > 0 || size == 0) out[used++] = static_cast<unsigned char>(pending);
    if (used > 0 && write_cache(cache, out, used) != 0) return 1;
    return flush_cache(cache);
}

}  // namespace

int huffman_encode_memory(const unsigned char* input, uint32_t size, unsigned char** output, uint32_t* output_size) {
    if ((input == nullptr && size != 0) || output == nullptr || output_size == nullptr) return 1;
    uint64_t freq[256] = {0};
    for (uint32_t i = 0; i < size; ++i) ++freq[input[i]];
    Code codes[256];
    if (!build_codes(freq, codes)) return 1;

    buf_cache cache;
    init_cache(&cache);
    if (write_stream(input, size, codes, &cache) != 0) {
        free_cache(&cache);
        return 1;
    }
    *output = cache.data;
    *output_size = static_cast<uint32_t>(cache.size);
    return 0;
}
