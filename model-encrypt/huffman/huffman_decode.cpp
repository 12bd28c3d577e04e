#include <stdlib.h>
#include <string.h>

#include <vector>

#include "huffman/huffman.h"

namespace {

constexpr uint32_t kMaxEntries = 256;
constexpr int kTableBits = 11;
constexpr uint32_t kTableSize = 1u << kTableBits;

struct Node {
    int32_t child[2] = {-1, -1};
    int32_t symbol = -1;  // >= 0 for a leaf
};

// Reads `length` bytes at *index, refusing a read that would reach the last byte of the stream
// (index + length >= size), as the stream format requires at least one byte after the table.
bool memread(const unsigned char* input, uint32_t size, uint64_t* index, void* dst, uint32_t length) {
    if (*index + length >= size) return false;
    memcpy(dst, input + *index, length);
    *index += length;
    return true;
}

uint32_t be32(const unsigned char b[4]) {
    return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
}

// Adds one code to the tree; false when it passes through a leaf or ends on an inner node.
bool add_code(std::vector<Node>& tree, const unsigned char* code, unsigned numbits, unsigned char symbol) {
    int32_t node = 0;
    for (unsigned k = 0; k < numbits; ++k) {
        const int bit = (code[k / 8] >> (k % 8)) & 1;
        int32_t next = tree[node].child[bit];
        const bool last = k + 1 == numbits;
        if (next < 0) {
            next = static_cast<int32_t>(tree.size());
            tree.emplace_back();
            tree[node].child[bit] = next;
            if (last) tree[next].symbol = symbol;
        } else if (last) {
            const Node& n = tree[next];
            if (n.child[0] >= 0 || n.child[1] >= 0) return false;
            tree[next].symbol = symbol;
        } else if (tree[next].symbol >= 0) {
            return false;
        }
        node = next;
    }
    return true;
}

// One entry per kTableBits-bit window: the symbols whose whole codes lie in the window, from its
// first bit on, and the bits they take. A window that completes no symbol either walks into an
// inner node (a code longer than the window: `node` is where the walk stands) or leaves the
// tree (`node` is kNoNode).
constexpr uint32_t kMaxSymbolsPerEntry = 4;
constexpr uint16_t kNoNode = 0xFFFF;

// Node indices fit the entry: at most 1 + 256 * 255 nodes, one per code bit.
static_assert(1 + kMaxEntries * 255 < kNoNode, "node index must fit a table entry");

struct TableEntry {
    uint8_t symbols[kMaxSymbolsPerEntry];
    uint8_t count;
    uint8_t bits;
    uint16_t node;
};

void build_table(const std::vector<Node>& tree, TableEntry* table) {
    for (uint32_t window = 0; window < kTableSize; ++window) {
        TableEntry e{{0, 0, 0, 0}, 0, 0, 0};
        int32_t node = 0;
        bool left_tree = false;
        for (int k = 0; k < kTableBits && e.count < kMaxSymbolsPerEntry; ++k) {
            const int32_t next = tree[node].child[(window >> k) & 1];
            if (next < 0) {
                left_tree = true;
                break;
            }
            if (tree[next].symbol >= 0) {
                e.symbols[e.count++] = static_cast<uint8_t>(tree[next].symbol);
                e.bits = static_cast<uint8_t>(k + 1);
                node = 0;
            } else {
                node = next;
            }
        }
        if (e.count == 0) {
            e.bits = kTableBits;
            e.node = left_tree ? kNoNode : static_cast<uint16_t>(node);
        }
        table[window] = e;
    }
}

uint64_t load_le64(const unsigned char* p) {
    uint64_t v;
    memcpy(&v, p, 8);
#if defined(__BYTE_ORDER__) && __BYTE_ORDER__ == __ORDER_BIG_ENDIAN__
    v = __builtin_bswap64(v);
#endif
    return v;
}

// Least significant bit first reader over the bit stream. Bits above `count` are either zero
// or the true next bits of the stream, so OR-ing a fresh load over them changes nothing.
struct BitReader {
    const unsigned char* p;
    const unsigned char* end;
    uint64_t bits = 0;
    int count = 0;

