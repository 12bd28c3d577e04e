/*
 * Gathers small writes in a fixed array and moves them in bulk to a growing heap buffer.
 * init_cache must come first, and flush_cache must run before `data` and `size` are read.
 */
#include <stdlib.h>
#include <string.h>

#include "huffman/huffman.h"

namespace {

// Capacity doubles from 4096, so 5000 bytes get 8192. If realloc fails, the old buffer stays valid
// and owned.
int append(buf_cache* c, const unsigned char* bytes, uint64_t count) {
    const uint64_t needed = c->size + count;
    if (needed > UINT32_MAX) return 1;
    if (needed > c->capacity) {
        uint64_t capacity = c->capacity != 0 ? c->capacity : 4096;
        while (capacity < needed) capacity *= 2;
        auto* grown = static_cast<unsigned char*>(realloc(c->data, capacity));
        if (grown == nullptr) return 1;
        c->data = grown;
        c->capacity = capacity;
    }
    memcpy(c->data + c->size, bytes, count);
    c->size = needed;
    return 0;
}

}  // namespace

int init_cache(buf_cache* cache) {
    if (cache == nullptr) return 1;
    memset(cache, 0, sizeof(*cache));
    return 0;
}

int write_cache(buf_cache* cache, const void* bytes, uint32_t count) {
    if (cache == nullptr || (bytes == nullptr && count != 0)) return 1;
    const auto* src = static_cast<const unsigned char*>(bytes);
    // Large writes skip the cache, but the cached bytes must go out first to keep the order.
    if (count >= HUFFMAN_CACHE_SIZE) {
        return flush_cache(cache) != 0 ? 1 : append(cache, src, count);
    }
    if (cache->cached + count > HUFFMAN_CACHE_SIZE && flush_cache(cache) != 0) return 1;
    memcpy(cache->cache + cache->cached, src, count);
    cache->cached += count;
    return 0;
}

int flush_cache(buf_cache* cache) {
    if (cache == nullptr) return 1;
    if (cache->cached == 0) return 0;
    if (append(cache, cache->cache, cache->cached) != 0) return 1;
    // Reset only after a successful append, so a failed flush keeps the cached bytes.
    cache->cached = 0;
    return 0;
}

void free_cache(buf_cache* cache) {
    if (cache == nullptr) return;
    free(cache->data);
    memset(cache, 0, sizeof(*cache));
}
