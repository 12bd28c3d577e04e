#pragma once

// Blowfish's published initial tables, stored masked (see crypt/container_constants.h).
// blowfish_init unmasks a copy of them once per process.

#include <stdint.h>

extern const uint32_t kBlowfishMaskedP[18];
extern const uint32_t kBlowfishMaskedS[4][256];
