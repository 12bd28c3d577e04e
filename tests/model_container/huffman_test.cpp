/*
 * Checks the Huffman coder in its memory and FILE forms, and the growing buffer cache. encode and
 * decode wrap the C calls and take over their buffers, while be32 and stream build inputs by hand
 * so that a test controls each table entry and bit. A stream holds a big-endian entry count, a
 * big-endian decoded size, the table entries and then the code bits, taken from the lowest bit of
 * each byte upwards.
 */
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>

#include "container_test_support.h"
#include "huffman/huffman.h"

namespace {

using container_test::adopt;
using container_test::random_bytes;
using Bytes = std::vector<unsigned char>;

Bytes encode(const Bytes& in) {
    unsigned char* out = nullptr;
    uint32_t size = 0;
    EXPECT_EQ(0, huffman_encode_memory(in.data(), static_cast<uint32_t>(in.size()), &out, &size));
    return adopt(out, size);
}

// Touches out only on success, and passes the return value on so that tests can expect a refusal.
int decode(const Bytes& in, Bytes& out) {
    unsigned char* data = nullptr;
    uint32_t size = 0;
    const int ret = huffman_decode_memory(in.data(), static_cast<uint32_t>(in.size()), &data, &size);
    if (ret == 0) out = adopt(data, size);
    return ret;
}

// Shifting puts the highest byte first whatever the host's byte order: 257 becomes 00 00 01 01.
Bytes be32(uint32_t v) {
    return {static_cast<unsigned char>(v >> 24), static_cast<unsigned char>(v >> 16), static_cast<unsigned char>(v >> 8),
            static_cast<unsigned char>(v)};
}

// A stream by hand: entries of (symbol, numbits, code bytes...), then the bit stream.
Bytes stream(uint32_t count, uint32_t decoded, const Bytes& entries, const Bytes& bits) {
    Bytes s = be32(count);
    const Bytes d = be32(decoded);
    s.insert(s.end(), d.begin(), d.end());
    s.insert(s.end(), entries.begin(), entries.end());
    s.insert(s.end(), bits.begin(), bits.end());
    return s;
}

// Symbol s is written 2^s times until n bytes are reached. For n = 1 << 20, symbols 0 to 19 give
// 1048575 bytes and symbol 20 adds the last one. The largest value, 23 * 7 = 161, still fits a
// byte, so the symbols stay distinct.
Bytes skewed(size_t n) {
    // Frequencies that double per symbol give codes far longer than one table window.
    Bytes v;
    for (int s = 0; s < 24 && v.size() < n; ++s)
        for (size_t k = 0; k < (size_t(1) << s) && v.size() < n; ++k) v.push_back(static_cast<unsigned char>(s * 7));
    return v;
}

TEST(Huffman, RoundTripsManyShapes) {
    // The first three inputs are the odd shapes for a code tree: no symbol at all, one symbol
    // once, and one symbol repeated. The third argument of random_bytes limits the number of
    // different byte values.
    const std::vector<Bytes> inputs = {
        {}, {42}, Bytes(1000, 'a'), random_bytes(1, 1), random_bytes(255, 2, 2), random_bytes(4096, 3),
        random_bytes(100000, 4, 17), skewed(1 << 20), random_bytes(70000, 5, 256),
    };
    for (const Bytes& in : inputs) {
        SCOPED_TRACE(in.size());
        Bytes out;
        ASSERT_EQ(0, decode(encode(in), out));
        EXPECT_EQ(in, out);
    }
}

TEST(Huffman, TableIsWrittenInSymbolOrderWithBigEndianCounts) {
    const Bytes enc = encode({'b', 'a', 'b'});
    // Two counts of 4 bytes and two entries of 3 bytes make 14; stopping here protects the
    // indexing below.
    ASSERT_GE(enc.size(), 14u);
    EXPECT_EQ(be32(2), Bytes(enc.begin(), enc.begin() + 4));
    EXPECT_EQ(be32(3), Bytes(enc.begin() + 4, enc.begin() + 8));
    // 'a' comes first in the table although 'b' comes first in the input. Byte 9 is the code
    // length in bits, byte 10 the code itself, and the next entry starts at 11.
    EXPECT_EQ('a', enc[8]);
    EXPECT_EQ(1, enc[9]);
    EXPECT_EQ('b', enc[11]);
}

TEST(Huffman, StreamShorterThanAnnouncedGivesWhatItHolds) {
    // 'x' = 0, 'y' = 1; one byte of bits holds at most eight symbols.
    const Bytes s = stream(2, 1000000, {'x', 1, 0x00, 'y', 1, 0x01}, {0x05});
    Bytes out;
    ASSERT_EQ(0, decode(s, out));
    // 0x05 has bits 0 and 2 set, so it reads y, x, y and then five times x. The call still returns
    // 0, so a caller that needs the full announced size must compare it itself.
    EXPECT_EQ(Bytes({'y', 'x', 'y', 'x', 'x', 'x', 'x', 'x'}), out);
}

TEST(Huffman, DecodeStopsAtTheAnnouncedCount) {
    Bytes out;
    // The bits would give sixteen times 'y', but the announced 3 ends the output.
    ASSERT_EQ(0, decode(stream(2, 3, {'x', 1, 0x00, 'y', 1, 0x01}, {0xFF, 0xFF}), out));
    EXPECT_EQ(Bytes({'y', 'y', 'y'}), out);
}

TEST(Huffman, RejectsMalformedStreams) {
    // In the row with 0x02, bit 0 gives one 'x', and bit 1 then takes a branch no code defines. In
    // the long-prefix row the code is twelve zero bits; bytes 0x00, 0x08 match eleven of them and
    // differ at the twelfth. 257 entries are more than there are byte values.
    struct Case {
        const char* what;
        Bytes input;
    } cases[] = {
        {"table ends at the last byte", stream(2, 1, {'x', 1, 0x00, 'y', 1, 0x01}, {})},
        {"too short for the counts", {0, 0, 0, 1, 0, 0, 0}},
        {"counts end at the last byte", stream(0, 0, {}, {})},
        {"more than 256 entries", stream(257, 1, {'x', 1, 0x00}, {0x00})},
        {"code passes through a leaf", stream(2, 1, {'x', 1, 0x00, 'y', 2, 0x00}, {0x00})},
        {"leaf on an inner node", stream(2, 1, {'x', 2, 0x00, 'y', 1, 0x00}, {0x00})},
        {"undefined branch in the bits", stream(1, 4, {'x', 1, 0x00}, {0x02})},
        {"undefined branch after a long prefix", stream(1, 1, {'x', 12, 0x00, 0x00}, {0x00, 0x08})},
        {"truncated code bytes", stream(1, 1, {'x', 16, 0x00}, {})},
    };
    for (const Case& c : cases) {
        Bytes out;
        EXPECT_EQ(1, decode(c.input, out)) << c.what;
    }
    // A well-formed stream, so the two refusals that use it come from the null output pointers
    // alone.
    const Bytes ok = encode({1, 2, 3});
    uint32_t size = 0;
    unsigned char* data = nullptr;
    EXPECT_EQ(1, huffman_decode_memory(ok.data(), static_cast<uint32_t>(ok.size()), nullptr, &size));
    EXPECT_EQ(1, huffman_decode_memory(ok.data(), static_cast<uint32_t>(ok.size()), &data, nullptr));
    EXPECT_EQ(1, huffman_decode_memory(nullptr, 10, &data, &size));
}

TEST(Huffman, ZeroBitEntriesAddNothing) {
    Bytes out;
    // 'z' with zero bits carries no code byte, so the next entry starts right after its two bytes.
    // 0x02 then reads 0 for 'x' and 1 for 'y'.
    ASSERT_EQ(0, decode(stream(3, 2, {'z', 0, 'x', 1, 0x00, 'y', 1, 0x01}, {0x02}), out));
    EXPECT_EQ(Bytes({'x', 'y'}), out);
}

TEST(Huffman, FileFormsMatchTheMemoryForms) {
    const Bytes in = random_bytes(50000, 9, 30);
    FILE* plain = std::tmpfile();
    FILE* packed = std::tmpfile();
    FILE* unpacked = std::tmpfile();
    ASSERT_TRUE(plain && packed && unpacked);
    std::fwrite(in.data(), 1, in.size(), plain);
    // Writing leaves the position at the end, and C demands repositioning before the same FILE is
    // read; the rewinds below serve the same purpose.
    std::rewind(plain);
    ASSERT_EQ(0, huffman_encode_file(plain, packed));
    std::rewind(packed);
    ASSERT_EQ(0, huffman_decode_file(packed, unpacked));
    std::rewind(unpacked);
    // One byte more than expected, so that surplus output raises the fread count instead of going
    // unseen.
    Bytes back(in.size() + 1);
    EXPECT_EQ(in.size(), std::fread(back.data(), 1, back.size(), unpacked));
    back.resize(in.size());
    EXPECT_EQ(in, back);
    EXPECT_EQ(1, huffman_encode_file(nullptr, packed));
    std::fclose(plain);
    std::fclose(packed);
    std::fclose(unpacked);
}

TEST(HuffmanCache, GrowsAcrossManyWritesOfEverySize) {
    buf_cache cache;
    ASSERT_EQ(0, init_cache(&cache));
    Bytes expected;
    const Bytes chunk = random_bytes(3000, 11);
    // The running totals are 1, 1024, 2048, 2049, 5049, 5549 and 6249, so writes end on a multiple
    // of 1024 as well as beside it.
    for (uint32_t n : {1u, 1023u, 1024u, 1u, 3000u, 500u, 700u}) {
        ASSERT_EQ(0, write_cache(&cache, chunk.data(), n));
        expected.insert(expected.end(), chunk.begin(), chunk.begin() + n);
    }
    // The contents are compared only after the flush. The cache owns data until free_cache, which
    // must also reset the pointer.
    ASSERT_EQ(0, flush_cache(&cache));
    EXPECT_EQ(expected, Bytes(cache.data, cache.data + cache.size));
    free_cache(&cache);
    EXPECT_EQ(nullptr, cache.data);
}

}  // namespace
