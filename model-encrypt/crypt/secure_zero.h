#pragma once

#include <stddef.h>

// Overwrites `size` bytes at `data` with zeros in a way the optimiser cannot drop, for key
// material and cipher contexts that are about to be released. A null `data` does nothing.
void secure_zero(void* data, size_t size);