    // Tops up to at least 56 bits while 8 bytes can be loaded at once, byte by byte after that.
    void refill() {
        if (end - p >= 8) {
            bits |= load_le64(p) << count;
            p += (63 - count) >> 3;
            count |= 56;
            return;
        }
        while (count <= 56 && p < end) {
            bits |= uint64_t(*p++) << count;
            count += 8;
        }
    }
    void consume(int n) {
        bits >>= n;
        count -= n;
    }
};

// Walks one symbol from `node` bit by bit. Returns 1 with the symbol, 0 when the bits run out
// first, -1 for a branch the table does not define.
int walk_symbol(const std::vector<Node>& tree, BitReader& in, int32_t node, unsigned char* symbol) {
    while (tree[node].symbol < 0) {
        if (in.count == 0) in.refill();
        if (in.count == 0) return 0;
        node = tree[node].child[in.bits & 1];
        in.consume(1);
        if (node < 0) return -1;
    }
    *symbol = static_cast<unsigned char>(tree[node].symbol);
    return 1;
}

// Decodes up to `capacity` symbols. Returns false for a bit path the table does not define;
// stops early (true) when the bits run out.
bool decode_bits(const std::vector<Node>& tree, const TableEntry* table, BitReader& in, unsigned char* out,
                 uint32_t capacity, uint32_t* emitted) {
    uint32_t n = 0;
    // Fast path: a full window of bits and room for a whole entry's symbols.
    while (capacity - n >= kMaxSymbolsPerEntry) {
        in.refill();
        if (in.count < kTableBits) break;
        // Two look-ups per refill: 56 bits cover two windows.
        for (int twice = 0; twice < 2 && capacity - n >= kMaxSymbolsPerEntry && in.count >= kTableBits; ++twice) {
            const TableEntry& e = table[in.bits & (kTableSize - 1)];
            if (e.count != 0) {
                memcpy(out + n, e.symbols, kMaxSymbolsPerEntry);
                n += e.count;
                in.consume(e.bits);
                continue;
            }
            if (e.node == kNoNode) return false;
            in.consume(kTableBits);
            const int got = walk_symbol(tree, in, e.node, out + n);
            if (got < 0) return false;
            if (got == 0) {
                *emitted = n;
                return true;
            }
            ++n;
        }
    }
    // The last few symbols, or the last bits of the stream: one symbol at a time from the root.
    while (n < capacity) {
        const int got = walk_symbol(tree, in, 0, out + n);
        if (got < 0) return false;
        if (got == 0) break;
        ++n;
    }
    *emitted = n;
    return true;
}

}  // namespace

int huffman_announced_size(const unsigned char* input, uint32_t size, uint32_t* announced) {
    if (input == nullptr || announced == nullptr || size < 8) return 1;
    *announced = be32(input + 4);
    return 0;
}

int huffman_decode_memory(const unsigned char* input, uint32_t size, unsigned char** output, uint32_t* output_size) {
    if (input == nullptr || output == nullptr || output_size == nullptr) return 1;
    uint64_t index = 0;
    unsigned char field[4];
    if (!memread(input, size, &index, field, 4)) return 1;
    const uint32_t entries = be32(field);
    if (!memread(input, size, &index, field, 4)) return 1;
    const uint32_t announced = be32(field);
    if (entries > kMaxEntries) return 1;

    std::vector<Node> tree(1);
    for (uint32_t e = 0; e < entries; ++e) {
        unsigned char head[2];
        unsigned char code[32];
        if (!memread(input, size, &index, head, 2)) return 1;
        const unsigned numbits = head[1];
        const uint32_t code_bytes = (numbits + 7) / 8;
        if (code_bytes > 0 && !memread(input, size, &index, code, code_bytes)) return 1;
        if (numbits > 0 && !add_code(tree, code, numbits, head[0])) return 1;
    }

    // Every symbol takes at least one bit, which bounds the output by the input.
    const uint64_t stream_bytes = size - index;
    const uint64_t bound = stream_bytes * 8;
    const uint32_t capacity = announced < bound ? announced : static_cast<uint32_t>(bound);
    auto* out = static_cast<unsigned char*>(malloc(capacity > 0 ? capacity : 1));
    if (out == nullptr) return 1;

    std::vector<TableEntry> table(kTableSize);
    build_table(tree, table.data());
    BitReader reader{input + index, input + size};
    uint32_t emitted = 0;
    if (!decode_bits(tree, table.data(), reader, out, capacity, &emitted)) {
        free(out);
        return 1;
    }
    *output = out;
    *output_size = emitted;
    return 0;
}
