#include "crypt/secure_zero.h"

#include <string.h>

namespace {
// Called through a volatile pointer, the store cannot be proven dead and removed.
void* (*const volatile zero_memset)(void*, int, size_t) = memset;
}  // namespace

void secure_zero(void* data, size_t size) {
    if (data == nullptr || size == 0) return;
    zero_memset(data, 0, size);
    // Keeps the compiler from treating the buffer as unused after the wipe.
    __asm__ __volatile__("" : : "r"(data) : "memory");
}
